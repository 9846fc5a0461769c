tv_add_test(test_balloontip SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_balloontip.cpp LIBS tv_platform)
