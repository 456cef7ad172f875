# The bus name's holder is checked by the real programs: daxo-activity and
# daxoctl started while the test holds the name.
if(TARGET app_ActivityBusTests)
  target_compile_definitions(app_ActivityBusTests PRIVATE DAXO_ACTIVITY="$<TARGET_FILE:daxo-activity>")
  add_dependencies(app_ActivityBusTests daxo-activity)
  daxo_test_uses_daxoctl(app_ActivityBusTests)
endif()
