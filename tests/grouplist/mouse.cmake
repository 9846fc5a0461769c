tv_add_test(test_grouplist_mouse SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_mouse.cpp LIBS grouplist)
