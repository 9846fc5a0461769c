tv_add_test(test_xml SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_xml.cpp LIBS tv_platform)
