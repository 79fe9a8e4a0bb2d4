# The Debian package, made by `bash scripts/package` (cpack -G DEB). The
# version comes from project(); the dependencies from dpkg-shlibdeps, that is
# from the libraries the programs are really linked with.
include(GNUInstallDirs)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenlor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quenlor team")
set(CPACK_PACKAGE_CONTACT "Quenlor team <quenlor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show and export the track list of an NJB music player")
set(CPACK_PACKAGE_DESCRIPTION
    "Quenlor reads the cache file in which the desktop application of an NJB\n"
    "hard-disk music player lists the tracks stored on the player, and shows\n"
    "them as sortable tables (all tracks, albums, artists, genres) and a page\n"
    "of statistics. Any table can be written to a tab-separated text file or\n"
    "to an HTML page. The command-line exporter quenlor-export writes the\n"
    "same files, and CSV or JSON, without the window.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins at run time, so no linker record names them.
# The X11 one comes with libqt6gui6, which shlibdeps finds; the Wayland one
# is a package of its own, without which a Wayland desktop runs the window
# through X11.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

# The copyright file and the changelog every Debian package carries.
set(quenlor_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quenlor)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
  add_custom_target(quenlor_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${quenlor_doc_dir})
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${quenlor_doc_dir})
# The help is read by the program at run time (the Help button), so it lives
# in /usr/share/quenlor, not among the documentation a system may leave out.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME quenlor)

include(CPack)
