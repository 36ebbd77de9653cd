# The Debian packages, built by CPack from the install components: lumaduel_<version>_amd64.deb,
# the game, and twinkler_<version>_amd64.deb, the empty application shell, which is no game and
# so has a package of its own outside /usr/games. Installed under /usr as Debian installs them,
# with their library dependencies worked out by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME lumaduel)
set(CPACK_PACKAGE_VENDOR "The LumaDuel developers")
set(CPACK_PACKAGE_CONTACT "The LumaDuel developers <lumaduel@lumaduel.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Both packages are built from this one source, which the changelog names.
set(CPACK_DEBIAN_PACKAGE_SOURCE lumaduel)

# Each description's first line is its summary; Debian wants the others within 80 columns.
set(CPACK_DEBIAN_LUMADUEL_PACKAGE_NAME lumaduel)
set(CPACK_DEBIAN_LUMADUEL_DESCRIPTION "puzzle duel for two players over the network
Each player draws a pattern of lit cells on a 5 x 5 board and sends it to
the other; then both race to turn every light of the puzzle they got off,
where a click flips a cell and its neighbours. The faster player wins; a
score panel keeps the times of every game.")
set(CPACK_DEBIAN_LUMADUEL_PACKAGE_SECTION games)
# What shlibdeps cannot see: setcap for the post-install step, the plugin that draws the SVG
# icon, and the window's font. Qt's Wayland plugin only where a desktop runs on Wayland, so it
# is recommended; without it LumaDuel says that it is missing. LumaDuel's own German and French
# texts are built into the program; Qt's own (its dialogs' buttons, the command line's help)
# come from Qt's translations, recommended, since without them those stay English.
set(CPACK_DEBIAN_LUMADUEL_PACKAGE_DEPENDS "libcap2-bin, libqt6svg6, fonts-liberation2")
set(CPACK_DEBIAN_LUMADUEL_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")

set(CPACK_DEBIAN_TWINKLER_PACKAGE_NAME twinkler)
set(CPACK_DEBIAN_TWINKLER_DESCRIPTION "empty application shell from LumaDuel
Twinkler starts, shows nothing and ends with exit code 0. It needs no
display, and its only options are --help and --version.")
set(CPACK_DEBIAN_TWINKLER_PACKAGE_SECTION misc)

# The post-install step lets the installed program listen on the game's port.
set(LUMADUEL_INSTALLED_PROGRAM ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/lumaduel)
configure_file(${CMAKE_CURRENT_LIST_DIR}/postinst.in ${CMAKE_BINARY_DIR}/packaging/postinst @ONLY)
set(CPACK_DEBIAN_LUMADUEL_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/postinst)
set(CPACK_DEBIAN_LUMADUEL_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

# Programs are stripped as Debian strips them, once CPack has installed them for packaging.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/Strip.cmake)
set(CPACK_LUMADUEL_STRIP ${CMAKE_STRIP})

# Each package's copyright and changelog, the changelog compressed as Debian installs it.
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > ${changelog}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog})
foreach(package lumaduel twinkler)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} RENAME copyright
          COMPONENT ${package})
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${package})
endforeach()

include(CPack)
