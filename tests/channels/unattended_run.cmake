# Runs the program itself, as a user would from a shell, against the demo service in-process.
tv_add_test(test_unattended_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_unattended_run.cpp
            LIBS tv_demo_service tv_channels TIMEOUT 240)
target_compile_definitions(test_unattended_run PRIVATE TV_PROGRAM="$<TARGET_FILE:chengyu-tv>")
add_dependencies(test_unattended_run chengyu-tv)
