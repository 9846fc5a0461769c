tv_add_test(test_grouplist_items SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_items.cpp LIBS grouplist)
