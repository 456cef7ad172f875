if(TARGET capture_DesktopShellTests)
  target_compile_definitions(capture_DesktopShellTests PRIVATE
    DAXO_GNOME_EXTENSION_DIR="${DAXO_GNOME_EXTENSION_DIR}"
    DAXO_GNOME_STANDIN="${PROJECT_SOURCE_DIR}/tests/fixtures/gnome-shell-standin/standin.js"
    DAXO_KWIN_STANDIN="${PROJECT_SOURCE_DIR}/tests/fixtures/kwin-standin/standin.js")
endif()

# The real GNOME Shell and KWin, headless, each on buses of its own, so they
# run beside other tests. Real desktops run in the normal pass only (label
# real-desktop): the sanitizer pass skips them.
if(TARGET daxoctl AND TARGET daxo-activity)
  foreach(kind gnome kde)
    set(extension "")
    if(kind STREQUAL "gnome")
      set(extension ${DAXO_GNOME_EXTENSION_DIR}/43/daxo-activity@daxo.app)
    endif()
    add_test(NAME capture_real_desktop_${kind}
      COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/real_desktops.py ${kind}
              $<TARGET_FILE:daxoctl> $<TARGET_FILE:daxo-activity> ${PROJECT_SOURCE_DIR}/scripts/wayland-desktop
              ${PROJECT_SOURCE_DIR}/tests/fixtures/wayland-window/window.py ${extension})
    set_tests_properties(capture_real_desktop_${kind} PROPERTIES
      LABELS real-desktop TIMEOUT 300 SKIP_RETURN_CODE 77)
  endforeach()
endif()
