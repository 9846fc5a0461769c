# The distribution builds cpp-httplib as a library; its header must see the same options.
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
tv_add_test(test_http SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_http.cpp
            LIBS tv_platform PkgConfig::CPPHTTPLIB Threads::Threads)
target_include_directories(test_http PRIVATE ${HTTPLIB_INCLUDE_DIR})
