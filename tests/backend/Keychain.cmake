# The keychain tests look at the keyring directly, and run once more with a
# session bus address that leads nowhere, as on a desktop without a keyring.
target_link_libraries(backend_KeychainTests PRIVATE PkgConfig::SECRET)
# They read and clear the desktop's one keyring: one at a time.
set(keychain_test_properties RESOURCE_LOCK keyring)
if(DAXO_SANITIZE)
  # Full allocation stacks through glib, so that the suppression of libsecret's
  # own leak (tests/sanitizers/lsan.supp) finds its frame.
  list(APPEND keychain_test_properties ENVIRONMENT_MODIFICATION ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0)
endif()
daxo_discovered_test_properties(backend_KeychainTests ${keychain_test_properties})
add_test(NAME backend_KeychainTests.without_secret_service
         COMMAND backend_KeychainTests --gtest_filter=KeychainSecretService.WithoutAServiceFallsBackToMemory)
set_tests_properties(backend_KeychainTests.without_secret_service PROPERTIES TIMEOUT 60 FAIL_REGULAR_EXPRESSION "SKIPPED"
  ENVIRONMENT "DAXO_TEST_NO_SECRET_SERVICE=1;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/daxo-test-bus")

# A desktop of its own (the harness starts a fresh one when not told it runs
# inside one), whose bus can start the keyring's prompt window on its display.
add_test(NAME backend_KeychainTests.unanswered_prompt
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/test-desktop sh -c
                 "dbus-update-activation-environment DISPLAY && exec \"$0\" --gtest_filter=KeychainSecretService.AnUnansweredPromptIsBoundedAndFallsBackToMemory"
                 $<TARGET_FILE:backend_KeychainTests>)
set_tests_properties(backend_KeychainTests.unanswered_prompt PROPERTIES TIMEOUT 90 FAIL_REGULAR_EXPRESSION "SKIPPED"
  ENVIRONMENT "DAXO_TEST_DESKTOP_INNER=;DAXO_TEST_UNANSWERED_PROMPT=1")
