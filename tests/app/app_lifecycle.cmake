# The distribution builds cpp-httplib as a library; its header must see the same options.
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
tv_add_test(test_app_lifecycle SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_app_lifecycle.cpp
            ${CMAKE_CURRENT_LIST_DIR}/AppTestSupport.h
            LIBS tv_app PkgConfig::CPPHTTPLIB Threads::Threads TIMEOUT 180)
target_include_directories(test_app_lifecycle PRIVATE ${HTTPLIB_INCLUDE_DIR})
