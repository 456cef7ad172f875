# The services talk to the real daxo-devservice over loopback.
add_library(daxo_test_services_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/ServiceFixture.cpp)
target_link_libraries(daxo_test_services_support PUBLIC daxo_services daxo_test_devservice daxo_test_main)
target_compile_definitions(daxo_test_services_support PUBLIC
  DAXO_SERVICES_TEST_SEED="${CMAKE_CURRENT_SOURCE_DIR}/data/services-seed.json")
foreach(target services_UploaderTests services_UpdateCheckerTests services_SyncServiceTests services_OfflineTests
               services_RulesServiceTests)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE daxo_test_services_support)
  endif()
endforeach()
