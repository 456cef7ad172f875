if(TARGET capture_RealAppsTests)
  daxo_test_uses_daxoctl(capture_RealAppsTests)
  # Real programs take the focus of the one test display; the label lets a
  # pass that must not depend on them (the sanitized one) leave them out.
  daxo_discovered_test_properties(capture_RealAppsTests RUN_SERIAL TRUE TIMEOUT 240 LABELS real-apps)
endif()
