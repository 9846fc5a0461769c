tv_add_test(test_grouplist_control SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_control.cpp LIBS grouplist)
