if(TARGET capture_DesktopShellTests)
  target_compile_definitions(capture_DesktopShellTests PRIVATE
    DAXO_GNOME_EXTENSION_DIR="${DAXO_GNOME_EXTENSION_DIR}"
    DAXO_GNOME_STANDIN="${PROJECT_SOURCE_DIR}/tests/fixtures/gnome-shell-standin/standin.js"
    DAXO_KWIN_STANDIN="${PROJECT_SOURCE_DIR}/tests/fixtures/kwin-standin/standin.js")
endif()
