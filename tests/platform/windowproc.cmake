tv_add_test(test_windowproc SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_windowproc.cpp LIBS tv_platform)
