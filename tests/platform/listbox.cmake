tv_add_test(test_listbox SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_listbox.cpp LIBS tv_platform)
