# The Debian package, built by CPack: lumaduel_<version>_amd64.deb, installed under /usr as
# Debian installs games, with its library dependencies worked out by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumaduel)
set(CPACK_PACKAGE_VENDOR "The LumaDuel developers")
set(CPACK_PACKAGE_CONTACT "The LumaDuel developers <lumaduel@lumaduel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle duel for two players over the network")
set(CPACK_PACKAGE_DESCRIPTION
    "Each player draws a pattern of lit cells on a 5 x 5 board and sends it to the other; then
both race to turn every light of the puzzle they got off, where a click flips a cell and its
neighbours. The faster player wins; a score panel keeps the times of every game.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What shlibdeps cannot see: setcap for the post-install step, the plugin that draws the SVG
# icon, and the window's font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcap2-bin, libqt6svg6, fonts-liberation2")

# The post-install step lets the installed program listen on the game's port.
set(LUMADUEL_INSTALLED_PROGRAM ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/lumaduel)
configure_file(${CMAKE_CURRENT_LIST_DIR}/postinst.in ${CMAKE_BINARY_DIR}/packaging/postinst @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumaduel RENAME copyright)

include(CPack)
