# The bus name's holder is checked by the real programs: daxo-activity and
# daxoctl started while the test holds the name. Every test here claims the
# desktop's one name: never beside each other or other tests.
if(TARGET app_ActivityBusTests)
  target_compile_definitions(app_ActivityBusTests PRIVATE DAXO_ACTIVITY="$<TARGET_FILE:daxo-activity>")
  add_dependencies(app_ActivityBusTests daxo-activity)
  daxo_test_uses_daxoctl(app_ActivityBusTests)
  daxo_discovered_test_properties(app_ActivityBusTests RUN_SERIAL TRUE)
endif()

# The desktop's one notification service is played by python3-dbusmock.
if(TARGET app_DesktopNotificationsTests)
  daxo_discovered_test_properties(app_DesktopNotificationsTests RUN_SERIAL TRUE)
endif()
