tv_add_test(test_grouplist_status SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_status.cpp LIBS grouplist)
