# The distribution builds cpp-httplib as a library; its header must see the same options.
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
tv_add_test(test_network_faults SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_network_faults.cpp
            ${CMAKE_CURRENT_LIST_DIR}/FaultRig.h
            LIBS tv_channels PkgConfig::CPPHTTPLIB Threads::Threads TIMEOUT 180)
target_include_directories(test_network_faults PRIVATE ${HTTPLIB_INCLUDE_DIR})
