tv_add_test(test_demo_service SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_demo_service.cpp
            LIBS tv_demo_service tv_channels)
