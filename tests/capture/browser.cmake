if(TARGET capture_BrowserTests)
  daxo_test_uses_daxoctl(capture_BrowserTests)
  # Real browsers take the focus of the one test display, and the cores.
  daxo_discovered_test_properties(capture_BrowserTests RUN_SERIAL TRUE TIMEOUT 180)
endif()
