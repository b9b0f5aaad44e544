# Install rules and the Debian package.
#
#   cmake --install <build> --prefix /usr/local   settings in /usr/local/etc/fetch-publisher/, mode 0600
#   scripts/package.sh                             the .deb: /usr, settings in /etc/fetch-publisher/

set(FETCH_PUBLISHER_MAINTAINER "Fetch Publisher maintainers <fetch-publisher@example.org>"
    CACHE STRING "Maintainer of the Debian package, who also signs its changelog: Name <address>")
if(NOT FETCH_PUBLISHER_MAINTAINER MATCHES "^[^<>]*[^ <>] <[^@<> ]+@[^<> ]+\\.[^<> ]+>$")
    message(FATAL_ERROR "FETCH_PUBLISHER_MAINTAINER must read 'Name <address@domain>', not '${FETCH_PUBLISHER_MAINTAINER}'")
endif()
# The Debian revision: a package of the same release built again with other packaging gets the next one.
set(FETCH_PUBLISHER_DEBIAN_REVISION 1)
set(FETCH_PUBLISHER_DEBIAN_VERSION ${PROJECT_VERSION}-${FETCH_PUBLISHER_DEBIAN_REVISION})

install(TARGETS fetch-publisher RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/fetch-publisher.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The window asks for its icon by name. Desktops draw the SVG; Qt reads PNG on its own but SVG only
# through a plugin (libqt6svg6), hence the renderings: rsvg-convert -w N -h N fetch-publisher.svg.
install(FILES packaging/fetch-publisher.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
    install(FILES packaging/icons/fetch-publisher-${size}.png RENAME fetch-publisher.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page and the changelog go in compressed as Debian wants them: best compression, no name or
# time in the header. The changelog's newest entry must be this very version, and its date is the page's:
# the page changes with a release, not with each build. The page is made from the same table of commands
# as the parser and --help, so it cannot say other than the program; only its files and environment are
# written by hand (packaging/manual-files.roff).
set(FETCH_PUBLISHER_GENERATED ${CMAKE_BINARY_DIR}/packaging)
file(STRINGS packaging/changelog.Debian.in fetch_publisher_changelog_top LIMIT_COUNT 1)
if(NOT fetch_publisher_changelog_top MATCHES "^fetch-publisher \\(${FETCH_PUBLISHER_DEBIAN_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog.Debian.in: the newest entry is not ${FETCH_PUBLISHER_DEBIAN_VERSION}; "
        "add one for this version")
endif()
file(STRINGS packaging/changelog.Debian.in fetch_publisher_signature REGEX "^ -- " LIMIT_COUNT 1)
if(NOT fetch_publisher_signature MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog.Debian.in: no date in the newest entry")
endif()
set(fetch_publisher_day ${CMAKE_MATCH_1})
set(fetch_publisher_month_name ${CMAKE_MATCH_2})
set(fetch_publisher_year ${CMAKE_MATCH_3})
set(fetch_publisher_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND fetch_publisher_months ${fetch_publisher_month_name} fetch_publisher_month)
math(EXPR fetch_publisher_month "${fetch_publisher_month} + 1")
foreach(part month day)
    if(fetch_publisher_${part} LESS 10)
        set(fetch_publisher_${part} 0${fetch_publisher_${part}})
    endif()
endforeach()
set(FETCH_PUBLISHER_RELEASE_DATE ${fetch_publisher_year}-${fetch_publisher_month}-${fetch_publisher_day})
configure_file(packaging/changelog.Debian.in ${FETCH_PUBLISHER_GENERATED}/changelog.Debian @ONLY)
add_executable(fetch-publisher-manual-page cli/WriteManualPage.cpp)
target_link_libraries(fetch-publisher-manual-page PRIVATE fetch_publisher_cli fetch_publisher_warnings)
add_custom_command(OUTPUT ${FETCH_PUBLISHER_GENERATED}/fetch-publisher.1
    COMMAND fetch-publisher-manual-page ${FETCH_PUBLISHER_GENERATED}/fetch-publisher.1 ${PROJECT_VERSION}
        ${FETCH_PUBLISHER_RELEASE_DATE} ${PROJECT_SOURCE_DIR}/packaging/manual-files.roff
    DEPENDS fetch-publisher-manual-page ${PROJECT_SOURCE_DIR}/packaging/manual-files.roff
        ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in
    VERBATIM)
add_custom_command(OUTPUT ${FETCH_PUBLISHER_GENERATED}/changelog.Debian.gz
    COMMAND gzip -9 -n -c ${FETCH_PUBLISHER_GENERATED}/changelog.Debian > ${FETCH_PUBLISHER_GENERATED}/changelog.Debian.gz
    DEPENDS ${FETCH_PUBLISHER_GENERATED}/changelog.Debian VERBATIM)
add_custom_command(OUTPUT ${FETCH_PUBLISHER_GENERATED}/fetch-publisher.1.gz
    COMMAND gzip -9 -n -c ${FETCH_PUBLISHER_GENERATED}/fetch-publisher.1 > ${FETCH_PUBLISHER_GENERATED}/fetch-publisher.1.gz
    DEPENDS ${FETCH_PUBLISHER_GENERATED}/fetch-publisher.1 VERBATIM)
# The bash completion is made from the same table of commands as the parser and --help.
add_executable(fetch-publisher-bash-completion cli/WriteBashCompletion.cpp)
target_link_libraries(fetch-publisher-bash-completion PRIVATE fetch_publisher_cli fetch_publisher_warnings)
add_custom_command(OUTPUT ${FETCH_PUBLISHER_GENERATED}/fetch-publisher.bash-completion
    COMMAND fetch-publisher-bash-completion ${FETCH_PUBLISHER_GENERATED}/fetch-publisher.bash-completion
    DEPENDS fetch-publisher-bash-completion VERBATIM)
add_custom_target(fetch-publisher-docs ALL
    DEPENDS ${FETCH_PUBLISHER_GENERATED}/changelog.Debian.gz ${FETCH_PUBLISHER_GENERATED}/fetch-publisher.1.gz
        ${FETCH_PUBLISHER_GENERATED}/fetch-publisher.bash-completion)
install(FILES ${FETCH_PUBLISHER_GENERATED}/fetch-publisher.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${FETCH_PUBLISHER_GENERATED}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README and its pages, laid out as in the sources so that their links hold: README.md beside docs/.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB fetch_publisher_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${fetch_publisher_pages} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# Where bash-completion looks for a command's completion when it is first asked for.
install(FILES ${FETCH_PUBLISHER_GENERATED}/fetch-publisher.bash-completion RENAME fetch-publisher
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES packaging/lintian-overrides RENAME fetch-publisher DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)

# The settings file holds the database password, hence 0600 owned by whoever installs; the package's
# postinst then opens it to the fetch-publisher group. Its folder is chosen at install time, not here:
# GNUInstallDirs maps the prefix /usr to /etc only when the prefix is known at configure time, and both
# `cmake --install --prefix` and cpack pick the prefix later. The tool looks in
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
set(CPACK_PACKAGE_CONTACT "${FETCH_PUBLISHER_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "publish fetch-list entries to a game's update database")
set(CPACK_PACKAGE_DESCRIPTION "Desktop tool with which the operator of a game's update server adds\n\
fetch-list entries and sets the version limit in its MySQL/MariaDB database.\n\
Operators read the settings through the fetch-publisher group.")
# The settings rule above needs to see the real prefix /usr, not a staging folder: stage through DESTDIR
# (the DEB generator does so anyway; stated here because the rule relies on it).
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Folders created while staging would otherwise follow the umask of whoever runs cpack.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # fetch-publisher_<version>-<revision>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_RELEASE ${FETCH_PUBLISHER_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the libraries the binary and its modules link (QtKeychain, Qt Network, libcurl among
# them). Named here is what it cannot see: Connector/C, which the tool loads when it first asks it anything
# (store/ConnectorLibrary.cpp; the floor dpkg-shlibdeps gave while the binary linked it), the platform plugin
# Qt loads to open the window (libqt6gui6 only recommends it), the fallback font without which captions clip,
# Qt's Spanish translations, the hicolor theme's index without which Qt finds no icon by name in its folders,
# addgroup for the postinst, and libsecret, which QtKeychain loads at run time to reach the desktop's keyring
# (libqt6keychain1 does not depend on it: without it every keyring question fails with "Unknown error").
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libmariadb3 (>= 3.0.0), qt6-qpa-plugins, fonts-dejavu-extra, qt6-translations-l10n, hicolor-icon-theme, adduser, libsecret-1-0")

# dpkg keeps an operator's edited settings (host, password) on upgrade and asks before replacing them.
file(CONFIGURE OUTPUT ${FETCH_PUBLISHER_GENERATED}/conffiles
    CONTENT "/etc/fetch-publisher/${FETCH_PUBLISHER_SETTINGS_NAME}\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${FETCH_PUBLISHER_GENERATED}/conffiles ${PROJECT_SOURCE_DIR}/packaging/postinst ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
