# The autostart entry is checked by reading it the way GLib-based launchers do.
pkg_check_modules(GIO_UNIX REQUIRED IMPORTED_TARGET gio-unix-2.0)
target_link_libraries(storage_LoginItemTests PRIVATE PkgConfig::GIO_UNIX)
