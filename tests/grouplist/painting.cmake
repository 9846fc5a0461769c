tv_add_test(test_grouplist_painting SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_painting.cpp LIBS grouplist)
