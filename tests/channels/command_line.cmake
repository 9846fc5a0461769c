tv_add_test(test_command_line SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_command_line.cpp LIBS tv_app)
target_compile_definitions(test_command_line PRIVATE
  TV_SERVICE_BASE="${TV_SERVICE_BASE}" TV_GUIDE_BASE="${TV_GUIDE_BASE}")
