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
# Added to what shlibdeps finds: Qt loads its platform plugins (the window's
# connection to X11 or Wayland) at run time, so no linker record names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")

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

include(CPack)
