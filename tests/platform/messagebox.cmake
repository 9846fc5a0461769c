tv_add_test(test_messagebox SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_messagebox.cpp LIBS tv_platform)
