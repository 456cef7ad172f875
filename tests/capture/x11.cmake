# A Qt window shaped from its command line, for the X11 tests and benchmark.
add_executable(fixture-window ${PROJECT_SOURCE_DIR}/tests/fixtures/fixture-window/main.cpp)
target_link_libraries(fixture-window PRIVATE Qt6::Widgets PkgConfig::XCB)
set_target_properties(fixture-window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/fixtures)

if(TARGET capture_X11Tests)
  target_link_libraries(capture_X11Tests PRIVATE daxo_capture PkgConfig::XCB)
  target_compile_definitions(capture_X11Tests PRIVATE DAXO_FIXTURE_WINDOW="$<TARGET_FILE:fixture-window>")
  target_compile_definitions(capture_X11Tests PRIVATE DAXO_DAXOCTL="$<TARGET_FILE:daxoctl>")
  add_dependencies(capture_X11Tests fixture-window daxoctl)
  # They move the focus of the one test display: never beside other tests.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/x11_serial.cmake
    "if(capture_X11Tests_TESTS)\n  set_tests_properties(\${capture_X11Tests_TESTS} PROPERTIES RUN_SERIAL TRUE)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/x11_serial.cmake)
endif()
