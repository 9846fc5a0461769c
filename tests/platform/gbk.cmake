tv_add_test(test_gbk SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gbk.cpp LIBS tv_platform)
