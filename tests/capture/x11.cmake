# A Qt window shaped from its command line, for the X11 tests and benchmark.
add_executable(fixture-window ${PROJECT_SOURCE_DIR}/tests/fixtures/fixture-window/main.cpp)
target_link_libraries(fixture-window PRIVATE Qt6::Widgets PkgConfig::XCB)
set_target_properties(fixture-window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/fixtures)

if(TARGET capture_X11Tests)
  target_link_libraries(capture_X11Tests PRIVATE PkgConfig::XCB)
  target_compile_definitions(capture_X11Tests PRIVATE DAXO_FIXTURE_WINDOW="$<TARGET_FILE:fixture-window>")
  add_dependencies(capture_X11Tests fixture-window)
  daxo_test_uses_daxoctl(capture_X11Tests)
  # They move the focus of the one test display: never beside other tests.
  daxo_discovered_test_properties(capture_X11Tests RUN_SERIAL TRUE)
endif()
