tv_add_test(test_channel_service SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_channel_service.cpp
            LIBS tv_channels tv_demo_service TIMEOUT 180)
