# The GNOME Shell and KWin benchmark starts the real desktops headless.
target_compile_definitions(bench_capture_desktop_shells PRIVATE
  DAXO_WAYLAND_DESKTOP="${PROJECT_SOURCE_DIR}/scripts/wayland-desktop"
  DAXO_WAYLAND_WINDOW="${PROJECT_SOURCE_DIR}/tests/fixtures/wayland-window/window.py"
  DAXO_GNOME_EXTENSION="${DAXO_GNOME_EXTENSION_DIR}/43/daxo-activity@daxo.app")
