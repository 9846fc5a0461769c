tv_add_test(test_uithread SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_uithread.cpp LIBS tv_platform)
