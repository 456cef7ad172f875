# The real application under the test desktop, with trayer as its tray. It
# shares the desktop's keyring, display and bus name: never beside other tests.
if(TARGET app_ActivityDesktopTests)
  target_link_libraries(app_ActivityDesktopTests PRIVATE PkgConfig::XCB)
  target_compile_definitions(app_ActivityDesktopTests PRIVATE DAXO_ACTIVITY="$<TARGET_FILE:daxo-activity>")
  add_dependencies(app_ActivityDesktopTests daxo-activity)
  daxo_test_uses_daxoctl(app_ActivityDesktopTests)
  daxo_discovered_test_properties(app_ActivityDesktopTests RUN_SERIAL TRUE)
endif()
