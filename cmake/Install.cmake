# What `cmake --install` puts in place (DESTDIR is honoured): the four programs in bin/ (the
# Studio with its desktop file and icon, and the Windows player it makes .scr files from), the
# player also where xscreensaver looks for its modules, the man pages, xscreensaver's settings
# file for the module, and the copyright and changelog.
include(GNUInstallDirs)

# Who answers for what is installed: the changelog and the Debian package name them.
set(MORVALE_MAINTAINER "MorvaleSaver maintainers <maintainers@users.noreply.c-seed-2bb8734f.example>")

install(TARGETS morvalesaver morvale-pack morvale-render morvale-studio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# xscreensaver's modules live in libexec/xscreensaver (it puts that folder on its PATH); the
# player there is a relative link to the one in bin/, so morvale-pack still finds it beside.
file(RELATIVE_PATH player_from_modules ${CMAKE_INSTALL_FULL_LIBEXECDIR}/xscreensaver
     ${CMAKE_INSTALL_FULL_BINDIR}/morvalesaver)
set(module_link ${CMAKE_BINARY_DIR}/install/xscreensaver/morvalesaver)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install/xscreensaver)
file(CREATE_LINK ${player_from_modules} ${module_link} SYMBOLIC)
install(FILES ${module_link} DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)

# The Studio in the desktop's menus, with its icon.
install(FILES ${CMAKE_SOURCE_DIR}/dist/desktop/morvale-studio.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/desktop/morvale-studio.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The 32-bit Windows player, which the Studio makes .scr files from. `./run deb` cross-builds it
# and names it here; a build without it installs none and the Studio says so.
set(MORVALE_WINDOWS_PLAYER "" CACHE FILEPATH "The i686 morvalesaver.scr to install for the Studio (empty: none)")
if(MORVALE_WINDOWS_PLAYER)
  if(NOT EXISTS ${MORVALE_WINDOWS_PLAYER})
    message(FATAL_ERROR "MORVALE_WINDOWS_PLAYER names ${MORVALE_WINDOWS_PLAYER}, which does not exist")
  endif()
  install(FILES ${MORVALE_WINDOWS_PLAYER} DESTINATION lib/morvalesaver RENAME morvalesaver-i686.scr)
endif()

install(FILES ${CMAKE_SOURCE_DIR}/dist/xscreensaver/morvalesaver.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)

# Man pages and the changelog are installed compressed, without a time stamp, as Debian wants.
set(compressed)
function(morvale_compress source name)
  set(out ${CMAKE_BINARY_DIR}/install/${name})
  add_custom_command(OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${out}
    COMMAND gzip -9nf ${out}
    DEPENDS ${source} VERBATIM)
  set(compressed ${compressed} ${out}.gz PARENT_SCOPE)
endfunction()
foreach(program morvalesaver morvale-pack morvale-render morvale-studio)
  morvale_compress(${CMAKE_SOURCE_DIR}/dist/man/${program}.1 ${program}.1)
  install(FILES ${CMAKE_BINARY_DIR}/install/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/dist/changelog.in ${CMAKE_BINARY_DIR}/install/changelog.in @ONLY)
morvale_compress(${CMAKE_BINARY_DIR}/install/changelog.in changelog)
add_custom_target(morvale_install_files ALL DEPENDS ${compressed})

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/morvalesaver)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${CMAKE_BINARY_DIR}/install/changelog.gz
        DESTINATION ${doc_dir})
