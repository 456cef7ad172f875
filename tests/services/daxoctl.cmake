# daxoctl's upload and check-update commands, run as programs.
foreach(target services_DaxoctlUpdateTests services_DaxoctlUploadTests)
  daxo_test_uses_daxoctl(${target})
  target_link_libraries(${target} PRIVATE daxo_test_devservice)
endforeach()
target_link_libraries(services_DaxoctlUploadTests PRIVATE daxo_test_services_support)
# The upload test shares the desktop's keychain with every test that uses it.
daxo_discovered_test_properties(services_DaxoctlUploadTests RUN_SERIAL TRUE)
