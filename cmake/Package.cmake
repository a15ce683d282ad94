# The Debian package, built by `cpack -G DEB` in the build directory from the same install
# rules as `cmake --install` (prefix /usr). The package's version is the project's VERSION,
# the one every program answers with --version; its dependencies are those dpkg-shlibdeps
# finds for the installed programs and the packages of the plugins Qt loads at run time.

# The Debian files installed with the programs: the copyright file, the changelog (compressed
# as Debian wants it: -9, without a name or time stamp so the package is reproducible) and the
# justified lintian overrides.
configure_file(${PROJECT_SOURCE_DIR}/dist/changelog.in ${PROJECT_BINARY_DIR}/dist/changelog @ONLY)
find_program(QUARRANT_GZIP gzip REQUIRED)
execute_process(COMMAND ${QUARRANT_GZIP} -9nc ${PROJECT_BINARY_DIR}/dist/changelog
                OUTPUT_FILE ${PROJECT_BINARY_DIR}/dist/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright ${PROJECT_BINARY_DIR}/dist/changelog.gz
        DESTINATION share/doc/quarrant-liquid)
install(FILES ${PROJECT_SOURCE_DIR}/dist/quarrant-liquid.lintian-overrides
        DESTINATION share/lintian/overrides RENAME quarrant-liquid)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarrant-liquid)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vandt Gauge")
set(CPACK_PACKAGE_CONTACT "Quarrant Liquid maintainers <quarrant-liquid@vandt-gauge.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # quarrant-liquid_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# What the programs load at run time. dpkg-shlibdeps sees only the libraries the programs are
# linked with, so the packages of the plugins Qt loads by name are listed here, one per entry.
set(QUARRANT_DEBIAN_DEPENDS
  # The toolbar's SVG pictures: Qt's SVG icon engine (plugins/iconengines/libqsvgicon.so) and
  # SVG image format (plugins/imageformats/libqsvg.so). The linker also drops libQt6Svg itself,
  # whose symbols no program calls. Without them the toolbar is empty.
  libqt6svg6
  # The change history's database: QtSql's SQLite driver (plugins/sqldrivers/libqsqlite.so).
  libqt6sql6-sqlite)
# Loaded at run time but held by libraries the programs link, so dpkg-shlibdeps names them
# already: the platform plugins xcb and offscreen (libqt6gui6, which itself recommends
# qt6-qpa-plugins for the rest), printing through CUPS (libqt6printsupport6), the network
# information and TLS backends (libqt6network6: nothing here uses TLS through Qt; FTP goes
# through libcurl).
set(QUARRANT_DEBIAN_RECOMMENDS
  # Help (F1) and the web links open the manual and pages with xdg-open.
  xdg-utils)
set(QUARRANT_DEBIAN_SUGGESTS
  # The simulator's FTP server runs under Debian's Python with pyftpdlib.
  python3 python3-pyftpdlib
  # QtSql's PostgreSQL driver (plugins/sqldrivers/libqsqlpsql.so), for a change history kept
  # on a shared PostgreSQL server.
  libqt6sql6-psql)
list(JOIN QUARRANT_DEBIAN_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
list(JOIN QUARRANT_DEBIAN_RECOMMENDS ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
list(JOIN QUARRANT_DEBIAN_SUGGESTS ", " CPACK_DEBIAN_PACKAGE_SUGGESTS)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"configuration companion for liquid-loading flow controllers
Quarrant Liquid keeps a flow controller's configuration as a document, reads
it from the device and writes it back over serial lines or TCP, offers a
terminal with macros, retrieves the device's event, audit and transaction
logs, edits its report and display layouts, translations and equation sets,
moves their device images by FTP and upgrades its firmware.
.
The package holds the desktop application (quarrant-liquid), the
command-line tool (quarrant), a device simulator for training and testing
(quarrant-devsim) and the user manual.")

include(CPack)
