# The distribution builds cpp-httplib as a library; its header must see the same options.
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
tv_add_test(test_browser SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_browser.cpp
            LIBS tv_platform PkgConfig::CPPHTTPLIB Threads::Threads TIMEOUT 180)
target_include_directories(test_browser PRIVATE ${HTTPLIB_INCLUDE_DIR})
