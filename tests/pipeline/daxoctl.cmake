daxo_test_uses_daxoctl(pipeline_DaxoctlDurationTests)

# today, replay and assign as programs; assign signs in through the desktop's
# keychain, which the other keychain tests share, so they run alone.
if(TARGET pipeline_DaxoctlPipelineTests)
  daxo_test_uses_daxoctl(pipeline_DaxoctlPipelineTests)
  target_link_libraries(pipeline_DaxoctlPipelineTests PRIVATE daxo_test_devservice daxo_storage daxo_backend)
  target_compile_definitions(pipeline_DaxoctlPipelineTests PRIVATE
    DAXO_API_TEST_SEED="${PROJECT_SOURCE_DIR}/tests/backend/data/api-seed.json")
  daxo_discovered_test_properties(pipeline_DaxoctlPipelineTests RUN_SERIAL TRUE)
endif()

# What daxoctl prints for people, and forget, as programs; with no keyring.
if(TARGET pipeline_DaxoctlPrivacyTests)
  daxo_test_uses_daxoctl(pipeline_DaxoctlPrivacyTests)
endif()
