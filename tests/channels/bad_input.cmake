# Runs the player and the demo service as separate processes with input they must refuse.
tv_add_test(test_bad_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_bad_input.cpp
            LIBS tv_demo_service TIMEOUT 180)
target_compile_definitions(test_bad_input PRIVATE TV_PROGRAM="$<TARGET_FILE:chengyu-tv>"
                           TV_DEMO_PROGRAM="$<TARGET_FILE:tv-demo-service>")
add_dependencies(test_bad_input chengyu-tv tv-demo-service)
