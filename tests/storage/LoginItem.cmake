# The autostart entry is checked by reading it the way GLib-based launchers do.
pkg_check_modules(GIO_UNIX REQUIRED IMPORTED_TARGET gio-unix-2.0)
target_link_libraries(storage_LoginItemTests PRIVATE PkgConfig::GIO_UNIX)
# A program named like the application, to see the entry name its own path.
add_executable(storage_login_item_app ${CMAKE_CURRENT_LIST_DIR}/LoginItemApp.cpp)
target_link_libraries(storage_login_item_app PRIVATE daxo_storage)
set_target_properties(storage_login_item_app PROPERTIES OUTPUT_NAME daxo-activity
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/login-item-app)
add_dependencies(storage_LoginItemTests storage_login_item_app)
target_compile_definitions(storage_LoginItemTests PRIVATE
  LOGIN_ITEM_APP="$<TARGET_FILE:storage_login_item_app>")
