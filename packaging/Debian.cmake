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
# The folders the install makes get these modes whatever the umask of the
# one who runs cpack.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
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

# The copyright file, the changelog and the lintian overrides every Debian
# package carries belong to the package alone: they are the component
# "debian", which a plain `cmake --install` leaves out and CPack adds to the
# rest (the "ALL" entry installs everything but excluded components).
set(quenlor_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quenlor)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
  add_custom_target(quenlor_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${quenlor_doc_dir} COMPONENT debian
          EXCLUDE_FROM_ALL)
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${quenlor_doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)
# The help is read by the program at run time (the Help button), so it lives
# in /usr/share/quenlor, not among the documentation a system may leave out.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME quenlor COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/" "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")

# Reproducible: two runs of cpack on one build give the same bytes. CPack
# takes every time in the archive from SOURCE_DATE_EPOCH; the script below
# sets it when cpack starts (unless the environment has it) to the time of
# the last commit, or outside a git checkout to midnight UTC of the release
# date above.
# The release date as seconds since 1970 (days from the civil date, times 86400).
string(REGEX MATCH "^([0-9]+)-0?([0-9]+)-0?([0-9]+)$" quenlor_date "${QUENLOR_RELEASE_DATE}")
set(y ${CMAKE_MATCH_1})
set(m ${CMAKE_MATCH_2})
set(d ${CMAKE_MATCH_3})
if(m LESS_EQUAL 2)
  math(EXPR y "${y} - 1")
  math(EXPR m "${m} + 9")
else()
  math(EXPR m "${m} - 3")
endif()
math(EXPR quenlor_release_epoch
     "((${y} / 400) * 146097 + (${y} % 400) * 365 + (${y} % 400) / 4 - (${y} % 400) / 100 + (153 * ${m} + 2) / 5 + ${d} - 1 - 719468) * 86400")
configure_file(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake.in ${CMAKE_BINARY_DIR}/packaging/SourceDateEpoch.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/SourceDateEpoch.cmake)

include(CPack)
