# The keychain tests look at the keyring directly, and run once more with a
# session bus address that leads nowhere, as on a desktop without a keyring.
target_link_libraries(backend_KeychainTests PRIVATE PkgConfig::SECRET)
add_test(NAME backend_KeychainTests.without_secret_service
         COMMAND backend_KeychainTests --gtest_filter=KeychainSecretService.WithoutAServiceFallsBackToMemory)
set_tests_properties(backend_KeychainTests.without_secret_service PROPERTIES TIMEOUT 60
  ENVIRONMENT "DAXO_TEST_NO_SECRET_SERVICE=1;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/daxo-test-bus")
