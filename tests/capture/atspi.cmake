# The stand-in accessible application the AT-SPI tests and benchmark read.
add_executable(atspi_tree_fixture ${PROJECT_SOURCE_DIR}/tests/fixtures/atspi-tree/main.cpp)
target_link_libraries(atspi_tree_fixture PRIVATE daxo_capture Qt6::DBus PkgConfig::ATSPI)

if(TARGET capture_SystemEventsTests)
  target_link_libraries(capture_SystemEventsTests PRIVATE daxo_capture)
endif()

if(TARGET capture_AtspiTests)
  target_compile_definitions(capture_AtspiTests PRIVATE
    DAXO_ATSPI_TREE_FIXTURE="$<TARGET_FILE:atspi_tree_fixture>")
  add_dependencies(capture_AtspiTests atspi_tree_fixture)
  target_link_libraries(capture_AtspiTests PRIVATE daxo_capture)
endif()
