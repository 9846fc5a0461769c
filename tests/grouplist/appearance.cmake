tv_add_test(test_grouplist_appearance SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_appearance.cpp LIBS grouplist)
