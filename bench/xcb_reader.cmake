# The minimal X11 reader the footprint run measures beside the application.
enable_language(C)
add_executable(footprint-xcb-reader ${CMAKE_CURRENT_SOURCE_DIR}/xcb_reader.c)
target_link_libraries(footprint-xcb-reader PRIVATE PkgConfig::XCB)
set_target_properties(footprint-xcb-reader PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
