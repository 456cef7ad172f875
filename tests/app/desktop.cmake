# The real application under the test desktop, with trayer as its tray. It
# shares the desktop's keyring, display and bus name: never beside other tests.
if(TARGET app_ActivityDesktopTests)
  target_link_libraries(app_ActivityDesktopTests PRIVATE PkgConfig::XCB daxo_test_devservice)
  target_compile_definitions(app_ActivityDesktopTests PRIVATE DAXO_ACTIVITY="$<TARGET_FILE:daxo-activity>"
    DAXO_API_TEST_SEED="${PROJECT_SOURCE_DIR}/tests/backend/data/api-seed.json")
  add_dependencies(app_ActivityDesktopTests daxo-activity)
  daxo_test_uses_daxoctl(app_ActivityDesktopTests)
  daxo_discovered_test_properties(app_ActivityDesktopTests RUN_SERIAL TRUE)
endif()

# The first run as a user goes through it, over the accessibility bus, against
# the local service. A desktop of its own: a keyring nothing signed in to yet.
if(TARGET daxo-activity AND TARGET daxoctl AND TARGET daxo-devservice)
  add_test(NAME app_first_run
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/test-desktop /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/first_run.py
            $<TARGET_FILE:daxo-activity> $<TARGET_FILE:daxoctl> $<TARGET_FILE:daxo-devservice>
            ${PROJECT_SOURCE_DIR}/devservice/seed/studio.json)
  set_tests_properties(app_first_run PROPERTIES LABELS desktop RUN_SERIAL TRUE TIMEOUT 120
    ENVIRONMENT "DAXO_TEST_DESKTOP_INNER=")
endif()
