# What `cmake --install` puts on the system under CMAKE_INSTALL_PREFIX (/usr
# for the Debian package that scripts/package.sh builds; docs/packaging.md):
#
#   bin/mirvane, mirvane-report, mirvane-scenario, mirvane-swf
#   share/mirvane/ruffle/            the Flash emulator's scripts and WebAssembly
#   share/applications/, share/metainfo/, share/mime/packages/
#                                    the menu entry, the software-centre entry,
#                                    the file type of a course's mirvane.ini
#   share/icons/hicolor/             the icon: SVG and PNG sizes drawn from it
#   share/man/man1/                  a manual page for each program
#
# An installed program knows itself by this layout: bin/ beside
# share/mirvane/ (src/platform/installation.h), so that folder is always made.
include(GNUInstallDirs)
set(MIRVANE_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(MIRVANE_APP_ID org.mirvane.Mirvane)
set(MIRVANE_INSTALLED_DATA_DIR share/mirvane)

install(TARGETS mirvane-report mirvane-scenario mirvane-swf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY DESTINATION ${MIRVANE_INSTALLED_DATA_DIR})
install(FILES ${MIRVANE_PACKAGING_DIR}/man/mirvane.1 ${MIRVANE_PACKAGING_DIR}/man/mirvane-report.1
              ${MIRVANE_PACKAGING_DIR}/man/mirvane-scenario.1 ${MIRVANE_PACKAGING_DIR}/man/mirvane-swf.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(MIRVANE_BUILD_DESKTOP)
  install(TARGETS mirvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # What the player reads of the emulator; its licences go into the package's
  # copyright file, which names every licence the package ships.
  if(TARGET mirvane_flash_files)
    install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/ruffle/ DESTINATION ${MIRVANE_INSTALLED_DATA_DIR}/ruffle
            FILES_MATCHING PATTERN "*.js" PATTERN "*.wasm")
  endif()
  install(FILES ${MIRVANE_PACKAGING_DIR}/${MIRVANE_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${MIRVANE_PACKAGING_DIR}/${MIRVANE_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${MIRVANE_PACKAGING_DIR}/mirvane-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME mirvane.xml)

  # The icon: the drawing itself, and the usual PNG sizes rendered from it
  # (rsvg-convert, from librsvg2-bin) when the build machine has the renderer.
  set(MIRVANE_ICON ${MIRVANE_PACKAGING_DIR}/icons/${MIRVANE_APP_ID}.svg)
  install(FILES ${MIRVANE_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  find_program(MIRVANE_RSVG_CONVERT rsvg-convert)
  if(MIRVANE_RSVG_CONVERT)
    set(MIRVANE_ICON_PNGS)
    foreach(size 16 22 24 32 48 64 128 256)
      set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/${MIRVANE_APP_ID}.png)
      add_custom_command(OUTPUT ${png}
                         COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
                         COMMAND ${MIRVANE_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${MIRVANE_ICON}
                         DEPENDS ${MIRVANE_ICON} VERBATIM)
      list(APPEND MIRVANE_ICON_PNGS ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(mirvane_icons ALL DEPENDS ${MIRVANE_ICON_PNGS})
  else()
    message(STATUS "rsvg-convert not found: the icon is installed as SVG only")
  endif()
endif()
