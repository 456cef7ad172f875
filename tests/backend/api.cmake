# The client tests talk to the real daxo-devservice over loopback.
if(TARGET backend_APIClientTests)
  target_link_libraries(backend_APIClientTests PRIVATE daxo_test_devservice)
  target_compile_definitions(backend_APIClientTests PRIVATE
    DAXO_API_TEST_SEED="${CMAKE_CURRENT_SOURCE_DIR}/data/api-seed.json")
endif()
