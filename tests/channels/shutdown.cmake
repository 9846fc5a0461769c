# The distribution builds cpp-httplib as a library; its header must see the same options.
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
tv_add_test(test_shutdown SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_shutdown.cpp
            ${CMAKE_CURRENT_LIST_DIR}/FaultRig.h
            LIBS tv_app PkgConfig::CPPHTTPLIB Threads::Threads ${CMAKE_DL_LIBS} TIMEOUT 180)
target_include_directories(test_shutdown PRIVATE ${HTTPLIB_INCLUDE_DIR})
tv_add_test(test_quit_at_prompt SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_quit_at_prompt.cpp
            ${CMAKE_CURRENT_LIST_DIR}/FaultRig.h
            LIBS tv_app PkgConfig::CPPHTTPLIB Threads::Threads TIMEOUT 180)
target_include_directories(test_quit_at_prompt PRIVATE ${HTTPLIB_INCLUDE_DIR})
