# The stand-in accessible application the AT-SPI tests and benchmark read.
add_executable(atspi_tree_fixture ${PROJECT_SOURCE_DIR}/tests/fixtures/atspi-tree/main.cpp)
target_link_libraries(atspi_tree_fixture PRIVATE daxo_capture Qt6::DBus PkgConfig::ATSPI)

if(TARGET capture_SystemEventsTests)
  target_link_libraries(capture_SystemEventsTests PRIVATE daxo_capture)
endif()

if(TARGET capture_AtspiTests)
  # Real toolkits too: a GTK 3 window and the X11 tests' Qt window.
  target_compile_definitions(capture_AtspiTests PRIVATE
    DAXO_ATSPI_TREE_FIXTURE="$<TARGET_FILE:atspi_tree_fixture>"
    DAXO_GTK_BROWSER_WINDOW="${PROJECT_SOURCE_DIR}/tests/fixtures/atspi-gtk/browser-window.py"
    DAXO_FIXTURE_WINDOW="$<TARGET_FILE:fixture-window>")
  add_dependencies(capture_AtspiTests atspi_tree_fixture fixture-window)
  # They move the focus of the one test display: never beside other tests.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/atspi_serial.cmake
    "if(capture_AtspiTests_TESTS)\n  set_tests_properties(\${capture_AtspiTests_TESTS} PROPERTIES RUN_SERIAL TRUE)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/atspi_serial.cmake)
  target_link_libraries(capture_AtspiTests PRIVATE daxo_capture)
endif()
