tv_add_test(test_channel_parsers SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_channel_parsers.cpp LIBS tv_channels)
