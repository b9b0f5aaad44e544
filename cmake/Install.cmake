# Install rules and the Debian package.
#
#   cmake --install <build> --prefix /usr/local   settings in /usr/local/etc/fetch-publisher/
#   (cd <build> && cpack -G DEB)                   package for /usr, settings in /etc/fetch-publisher/

install(TARGETS fetch-publisher RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/fetch-publisher.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/fetch-publisher.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The settings file holds the database password, hence 0600. Its folder is chosen at install time, not
# here: GNUInstallDirs maps the prefix /usr to /etc only when the prefix is known at configure time, and
# both `cmake --install --prefix` and cpack pick the prefix later. The tool looks in
# <exe dir>/../etc/fetch-publisher and /etc/fetch-publisher, which are exactly the two outcomes below.
set(FETCH_PUBLISHER_SETTINGS_SOURCE ${PROJECT_SOURCE_DIR}/config/${FETCH_PUBLISHER_SETTINGS_NAME})
string(CONFIGURE [[
    if(IS_ABSOLUTE "@CMAKE_INSTALL_SYSCONFDIR@")
        set(fetch_publisher_sysconfdir "@CMAKE_INSTALL_SYSCONFDIR@")
    elseif(CMAKE_INSTALL_PREFIX MATCHES "^/usr/*$")
        set(fetch_publisher_sysconfdir "/etc")
    else()
        set(fetch_publisher_sysconfdir "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_SYSCONFDIR@")
    endif()
    # file(INSTALL) prefixes DESTDIR itself, as the generated rules rely on.
    file(INSTALL DESTINATION "${fetch_publisher_sysconfdir}/fetch-publisher" TYPE FILE
        PERMISSIONS OWNER_READ OWNER_WRITE
        FILES "@FETCH_PUBLISHER_SETTINGS_SOURCE@")
]] FETCH_PUBLISHER_INSTALL_SETTINGS @ONLY)
install(CODE "${FETCH_PUBLISHER_INSTALL_SETTINGS}")

# Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fetch-publisher)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Fetch Publisher team <fetch-publisher@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Publishes fetch-list entries to a game's update database")
set(CPACK_PACKAGE_DESCRIPTION "Desktop tool with which the operator of a game's update server adds\n\
fetch-list entries and sets the version limit in its MySQL/MariaDB database.")
# The settings rule above needs to see the real prefix /usr, not a staging folder: stage through DESTDIR
# (the DEB generator does so anyway; stated here because the rule relies on it).
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Folders created while staging would otherwise follow the umask of whoever runs cpack.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # fetch-publisher_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Declared by hand rather than by dpkg-shlibdeps, which would repeat each Qt library with a looser floor
# and cannot see the MySQL driver at all: Qt loads that plugin at run time. The deb_package test runs
# dpkg-shlibdeps on the binary and fails if a library it needs is missing here or has a lower floor
# (hence 6.4.0: dpkg orders 6.4 below 6.4.0, the floor libqt6core6 asks for).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6 (>= 6.4.0), libqt6network6 (>= 6.4.0), libmariadb3 (>= 1:10.11), libqt6gui6 (>= 6.4.0), \
libqt6core6 (>= 6.4.0), libstdc++6 (>= 12), libgcc-s1 (>= 3.0), libc6 (>= 2.34)")

# dpkg keeps an operator's edited settings (host, password) on upgrade and asks before replacing them.
set(FETCH_PUBLISHER_CONFFILES ${CMAKE_BINARY_DIR}/packaging/conffiles)
file(CONFIGURE OUTPUT ${FETCH_PUBLISHER_CONFFILES}
    CONTENT "/etc/fetch-publisher/${FETCH_PUBLISHER_SETTINGS_NAME}\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${FETCH_PUBLISHER_CONFFILES})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
