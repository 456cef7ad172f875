# The client tests talk to the real daxo-devservice over loopback.
if(TARGET backend_APIClientTests)
  target_link_libraries(backend_APIClientTests PRIVATE daxo_test_devservice)
  target_compile_definitions(backend_APIClientTests PRIVATE
    DAXO_API_TEST_SEED="${CMAKE_CURRENT_SOURCE_DIR}/data/api-seed.json")
endif()

# daxoctl's service commands, run as programs; they share the desktop's
# keychain with every other test that uses it, so they run alone.
if(TARGET backend_DaxoctlServiceTests)
  target_link_libraries(backend_DaxoctlServiceTests PRIVATE daxo_test_devservice daxo_storage)
  target_compile_definitions(backend_DaxoctlServiceTests PRIVATE
    DAXO_API_TEST_SEED="${CMAKE_CURRENT_SOURCE_DIR}/data/api-seed.json"
    DAXO_DAXOCTL="$<TARGET_FILE:daxoctl>")
  add_dependencies(backend_DaxoctlServiceTests daxoctl)
  daxo_discovered_test_properties(backend_DaxoctlServiceTests RUN_SERIAL TRUE)
endif()
