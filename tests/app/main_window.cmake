tv_add_test(test_main_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_main_window.cpp
            ${CMAKE_CURRENT_LIST_DIR}/AppTestSupport.h LIBS tv_app TIMEOUT 180)
