tv_add_test(test_fonts SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fonts.cpp LIBS tv_platform)
