# The stand-in accessible application the AT-SPI tests and benchmark read.
add_executable(atspi_tree_fixture ${PROJECT_SOURCE_DIR}/tests/fixtures/atspi-tree/main.cpp)
target_link_libraries(atspi_tree_fixture PRIVATE daxo_capture Qt6::DBus PkgConfig::ATSPI)

if(TARGET capture_AtspiTests)
  # Real toolkits too: a GTK 3 window and the X11 tests' Qt window.
  target_compile_definitions(capture_AtspiTests PRIVATE
    DAXO_ATSPI_TREE_FIXTURE="$<TARGET_FILE:atspi_tree_fixture>"
    DAXO_GTK_BROWSER_WINDOW="${PROJECT_SOURCE_DIR}/tests/fixtures/atspi-gtk/browser-window.py"
    DAXO_FIXTURE_WINDOW="$<TARGET_FILE:fixture-window>")
  add_dependencies(capture_AtspiTests atspi_tree_fixture fixture-window)
  # They move the focus of the one test display: never beside other tests.
  daxo_discovered_test_properties(capture_AtspiTests RUN_SERIAL TRUE)
endif()
