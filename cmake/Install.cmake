# Install rules and the Debian package. Everything the package ships is in the
# component "daxo"; whatever else a folder installs (the local service, say)
# stays out of the package.
include(GNUInstallDirs)

set(DAXO_APP_ID app.daxo.Activity)
set(DAXO_DATA_DIR ${CMAKE_SOURCE_DIR}/data)
set(DAXO_GENERATED ${CMAKE_BINARY_DIR}/install-data)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/daxo-activity)
set(generated "")

install(TARGETS daxoctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT daxo)
if(TARGET daxo-activity)
  install(TARGETS daxo-activity RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT daxo)
endif()

install(FILES ${DAXO_DATA_DIR}/${DAXO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT daxo)
install(FILES ${DAXO_DATA_DIR}/${DAXO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT daxo)

# Application icon: the drawing, and pixel sizes rendered from it.
install(FILES ${DAXO_DATA_DIR}/icons/${DAXO_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT daxo)
find_program(DAXO_RSVG_CONVERT rsvg-convert)
if(DAXO_RSVG_CONVERT)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${DAXO_GENERATED}/icons/${size}x${size}/${DAXO_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${DAXO_GENERATED}/icons/${size}x${size}
      COMMAND ${DAXO_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${DAXO_DATA_DIR}/icons/${DAXO_APP_ID}.svg
      DEPENDS ${DAXO_DATA_DIR}/icons/${DAXO_APP_ID}.svg VERBATIM)
    list(APPEND generated ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT daxo)
  endforeach()
else()
  message(WARNING "rsvg-convert (librsvg2-bin) not found: the application icon is installed as SVG only")
endif()

# Tray icons, drawn with the application.
file(GLOB tray_icons CONFIGURE_DEPENDS ${DAXO_DATA_DIR}/icons/tray/daxo-*.svg)
if(tray_icons)
  install(FILES ${tray_icons} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/status COMPONENT daxo)
endif()

# Man pages (daxoctl's command list and the bash completion follow its --help)
# and compressed documentation, as Debian expects them.
function(daxo_gzip source target_var)
  get_filename_component(name ${source} NAME)
  set(gz ${DAXO_GENERATED}/gz/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DAXO_GENERATED}/gz
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${source} ${gz}
    DEPENDS ${source} VERBATIM)
  set(${target_var} ${gz} PARENT_SCOPE)
endfunction()

function(daxo_from_help kind template output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DDAXOCTL=$<TARGET_FILE:daxoctl> -DKIND=${kind} -DTEMPLATE=${template}
            -DOUTPUT=${output} -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/DaxoctlHelpFiles.cmake
    DEPENDS daxoctl ${template} ${CMAKE_SOURCE_DIR}/cmake/DaxoctlHelpFiles.cmake VERBATIM)
endfunction()

daxo_from_help(man ${DAXO_DATA_DIR}/man/daxoctl.1.in ${DAXO_GENERATED}/daxoctl.1)
daxo_from_help(completion ${DAXO_DATA_DIR}/completion/daxoctl.bash.in ${DAXO_GENERATED}/daxoctl)
list(APPEND generated ${DAXO_GENERATED}/daxoctl)
install(FILES ${DAXO_GENERATED}/daxoctl
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT daxo)

set(man_pages ${DAXO_GENERATED}/daxoctl.1)
if(TARGET daxo-activity)
  list(APPEND man_pages ${DAXO_DATA_DIR}/man/daxo-activity.1)
endif()
foreach(page IN LISTS man_pages)
  daxo_gzip(${page} gz)
  list(APPEND generated ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT daxo)
endforeach()
daxo_gzip(${DAXO_DATA_DIR}/debian/changelog changelog_gz)
list(APPEND generated ${changelog_gz})
install(FILES ${changelog_gz} ${DAXO_DATA_DIR}/debian/copyright DESTINATION ${doc_dir} COMPONENT daxo)

# Everything the install rules take, built: scripts/package builds only this.
add_custom_target(daxo_install_files ALL DEPENDS ${generated})
add_dependencies(daxo_install_files daxoctl)
if(TARGET daxo-activity)
  add_dependencies(daxo_install_files daxo-activity)
endif()

# The Wayland helpers install themselves in the same component: the GNOME
# Shell extension from data/gnome-shell; the KWin script is built into the program.

# Debian package: scripts/package, or cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};daxo;/")
set(CPACK_PACKAGE_NAME daxo-activity)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR DAXO)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME daxo-activity)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "DAXO Activity developers <linux@daxo.app>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://daxo.app)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as a plugin, so the libraries' scan does not see it: without it the
# tray icon and every symbol (SVG) are blank.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# Qt's own translations: its standard buttons in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, at-spi2-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "turns the time spent on projects into hours
DAXO Activity sits in the system tray and works out which of your projects
you are working on, from the application in front, its window title, the
document it shows and, for browsers, the page address. It turns that into
hours that you review and accept on the DAXO service.
.
It reads window metadata only: no screenshots, no keystrokes, no document
or page contents. The daxoctl command shows what it sees and how windows
are matched.")
include(CPack)
