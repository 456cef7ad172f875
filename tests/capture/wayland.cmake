if(TARGET capture_WaylandTests)
  target_compile_definitions(capture_WaylandTests PRIVATE
    DAXO_SWAY_HEADLESS="${PROJECT_SOURCE_DIR}/scripts/sway-headless")
  daxo_test_uses_daxoctl(capture_WaylandTests)
  # They move the focus of the one test compositor: never beside each other.
  daxo_discovered_test_properties(capture_WaylandTests RUN_SERIAL TRUE)
endif()
