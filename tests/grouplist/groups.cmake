tv_add_test(test_grouplist_groups SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_groups.cpp LIBS grouplist)
