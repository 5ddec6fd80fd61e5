# Installs Orvanta as a desktop program: the executable, its launcher, its AppStream metadata and
# its icon in the hicolor theme, all named after one application id. `cmake --install` takes any
# prefix and honours DESTDIR; scripts/package turns such an install into a Debian package.
include(GNUInstallDirs)

set(ORVANTA_APP_ID org.orvanta.Orvanta)
set(ORVANTA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ORVANTA_PACKAGING_BINARY_DIR ${CMAKE_BINARY_DIR}/packaging)

# Everything it links lives in the system's library folders: no search path of its own ($ORIGIN
# and ../lib, which the Qt project set-up gives), so nothing beside the executable is ever loaded.
set_property(TARGET orvanta PROPERTY INSTALL_RPATH "")
install(TARGETS orvanta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The launcher starts the installed executable by its full path, so it works for a prefix that is
# not on PATH. The prefix is only certain at install time (`cmake --install --prefix` overrides the
# configured one), so the entry is written then; DESTDIR is not part of it.
install(CODE "
  set(ORVANTA_EXEC_PATH \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/orvanta\")
  if(IS_ABSOLUTE \"${CMAKE_INSTALL_BINDIR}\")
    set(ORVANTA_EXEC_PATH \"${CMAKE_INSTALL_BINDIR}/orvanta\")
  endif()
  include(\"${ORVANTA_PACKAGING_DIR}/DesktopExec.cmake\")
  orvanta_desktop_exec(ORVANTA_EXEC \"\${ORVANTA_EXEC_PATH}\")
  configure_file(\"${ORVANTA_PACKAGING_DIR}/${ORVANTA_APP_ID}.desktop.in\"
                 \"${ORVANTA_PACKAGING_BINARY_DIR}/${ORVANTA_APP_ID}.desktop\" @ONLY)
")
install(FILES ${ORVANTA_PACKAGING_BINARY_DIR}/${ORVANTA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVANTA_PACKAGING_DIR}/${ORVANTA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the SVG as drawn, and PNGs rendered from it for the desktops and toolkits that do not
# scale SVG icons themselves. rsvg-convert is in scripts/packages.txt already (scripts/make-icons).
set(ORVANTA_ICON_SVG ${CMAKE_SOURCE_DIR}/assets/img/app_icon.svg)
set(ORVANTA_ICON_SIZES 16 24 32 48 64 128 256 512)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(_icons "")
foreach(_size IN LISTS ORVANTA_ICON_SIZES)
  set(_folder ${ORVANTA_PACKAGING_BINARY_DIR}/icons/${_size}x${_size})
  add_custom_command(OUTPUT ${_folder}/${ORVANTA_APP_ID}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_folder}
    COMMAND ${RSVG_CONVERT} --width ${_size} --height ${_size} --keep-aspect-ratio
            --output ${_folder}/${ORVANTA_APP_ID}.png ${ORVANTA_ICON_SVG}
    DEPENDS ${ORVANTA_ICON_SVG}
    COMMENT "Rendering the ${_size} px application icon"
    VERBATIM)
  list(APPEND _icons ${_folder}/${ORVANTA_APP_ID}.png)
  install(FILES ${_folder}/${ORVANTA_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
add_custom_target(orvanta_icons ALL DEPENDS ${_icons})
install(FILES ${ORVANTA_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${ORVANTA_APP_ID}.svg)
