tv_add_test(test_grouplist_removal SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_removal.cpp LIBS grouplist)
