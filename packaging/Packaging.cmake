# The Debian package: `cmake --build <dir> --target package` writes
# mivora_<version>_<arch>.deb from the install layout below, its dependencies worked out
# by dpkg-shlibdeps.

# Man pages, compressed as Debian keeps them.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(man_pages)
foreach(page IN ITEMS mivora.1 mivora-fdu.1)
    set(page_text "${PROJECT_BINARY_DIR}/man/${page}")
    configure_file("${PROJECT_SOURCE_DIR}/packaging/${page}" "${page_text}" @ONLY)
    add_custom_command(OUTPUT "${page_text}.gz"
        COMMAND "${GZIP_EXECUTABLE}" -9nkf "${page_text}"
        DEPENDS "${page_text}"
        VERBATIM)
    list(APPEND man_pages "${page_text}.gz")
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

configure_file(packaging/mivora.metainfo.xml "${PROJECT_BINARY_DIR}/org.mivora.mivora.metainfo.xml"
               @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/org.mivora.mivora.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mivora)
set(CPACK_PACKAGE_VENDOR "The Mivora developers")
set(CPACK_PACKAGE_CONTACT "The Mivora developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "editor for the channel list of Ornivex V2X satellite receivers")
set(CPACK_PACKAGE_DESCRIPTION
    "Mivora opens the channel database that an Ornivex V2X receiver exports (an FDU file), \
shows its satellites, transponders, channels, favourite groups and timers in linked tables, \
and writes a file the receiver loads again. The command-line tool mivora-fdu dumps, checks, \
exports and compares such files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the X11 platform plugin and the
# SVG image plugin that draws the icons.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The install step sees the package's own prefix (/usr), so the desktop entry names
# /usr/bin/mivora; the files land in the staging folder through DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
