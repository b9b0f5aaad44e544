#!/usr/bin/env bash
# Cross-builds the tool for 64-bit Windows on Debian 12, packs it, and runs it under Wine.
#
#   scripts/windows.sh [CMAKE_ARG...]     the tool in build-windows/, then its zip and its installer; the
#                                         arguments (-D...) go to the tool's configure step
#   scripts/windows.sh --toolchain        only Qt, Connector/C, QtKeychain and libcurl for Windows, into the
#                                         cache
#   scripts/windows.sh --check-toolchain  a small program built against the cached Qt and Connector/C, run
#                                         under Wine: proves the cache and Wine before the tool is involved
#   scripts/windows.sh --package          the zip and the installer from what build-windows/ holds
#   scripts/windows.sh --run [ARG...]     build-windows/fetch-publisher.exe under Wine, with ARGs; a window
#                                         needs an X display (xvfb-run -a scripts/windows.sh --run ...)
#   scripts/windows.sh --wine EXE [ARG...]
#                                         a program of the build under Wine, in the tests' own Wine prefix
#                                         (Qt's Windows platform, on the X display given): CTest's emulator
#                                         for the cross-built tests
#   scripts/windows.sh --test [CMAKE_ARG...]
#                                         builds as above with the tests, runs them under Wine through
#                                         CTest (the servers they need run here), then runs the command
#                                         line under Wine against a private MariaDB on loopback
#                                         (scripts/mariadb-server.sh), then opens the window on a virtual
#                                         display (Xvfb), reads, publishes, and saves its picture as
#                                         build-windows/window-under-wine.png
#
# Qt (qtbase), Connector/C, QtKeychain and libcurl are built from Debian's own source packages, once, into
# ${XDG_CACHE_HOME:-~/.cache}/fetch-publisher/windows/, one folder per source version and build
# configuration; later runs build only the tool. The sources are fetched with a deb-src entry of the
# script's own: the machine's apt set-up is left alone. Those builds run at low priority; qtbase alone
# takes more than an hour on two cores.
#
# Environment: BUILD_DIR (default build-windows), FETCH_PUBLISHER_WINDOWS_CACHE (the cache folder), JOBS
# (parallel jobs of the cached builds, default 2).
# Exit codes: 0 done, 1 failed, 2 wrong usage or not available yet.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build-windows}
cache=${FETCH_PUBLISHER_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fetch-publisher/windows}
jobs=${JOBS:-2}
toolchain_file=$root/cmake/mingw-w64-x86_64.cmake

# The Debian source packages built. Qt's must be the version of the host's Qt (qt6-base-dev), whose moc,
# rcc and uic the cross build uses. Another version is taken only when this one cannot be fetched.
qt_source=qt6-base
qt_wanted=6.4.2+dfsg-10
mariadb_source=mariadb
mariadb_wanted=1:10.11.18-0+deb12u1
qtkeychain_source=qtkeychain
qtkeychain_wanted=0.13.2-5
curl_source=curl
curl_wanted=7.88.1-10+deb12u15

wine_loader=/usr/lib/wine/wine64
wine_server=/usr/lib/wine/wineserver
mingw_runtime_dirs=(/usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)

say() { echo "windows.sh: $*" >&2; }
die() { say "$*"; exit 1; }

timed() { # timed LABEL COMMAND...: runs it, then reports its wall and CPU time (its children's included)
    local label=$1 TIMEFORMAT
    shift
    TIMEFORMAT="windows.sh: $label took %0Rs wall, %0Us user + %0Ss system CPU"
    time "$@"
}

install_dependencies() {
    # The cross compilers (posix threads), Wine's 64-bit loader, NSIS, Ninja, Xvfb for a window under
    # Wine, zip, dpkg-dev for dpkg-source, the host Qt whose tools the cross build runs, Qt's Spanish
    # translations, Python for the icon, and Connector/C's development files for its version check below.
    # For --test: the private server, xdotool to press the window's keys, xwd to take its picture, and
    # Wine's own Tahoma, so that text is measured and drawn in the font Windows has.
    "$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 nsis \
        ninja-build xvfb zip dpkg-dev qt6-base-dev qt6-base-dev-tools qt6-translations-l10n python3 \
        mariadb-server-core mariadb-client xdotool x11-apps imagemagick fonts-wine
}

# --- Debian sources -------------------------------------------------------------------------------------

apt_dir=$cache/apt
apt_options=()

prepare_apt() {
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    # The machine's own deb entries name the same archive and key; only deb-src lines are added, here.
    cat >"$apt_dir/sources.list.d/bookworm-sources.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt_options=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt_dir/sources.list.d"
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
        -o APT::Sandbox::User="$(id -un)")
    # Lists younger than a day are used as they are.
    if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 -print -quit)" ]; then
        apt-get "${apt_options[@]}" -qq update
    fi
}

fetch_source() { # fetch_source PACKAGE WANTED_VERSION: downloads into $cache/sources; prints the version
    local package=$1 wanted=$2 version
    mkdir -p "$cache/sources"
    [ ${#apt_options[@]} -gt 0 ] || prepare_apt
    # The wanted version first, then what the lists offer, newest first: a mirror may lack one of them.
    for version in "$wanted" $(apt-cache "${apt_options[@]}" showsrc "$package" |
        sed -n 's/^Version: //p' | sort -r -V | grep -vxF "$wanted"); do
        if (cd "$cache/sources" && apt-get "${apt_options[@]}" -qq source --download-only "$package=$version" >&2); then
            [ "$version" = "$wanted" ] || say "$package $wanted could not be fetched; using $version"
            echo "$version"
            return 0
        fi
    done
    die "no version of the source package $package could be fetched"
}

upstream_of() { # upstream_of DEBIAN_VERSION: without epoch and Debian revision
    local version=${1#*:}
    echo "${version%-*}"
}

# --- The cached builds ------------------------------------------------------------------------------------

# A cached build is complete when its stamp, .complete, is there; an interrupted one is built again. Its
# folder is named by the source's version and a key: a change of options, toolchain file or compiler
# makes a new one.
configuration_key() { # configuration_key TEXT...: short hash of the build's options, toolchain and compiler
    {
        printf '%s\n' "$@"
        cat "$toolchain_file"
        x86_64-w64-mingw32-g++-posix --version | head -n 1
    } | sha256sum | cut -c1-10
}

found_in_cache() { # found_in_cache PREFIX KEY: the newest complete build of that key, if any
    local dir
    dir=$(find "$cache" -mindepth 1 -maxdepth 1 -type d -name "$1-*-$2" -exec test -f '{}/.complete' ';' -print |
        sort -V | tail -n 1)
    [ -n "$dir" ] && echo "$dir"
}

# The toolchain file the cached builds were made with travels with them: Qt's installed CMake files
# name it, and must not point into a work tree that may be gone.
cached_toolchain_file() { # cached_toolchain_file KEY: prints its path
    local copy=$cache/toolchain/mingw-w64-x86_64-$1.cmake
    mkdir -p "$cache/toolchain"
    [ -f "$copy" ] || cp "$toolchain_file" "$copy"
    echo "$copy"
}

connector_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DWITH_SSL=SCHANNEL
    # Built into the library: the logins the tool allows, and MySQL 8's default ones.
    -DCLIENT_PLUGIN_CLIENT_ED25519=STATIC
    -DCLIENT_PLUGIN_CACHING_SHA2_PASSWORD=STATIC
    -DCLIENT_PLUGIN_SHA256_PASSWORD=STATIC
    # Loadable plugins the tool never loads are not built.
    -DCLIENT_PLUGIN_DIALOG=OFF
    -DCLIENT_PLUGIN_MYSQL_CLEAR_PASSWORD=OFF
    -DCLIENT_PLUGIN_AUTH_GSSAPI_CLIENT=OFF
    -DCLIENT_PLUGIN_REMOTE_IO=OFF
    -DWITH_CURL=OFF
    -DWITH_UNIT_TESTS=OFF
)

build_connector() { # sets connector_dir
    local key version src work
    key=$(configuration_key "$mariadb_wanted" "${connector_options[@]}")
    if connector_dir=$(found_in_cache mariadb-connector-c "$key"); then
        write_connector_pkgconfig "$connector_dir"
        say "Connector/C: $connector_dir"
        return 0
    fi
    version=$(fetch_source "$mariadb_source" "$mariadb_wanted")
    connector_dir=$cache/mariadb-connector-c-$(upstream_of "$version")-$key
    src=$cache/src/mariadb-$(upstream_of "$version")
    work=$cache/build/mariadb-connector-c-$key
    if [ ! -f "$src/.extracted" ]; then
        # Connector/C is the libmariadb/ folder of the server's sources; Debian's patches do not touch it.
        rm -rf "$src"
        mkdir -p "$src"
        tar -xzf "$cache/sources/mariadb_$(upstream_of "$version").orig.tar.gz" -C "$src" --strip-components=1 \
            --wildcards '*/libmariadb/*'
        touch "$src/.extracted"
    fi
    rm -rf "$connector_dir"
    mkdir -p "$cache/build"
    timed "Connector/C's build" nice -n 15 bash -c '
        cmake -S "$1/libmariadb" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$3" -DCMAKE_INSTALL_PREFIX="$4" \
            "${@:6}" >"$2.configure.log" || { cat "$2.configure.log" >&2; exit 1; }
        cmake --build "$2" -j "$5" && cmake --install "$2" >/dev/null' _ \
        "$src" "$work" "$(cached_toolchain_file "$key")" "$connector_dir" "$jobs" "${connector_options[@]}"
    write_connector_pkgconfig "$connector_dir"
    touch "$connector_dir/.complete"
    rm -rf "$work" "$work.configure.log" "$src"
    say "Connector/C: $connector_dir"
}

# The .pc file store/CMakeLists.txt looks for: Connector/C writes none for Windows. Its import library is
# liblibmariadb.dll.a, hence -llibmariadb.
write_connector_pkgconfig() {
    local dir=$1 version
    version=$(sed -n 's/^#define MARIADB_PACKAGE_VERSION "\(.*\)"$/\1/p' "$dir/include/mariadb/mariadb_version.h")
    mkdir -p "$dir/lib/pkgconfig"
    cat >"$dir/lib/pkgconfig/libmariadb.pc" <<EOF
prefix=$dir
includedir=\${prefix}/include/mariadb
libdir=\${prefix}/lib/mariadb

Name: libmariadb
Description: MariaDB Connector/C for 64-bit Windows
Version: $version
Cflags: -I\${includedir}
Libs: -L\${libdir} -llibmariadb
EOF
}

qt_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    # The host's Qt runs moc, rcc, uic and the other build tools.
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    # Core, Gui, Widgets, Network and Test; the rest of qtbase is not built.
    -DFEATURE_dbus=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_printsupport=OFF
    # TLS through Windows' own Schannel.
    -DFEATURE_schannel=ON
    -DFEATURE_openssl=OFF
    # Debian's source lacks the Wintab header that tablet events need; and in this Qt release the Windows
    # platform plugin does not compile without OpenGL, so OpenGL stays on.
    -DFEATURE_tabletevent=OFF
    -DFEATURE_opengl=ON
)

build_qt() { # sets qt_dir
    local key version src work
    key=$(configuration_key "$qt_wanted" "${qt_options[@]}")
    if qt_dir=$(found_in_cache qt "$key"); then
        say "Qt: $qt_dir"
        return 0
    fi
    version=$(fetch_source "$qt_source" "$qt_wanted")
    [ "$(upstream_of "$version")" = "$(upstream_of "$(dpkg-query -W -f='${source:Version}' qt6-base-dev)")" ] ||
        die "$qt_source $version differs from the host's Qt (qt6-base-dev); they must be one release"
    qt_dir=$cache/qt-$version-$key
    src=$cache/src/qt6-base-$version
    work=$cache/build/qt-$key
    if [ ! -f "$src/.extracted" ]; then
        rm -rf "$src"
        mkdir -p "$cache/src"
        dpkg-source --no-check -x "$cache/sources/${qt_source}_${version#*:}.dsc" "$src" >/dev/null
        rm -f "$cache/src/${qt_source}_"* # the copy of the original tarball dpkg-source leaves beside it
        touch "$src/.extracted"
    fi
    rm -rf "$qt_dir"
    mkdir -p "$cache/build"
    # Kept after a failure: the next run goes on where this one stopped.
    timed "Qt's build" nice -n 15 bash -c '
        if [ ! -f "$2/build.ninja" ]; then
            cmake -S "$1" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$3" -DCMAKE_INSTALL_PREFIX="$4" "${@:6}" \
                >"$2.configure.log" || { cat "$2.configure.log" >&2; exit 1; }
        fi
        cmake --build "$2" -j "$5" && cmake --install "$2" >/dev/null' _ \
        "$src" "$work" "$(cached_toolchain_file "$key")" "$qt_dir" "$jobs" "${qt_options[@]}"
    touch "$qt_dir/.complete"
    rm -rf "$work" "$work.configure.log" "$src"
    say "Qt: $qt_dir"
}

qtkeychain_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_WITH_QT6=ON
    # A DLL of its own, shipped beside Qt's.
    -DQTKEYCHAIN_STATIC=OFF
    # Windows' Credential Manager (CredWriteW, CredReadW), not a file of its own encrypted with DPAPI.
    -DUSE_CREDENTIAL_STORE=ON
    # Its own texts are not shown by the tool, and the cross-built Qt has no Linguist tools.
    -DBUILD_TRANSLATIONS=OFF
    -DBUILD_TEST_APPLICATION=OFF
)

# QtKeychain against the cached Qt: needs build_qt first. Sets qtkeychain_dir.
build_qtkeychain() {
    local key version src work
    key=$(configuration_key "$qtkeychain_wanted" "${qtkeychain_options[@]}" "$qt_dir")
    if qtkeychain_dir=$(found_in_cache qtkeychain "$key"); then
        say "QtKeychain: $qtkeychain_dir"
        return 0
    fi
    version=$(fetch_source "$qtkeychain_source" "$qtkeychain_wanted")
    qtkeychain_dir=$cache/qtkeychain-$(upstream_of "$version")-$key
    src=$cache/src/qtkeychain-$version
    work=$cache/build/qtkeychain-$key
    rm -rf "$src"
    mkdir -p "$cache/src"
    # Debian's patches applied, as for Qt.
    dpkg-source --no-check -x "$cache/sources/${qtkeychain_source}_${version#*:}.dsc" "$src" >/dev/null
    rm -f "$cache/src/${qtkeychain_source}_"*
    rm -rf "$qtkeychain_dir" "$work"
    mkdir -p "$cache/build"
    timed "QtKeychain's build" nice -n 15 bash -c '
        cmake -S "$1" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$3/lib/cmake/Qt6/qt.toolchain.cmake" \
            -DQT_CHAINLOAD_TOOLCHAIN_FILE="$4" -DCMAKE_INSTALL_PREFIX="$5" "${@:7}" >"$2.configure.log" ||
            { cat "$2.configure.log" >&2; exit 1; }
        cmake --build "$2" -j "$6" && cmake --install "$2" >/dev/null' _ \
        "$src" "$work" "$qt_dir" "$(cached_toolchain_file "$key")" "$qtkeychain_dir" "$jobs" "${qtkeychain_options[@]}"
    [ -n "$(find "$qtkeychain_dir" -iname '*qt6keychain*.dll' -print -quit)" ] ||
        die "QtKeychain's build made no DLL in $qtkeychain_dir"
    touch "$qtkeychain_dir/.complete"
    rm -rf "$work" "$work.configure.log" "$src"
    say "QtKeychain: $qtkeychain_dir"
}

curl_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    # The library alone: the download check's HEADs, over http and https.
    -DBUILD_CURL_EXE=OFF
    -DBUILD_TESTING=OFF
    -DENABLE_MANUAL=OFF
    -DHTTP_ONLY=ON
    # TLS through Windows' own Schannel, verified against Windows' authorities or the download_ca_file given.
    -DCURL_USE_SCHANNEL=ON
    -DCURL_USE_OPENSSL=OFF
    -DCURL_CA_BUNDLE=none
    -DCURL_CA_PATH=none
    # File names (download_ca_file) in UTF-8, opened through Windows' wide-character calls.
    -DENABLE_UNICODE=ON
    # Nothing the check uses: no compression (it asks for none), HTTP/2, IDN, SSH or LDAP.
    -DCURL_ZLIB=OFF
    -DCURL_BROTLI=OFF
    -DCURL_ZSTD=OFF
    -DUSE_NGHTTP2=OFF
    -DUSE_LIBIDN2=OFF
    -DCURL_USE_LIBSSH2=OFF
    -DCURL_DISABLE_LDAP=ON
    -DCURL_DISABLE_LDAPS=ON
)

# libcurl from Debian's curl source, Debian's patches applied, as for QtKeychain. Sets curl_dir.
build_curl() {
    local key version src work
    key=$(configuration_key "$curl_wanted" "${curl_options[@]}")
    if curl_dir=$(found_in_cache curl "$key"); then
        say "libcurl: $curl_dir"
        return 0
    fi
    version=$(fetch_source "$curl_source" "$curl_wanted")
    curl_dir=$cache/curl-$(upstream_of "$version")-$key
    src=$cache/src/curl-$version
    work=$cache/build/curl-$key
    rm -rf "$src"
    mkdir -p "$cache/src"
    dpkg-source --no-check -x "$cache/sources/${curl_source}_${version#*:}.dsc" "$src" >/dev/null
    rm -f "$cache/src/${curl_source}_"*
    rm -rf "$curl_dir" "$work"
    mkdir -p "$cache/build"
    timed "libcurl's build" nice -n 15 bash -c '
        cmake -S "$1" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$3" -DCMAKE_INSTALL_PREFIX="$4" "${@:6}" \
            >"$2.configure.log" || { cat "$2.configure.log" >&2; exit 1; }
        cmake --build "$2" -j "$5" && cmake --install "$2" >/dev/null' _ \
        "$src" "$work" "$(cached_toolchain_file "$key")" "$curl_dir" "$jobs" "${curl_options[@]}"
    [ -n "$(find "$curl_dir/bin" -iname '*curl*.dll' -print -quit 2>/dev/null)" ] ||
        die "libcurl's build made no DLL in $curl_dir/bin"
    touch "$curl_dir/.complete"
    rm -rf "$work" "$work.configure.log" "$src"
    say "libcurl: $curl_dir"
}

build_toolchain() {
    mkdir -p "$cache"
    # One run at a time builds into the cache.
    exec 9>"$cache/.lock"
    flock 9
    build_connector
    build_qt
    build_qtkeychain
    build_curl
    flock -u 9
    say "cache: $(du -sh "$cache" | cut -f1)"
}

# Configures a project for Windows with the cached Qt, Connector/C, QtKeychain and libcurl.
configure_for_windows() { # configure_for_windows SOURCE BUILD CMAKE_ARG...
    local source=$1 binary=$2
    shift 2
    PKG_CONFIG_LIBDIR=$connector_dir/lib/pkgconfig PKG_CONFIG_PATH='' \
        cmake -S "$source" -B "$binary" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$qt_dir/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain_file" \
        -DCMAKE_FIND_ROOT_PATH="$connector_dir;$curl_dir" \
        -DQt6Keychain_DIR="$qtkeychain_dir/lib/cmake/Qt6Keychain" "$@"
}

build_tool() { # build_tool TESTS CMAKE_ARG...: TESTS is ON or OFF
    local tests=$1 folder
    shift
    # CTest runs each test program through the emulator, this script under Wine.
    configure_for_windows "$root" "$build" -DCMAKE_BUILD_TYPE=Release -DFETCH_PUBLISHER_TESTS="$tests" \
        -DFETCH_PUBLISHER_BENCH=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/windows.sh;--wine" "$@"
    # Run from the build folder under Wine, a program finds Qt's plugins beside Qt's DLLs, and Qt's
    # Spanish translations in the host's folder (Wine's drive Z: is /).
    for folder in "$build" "$build/tests" "$build/tests/fuzz"; do
        [ -d "$folder" ] || continue
        printf '[Paths]\nPrefix = Z:%s\nTranslations = Z:%s\n' "$qt_dir" /usr/share/qt6/translations >"$folder/qt.conf"
    done
    timed "the $([ "$tests" = ON ] && echo "tool's and its tests'" || echo "tool's") build" \
        nice -n 10 cmake --build "$build" -j "$jobs"
}

# The cross-built tests under Wine, one at a time: the fixtures start the servers they need here.
run_unit_tests() {
    (use_tests_wineprefix)
    timed "the tests under Wine" xvfb-run -a -s '-screen 0 1024x768x24' \
        ctest --test-dir "$build" --output-on-failure --timeout 600 || die "the tests under Wine failed"
}

# --- Wine ---------------------------------------------------------------------------------------------------

export WINEPREFIX=$cache/wineprefix WINEARCH=win64 WINEDEBUG=-all

wine_path() { # wine_path UNIX_PATH: the same folder as Wine names it (drive Z: is /)
    local path=$1
    echo "Z:${path//\//\\}"
}

ensure_wineprefix() {
    [ -x "$wine_loader" ] || die "$wine_loader is missing: install the package wine64"
    [ -f "$WINEPREFIX/system.reg" ] && return 0
    mkdir -p "$(dirname "$WINEPREFIX")"
    # Without Mono and Gecko, which Wine would offer to download in a dialog. Wine's own processes are
    # not this script's children: only the wall time tells.
    local start=$SECONDS
    WINEDLLOVERRIDES='mscoree,mshtml=' "$wine_loader" wineboot --init >/dev/null 2>&1 || true
    "$wine_server" --wait
    say "the Wine prefix took $((SECONDS - start))s"
    [ -f "$WINEPREFIX/system.reg" ] || die "Wine made no prefix in $WINEPREFIX"
}

# The cross-built tests run in a prefix of their own, set up by the registry values below. The prefix keeps
# a copy of them: a prefix made by an older script gets the values it lacks on its next use.
tests_prefix_settings=(
    # Wine hands Unix variables named QT_* to Windows programs only renamed (WINE_HOST_QT_*), so
    # QT_QPA_PLATFORM=offscreen never reaches them: they use the Windows platform, on a virtual display, and
    # measure text as Windows does. The one variable they need lives in the prefix instead: Qt Test's report
    # on standard output rather than on the debugger's channel.
    'HKCU\Environment' QT_FORCE_STDERR_LOGGING 1
    # No window manager runs on that display. A window Wine leaves to one is waited for, 2 s at each close,
    # for a manager that never answers; Wine places, sizes and maximizes the windows it keeps to itself.
    'HKCU\Software\Wine\X11 Driver' Managed N
)

use_tests_wineprefix() {
    export WINEPREFIX=$cache/wineprefix-tests
    local applied=$WINEPREFIX/fetch-publisher-settings at
    [ "$(cat "$applied" 2>/dev/null)" = "$(printf '%s\n' "${tests_prefix_settings[@]}")" ] && return 0
    ensure_wineprefix
    for ((at = 0; at < ${#tests_prefix_settings[@]}; at += 3)); do
        "$wine_loader" reg add "${tests_prefix_settings[at]}" /v "${tests_prefix_settings[at + 1]}" \
            /d "${tests_prefix_settings[at + 2]}" /f >/dev/null
    done
    "$wine_server" -w
    printf '%s\n' "${tests_prefix_settings[@]}" >"$applied"
    rm -f "$WINEPREFIX/fetch-publisher-environment" # the older script's mark
}

run_in_wine() { # run_in_wine EXE [ARG...]: its exit code; the DLLs are found in the cached builds' and mingw's folders
    local dirs=() dir winepath=''
    ensure_wineprefix
    [ -n "${qt_dir:-}" ] && dirs+=("$qt_dir/bin")
    [ -n "${connector_dir:-}" ] && dirs+=("$connector_dir/lib/mariadb")
    [ -n "${qtkeychain_dir:-}" ] && dirs+=("$qtkeychain_dir/bin")
    [ -n "${curl_dir:-}" ] && dirs+=("$curl_dir/bin")
    for dir in "${dirs[@]}" "${mingw_runtime_dirs[@]}"; do
        winepath+="${winepath:+;}$(wine_path "$dir")"
    done
    WINEPATH="$winepath${WINEPATH:+;$WINEPATH}" "$wine_loader" "$@"
}

# --- Packages -----------------------------------------------------------------------------------------------

project_version() {
    sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt"
}

imported_dlls() { # imported_dlls FILE...: the DLL names they import, lower case
    x86_64-w64-mingw32-objdump -p "$@" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u
}

find_dll() { # find_dll NAME: its path in the cached builds' or mingw's folders; nothing for a system DLL
    local dir file
    for dir in "$qt_dir/bin" "$connector_dir/lib/mariadb" "$qtkeychain_dir/bin" "$curl_dir/bin" "${mingw_runtime_dirs[@]}"; do
        file=$(find "$dir" -maxdepth 1 -iname "$1" -print -quit)
        [ -n "$file" ] && { echo "$file"; return 0; }
    done
    return 0
}

stage() { # stage FOLDER: the program as the zip and the installer hold it
    local stage=$1 name file added=1 plugin binaries
    rm -rf "$stage"
    mkdir -p "$stage/platforms" "$stage/styles" "$stage/tls" "$stage/translations"
    cp "$build/fetch-publisher.exe" "$build/fetch-publisher.ico" "$stage/"
    # The tool's modules, which it loads from beside itself when it first needs them (platform/Module.h): the
    # DLLs they import are gathered below as the program's are.
    cp "$build"/fetch-publisher-*.dll "$stage/"
    cp "$root/config/fetch-publisher.conf" "$stage/"
    for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll tls/qschannelbackend.dll; do
        cp "$qt_dir/plugins/$plugin" "$stage/$plugin"
    done
    cp /usr/share/qt6/translations/qtbase_es.qm "$stage/translations/"
    # Qt looks for its plugins and translations beside the program, not in the folders it was built for.
    printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$stage/qt.conf"
    # Every DLL the program and its plugins import, and what those import in turn, that is not Windows' own.
    while [ "$added" -gt 0 ]; do
        added=0
        mapfile -t binaries < <(find "$stage" -iname '*.exe' -o -iname '*.dll')
        for name in $(imported_dlls "${binaries[@]}"); do
            [ -z "$(find "$stage" -maxdepth 1 -iname "$name" -print -quit)" ] || continue
            file=$(find_dll "$name")
            [ -n "$file" ] || continue
            cp "$file" "$stage/"
            added=$((added + 1))
        done
    done
    # The keyring's and the download check's libraries are imported by their modules: found above, or the
    # stage is not the program.
    [ -n "$(find "$stage" -maxdepth 1 -iname '*qt6keychain*.dll' -print -quit)" ] ||
        die "the stage lacks QtKeychain's DLL"
    [ -n "$(find "$stage" -maxdepth 1 -iname '*curl*.dll' -print -quit)" ] || die "the stage lacks libcurl's DLL"
    # Symbols and debugging information are not shipped: mingw's libstdc++ alone carries 20 MB of them.
    find "$stage" \( -iname '*.exe' -o -iname '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded '{}' +
}

installer_files() { # installer_files STAGE: the NSIS macros that install and remove its files
    local stage=$1 dir file
    echo '!macro InstallFiles'
    while read -r dir; do
        echo "    SetOutPath \"\$INSTDIR${dir:+\\$dir}\""
        find "$stage/$dir" -maxdepth 1 -type f ! -name fetch-publisher.conf -printf '    File "%p"\n' | sort
    done < <(cd "$stage" && find . -type d -printf '%P\n' | sort)
    echo '    SetOutPath "$INSTDIR"'
    echo '!macroend'
    echo '!macro UninstallFiles'
    (cd "$stage" && find . -type f ! -name fetch-publisher.conf -printf '%P\n' | sort) | while read -r file; do
        echo "    Delete \"\$INSTDIR\\${file//\//\\}\""
    done
    (cd "$stage" && find . -mindepth 1 -type d -printf '%P\n' | sort -r) | while read -r dir; do
        echo "    RMDir \"\$INSTDIR\\${dir//\//\\}\""
    done
    echo '!macroend'
}

package() {
    local version stage_name zip installer
    [ -f "$build/fetch-publisher.exe" ] || die "$build/fetch-publisher.exe is not built"
    version=$(project_version)
    stage_name=fetch-publisher-$version-win64
    stage "$build/$stage_name"
    zip=$build/$stage_name.zip
    rm -f "$zip"
    (cd "$build" && zip -q -9 -r "$zip" "$stage_name")
    installer=$build/fetch-publisher-$version-win64-setup.exe
    installer_files "$build/$stage_name" >"$build/installer-files.nsh"
    makensis -V2 -DVERSION="$version" -DSTAGE="$build/$stage_name" -DFILES="$build/installer-files.nsh" \
        -DOUTFILE="$installer" \
        "$root/packaging/windows/installer.nsi" >&2
    say "zip: $zip ($(du -h "$zip" | cut -f1))"
    say "installer: $installer ($(du -h "$installer" | cut -f1))"
}

# --- The toolchain check ------------------------------------------------------------------------------------

check_toolchain() {
    local binary=$cache/toolchain-check output
    { configure_for_windows "$root/tests/windows-toolchain" "$binary" -DCMAKE_BUILD_TYPE=Release &&
        cmake --build "$binary" -j "$(nproc)"; } >"$binary.log" 2>&1 || { cat "$binary.log" >&2; exit 1; }
    output=$(run_in_wine "$binary/toolchain-check.exe" | tr -d '\r')
    echo "$output"
    grep -qx "Qt $(upstream_of "$qt_wanted" | sed 's/+.*//')" <<<"$output" || die "the program ran, but not with Qt 6"
}

# --- Under Wine: the command line, then the window ----------------------------------------------------------

failures=0
pass() { say "ok: $*"; }
fail() { say "FAILED: $*"; failures=$((failures + 1)); }

# tool EXPECTED_EXIT NAME ARG...: runs the program under Wine in $work with the test's settings file; its
# output in $work/NAME.out and .err (line ends as written). A wrong exit code is a failure.
tool() {
    local expected=$1 name=$2 status=0
    shift 2
    (cd "$work" && run_in_wine "$build/fetch-publisher.exe" --config "$(wine_path "$work/fetch-publisher.conf")" \
        "$@" >"$work/$name.out" 2>"$work/$name.err") || status=$?
    if [ "$status" = "$expected" ]; then
        pass "$name: exit code $status"
    else
        fail "$name: exit code $status, expected $expected; its messages:"
        sed 's/^/    /' "$work/$name.err" >&2
    fi
}

# expect NAME WHAT COMMAND...: the check COMMAND must succeed.
expect() {
    local name=$1 what=$2
    shift 2
    if "$@"; then pass "$name: $what"; else fail "$name: $what"; fi
}

# What the server holds, read by the administrator through the socket, as the mariadb client's batch mode
# writes it (the same escapes as show's tsv).
server_rows() {
    mariadb --no-defaults --protocol=socket --socket="$work/server/mysqld.sock" -uroot -B vkrs \
        -e 'SELECT * FROM velkarisfile ORDER BY ApplicationId, FileVersion, RemoteFile'
}
server_limit() {
    mariadb --no-defaults --protocol=socket --socket="$work/server/mysqld.sock" -uroot -B -N vkrs \
        -e 'SELECT VersionLimit FROM velkarisver WHERE ApplicationId = 701'
}

json_check() { # json_check FILE PYTHON_EXPRESSION: the expression over the parsed document d is true
    python3 -c 'import json, sys; d = json.load(open(sys.argv[1], encoding="utf-8")); sys.exit(0 if eval(sys.argv[2]) else 1)' "$1" "$2"
}

test_command_line() {
    local port before
    port=$("$root/scripts/mariadb-server.sh" fresh "$work/server" --demo)
    # The shipped settings, pointed at this server; readable by its owner only, as the installer leaves it.
    sed "s/^port=.*/port=$port/" "$root/config/fetch-publisher.conf" >"$work/fetch-publisher.conf"
    chmod 600 "$work/fetch-publisher.conf"
    # The journal and the records of publishes in flight go under %LOCALAPPDATA%, which Wine sets to the
    # prefix's own folder whatever the environment says. The prefix is this script's: start it empty.
    state_folder="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Fetch Publisher"
    rm -rf "$state_folder"

    tool 0 version --version
    expect version "names the project's version" grep -q "$(project_version)" "$work/version.out"

    tool 0 show-table show --format table
    expect show-table "lists every entry" grep -q 'graphics_1203.xfs' "$work/show-table.out"
    expect show-table "the limit on standard error" grep -q '^VersionLimit: 1204' "$work/show-table.err"
    tool 0 show-tsv show --format tsv
    # Sorted the same way as the server's copy: the tool lists in the server's order, not a sorted one.
    expect show-tsv "byte for byte the mariadb client's batch output, .\\\\Avatar.xfs included" \
        cmp -s <(server_rows) <({ head -n 1 "$work/show-tsv.out"; tail -n +2 "$work/show-tsv.out" | sort -t$'\t' -k1,1n -k5,5n -k4,4; })
    tool 0 show-json show --format json
    expect show-json "the limit and the four entries as the server holds them" json_check "$work/show-json.out" \
        'd["version_limit"] == 1204 and len(d["entries"]) == 4 and {"ApplicationId": 701, "Verb": "R", "LocalFileOrDir": ".\\Avatar.xfs", "RemoteFile": "avatar_1202.xfs", "FileVersion": 1202, "FileSize": 10485760} in d["entries"]'
    tool 2 show-bad-format show --format xml
    expect show-bad-format "says which formats there are" grep -q 'table' "$work/show-bad-format.err"

    test_verify

    # A name the ANSI code page cannot hold: it must arrive whole from the command line and leave as UTF-8.
    local file="$work/Gráficos_ñandú_1205.xfs"
    head -c 123457 /dev/zero >"$file"
    before=$(server_rows)
    tool 0 dry-run publish --target graphics --file "$(wine_path "$file")" --version 1205 --limit 1205 --dry-run
    expect dry-run "shows the entry it would add" grep -qF "Gráficos_ñandú_1205.xfs" "$work/dry-run.out"
    expect dry-run "shows the limit's change" grep -qF 'VersionLimit: 1204 -> 1205' "$work/dry-run.out" "$work/dry-run.err"
    expect dry-run "wrote nothing" test "$(server_rows)" = "$before" -a "$(server_limit)" = 1204

    FETCH_PUBLISHER_PASSWORD=not-the-password tool 1 wrong-password \
        publish --target graphics --file "$(wine_path "$file")" --version 1205 --limit 1205
    expect wrong-password "the server's refusal is shown" grep -q 'Access denied' "$work/wrong-password.err"
    expect wrong-password "wrote nothing" test "$(server_rows)" = "$before" -a "$(server_limit)" = 1204

    tool 0 publish publish --target graphics --file "$(wine_path "$file")" --version 1205 --limit 1205
    expect publish "says both writes went through" grep -q 'velkarisver' "$work/publish.out"
    expect publish "the server holds the new entry" \
        grep -qxF "$(printf '701\tM\t.\\\\Graphics.xfs\tGráficos_ñandú_1205.xfs\t1205\t123457')" <(server_rows)
    expect publish "the server holds the new limit" test "$(server_limit)" = 1205

    tool 0 history history --format json
    expect history "the journal holds the publish, by this account, from the command line, and the refused one as failed" json_check \
        "$work/history.out" 'any(e["front_end"] == "command line" and e["outcome"] == "published" and e["user"] and "Gráficos_ñandú_1205.xfs" in json.dumps(e, ensure_ascii=False) for e in d) and any(e["outcome"] == "failed" and "Access denied" in e["message"] for e in d)'
    expect history "the journal is under %LOCALAPPDATA%\\Fetch Publisher" \
        grep -qF "Gráficos_ñandú_1205.xfs" "$state_folder/publish-log.jsonl"

    # A settings file any account may change is refused before anything is sent.
    chmod 666 "$work/fetch-publisher.conf"
    tool 2 writable-settings show
    expect writable-settings "says why, in Windows' terms" grep -q 'Propiedades > Seguridad' "$work/writable-settings.err"
    # One any account may read, while it holds the password, is used, with a warning.
    chmod 644 "$work/fetch-publisher.conf"
    tool 0 readable-settings show --format json
    expect readable-settings "warns that others can read the password" grep -q 'contraseña.*Propiedades > Seguridad' "$work/readable-settings.err"
    chmod 600 "$work/fetch-publisher.conf"
    tool 0 private-settings show --format json
    expect private-settings "no warning, only the server used" \
        test "$(grep -cv '^Servidor: ' "$work/private-settings.err")" = 0
}

# verify under Wine, through the download module and libcurl: a download server here (the tests' own, on
# loopback) holding every entry's file but the first, at its size; verify must find exactly that one missing.
test_verify() {
    local files=$work/download-files download_pid port first
    mkdir -p "$files"
    first=
    while IFS=$'\t' read -r _ _ _ remote _ size; do
        if [ -z "$first" ]; then first=$remote; continue; fi
        truncate -s "$size" "$files/$remote"
    done < <(server_rows | tail -n +2)
    python3 "$root/tests/support/download_server.py" "$files" >"$work/download-port" 2>/dev/null &
    download_pid=$!
    for _ in $(seq 1 50); do
        port=$(head -n 1 "$work/download-port" 2>/dev/null)
        [ -n "$port" ] && break
        sleep 0.1
    done
    if [ -z "$port" ]; then
        fail "verify: the download server did not start"
        kill "$download_pid" 2>/dev/null || true
        return
    fi
    sed -i "s|^download_url=.*|download_url=http://127.0.0.1:$port/|" "$work/fetch-publisher.conf"
    tool 1 verify verify --format json
    expect verify "finds the one file missing, and no other" json_check "$work/verify.out" \
        "d['wrong'] == 1 and d['checked'] == $(($(server_rows | wc -l) - 1)) and d['entries'][0]['RemoteFile'] == '$first' and d['entries'][0]['status'] == 404"
    sed -i 's|^download_url=.*|download_url=|' "$work/fetch-publisher.conf"
    kill "$download_pid" 2>/dev/null || true
    wait "$download_pid" 2>/dev/null || true
}

# The password in Windows' Credential Manager, which Wine keeps in the prefix's registry: a wrong one is
# refused and not kept; then set (once the server takes it), used by commands whose settings hold none,
# named by check, and forgotten. It never shows in what the program writes, nor in the journal.
test_keyring() {
    local password name
    password=$(sed -n 's/^password=//p' "$work/fetch-publisher.conf")
    sed '/^password=/d' "$work/fetch-publisher.conf" >"$work/no-password.conf"
    chmod 600 "$work/no-password.conf"
    # keyring_tool EXPECTED NAME ARG...: as tool, with the settings that hold no password; standard input
    # from $work/NAME.in when there is one (never a terminal).
    keyring_tool() {
        local expected=$1 name=$2 status=0 input=/dev/null
        shift 2
        [ -f "$work/$name.in" ] && input=$work/$name.in
        (cd "$work" && run_in_wine "$build/fetch-publisher.exe" --config "$(wine_path "$work/no-password.conf")" \
            "$@" <"$input" >"$work/$name.out" 2>"$work/$name.err") || status=$?
        if [ "$status" = "$expected" ]; then
            pass "$name: exit code $status"
        else
            fail "$name: exit code $status, expected $expected; its messages:"
            sed 's/^/    /' "$work/$name.err" >&2
        fi
    }
    keyring_tool 2 keyring-nowhere show
    expect keyring-nowhere "names the places it looked in" grep -q 'FETCH_PUBLISHER_PASSWORD' "$work/keyring-nowhere.err"
    printf '%s\n' "not-$password" >"$work/keyring-wrong.in"
    keyring_tool 1 keyring-wrong password set --stdin
    expect keyring-wrong "the server's refusal, nothing kept" grep -q 'No se guardó nada' "$work/keyring-wrong.err"
    keyring_tool 2 keyring-still-nowhere show
    printf '%s\n' "$password" >"$work/keyring-set.in"
    keyring_tool 0 keyring-set password set --stdin
    expect keyring-set "says it is kept" grep -q 'quedó guardada en el llavero' "$work/keyring-set.out"
    keyring_tool 0 keyring-show show --format json
    expect keyring-show "the limit and the list, with the keyring's password" json_check "$work/keyring-show.out" \
        'd["version_limit"] is not None'
    keyring_tool 0 keyring-check check --format json
    expect keyring-check "names the keyring as the password's source" json_check "$work/keyring-check.out" \
        '[k["origin"]["kind"] for k in d["settings"]["keys"] if k["key"] == "password"] == ["keyring"]'
    keyring_tool 0 keyring-forget password forget
    expect keyring-forget "says it is gone" grep -q 'Se borró del llavero' "$work/keyring-forget.out"
    keyring_tool 2 keyring-gone show
    for name in nowhere wrong still-nowhere set show check forget gone; do
        expect "keyring-$name" "the password is not in its output" \
            bash -c '! grep -qF -- "$1" "$2.out" "$2.err"' _ "$password" "$work/keyring-$name"
    done
    expect keyring "the password is not in the journal" \
        bash -c '! grep -qrF -- "$1" "$2"' _ "$password" "$state_folder"
}

# The window on a virtual display without a window manager, driven by xdotool as an operator would: it opens,
# F5 reads, then the graphics target, a file picked in the file dialog, the version and the limit, and
# "Actualizar Nuevo fetch". Without a window manager the keyboard goes to the window under the pointer, so
# every key is sent with the pointer over its window. Positions are those of the window's fixed layout.
test_window() {
    local picture=$build/window-under-wine.png file=$work/Graphics_1206.xfs status=0 before
    head -c 5000 /dev/zero >"$file"
    before=$(server_rows)
    # The command-line checks ran without a display; a Wine session they left would serve the window
    # without one too. The window starts a session of its own on the virtual display.
    "$wine_server" -k 2>/dev/null || true
    "$wine_server" -w
    cat >"$work/drive-window.sh" <<'DRIVE'
set -u
script=$1 conf=$2 file=$3 picture=$4
"$script" --run --config "$conf" &
pid=$!
window=
for _ in $(seq 1 60); do
    window=$(xdotool search --name "Fetch Publisher" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || { echo "no window appeared" >&2; kill "$pid"; exit 1; }
sleep 2
at() { xdotool mousemove --window "$window" "$@"; } # at X Y [MORE XDOTOOL COMMANDS]
at 250 200 key F5 && sleep 3
at 210 22 click 1 && sleep 0.5                 # graphics.xfs
at 342 312 click 1 && sleep 4                  # Seleccionar xfs: Wine's own file dialog
xdotool mousemove 674 718 click 1 && sleep 0.5 # its file name field, on a 1024x768 screen
xdotool type --delay 50 "$file" && xdotool key Return && sleep 3
at 361 73 click 1 key ctrl+a && xdotool type 1206 # FileVersion
at 127 115 click 1 key ctrl+a && xdotool type 1206 # Version Actual
at 230 312 click 1 && sleep 5                      # Actualizar Nuevo fetch
for _ in 1 2; do                                   # the two confirmations, each on its own box
    xdotool mousemove 500 360 key Return && sleep 2
done
sleep 3 # the list reloads after a publish
xwd -id "$window" -silent | convert xwd:- "$picture"
kill "$pid"
DRIVE
    xvfb-run -a -s '-screen 0 1024x768x24' bash "$work/drive-window.sh" "$root/scripts/windows.sh" \
        "$(wine_path "$work/fetch-publisher.conf")" "$(wine_path "$file")" "$picture" \
        >"$work/window.log" 2>&1 || status=$?
    if [ "$status" = 0 ] && [ -s "$picture" ]; then
        pass "window: opened, and its picture is $picture"
    else
        fail "window: $(cat "$work/window.log")"
    fi
    expect window "its publish reached the server: the new entry" \
        grep -qxF "$(printf '701\tM\t.\\\\Graphics.xfs\tGraphics_1206.xfs\t1206\t5000')" <(server_rows)
    expect window "its publish reached the server: the new limit" test "$(server_limit)" = 1206
    expect window "and nothing else" test "$(server_rows | grep -vxF "$(printf '701\tM\t.\\\\Graphics.xfs\tGraphics_1206.xfs\t1206\t5000')")" = "$before"
    expect window "the journal names the window" \
        python3 -c 'import json, sys; sys.exit(0 if any(e["front_end"] == "window" and e["outcome"] == "published" and e["entry"]["RemoteFile"] == "Graphics_1206.xfs" for e in map(json.loads, open(sys.argv[1], encoding="utf-8"))) else 1)' "$state_folder/publish-log.jsonl"
}

run_tests() {
    work=$(mktemp -d)
    # shellcheck disable=SC2064 # the folder is known now
    trap "'$root/scripts/mariadb-server.sh' stop '$work/server'; rm -rf '$work'" EXIT
    ensure_wineprefix
    test_command_line
    test_keyring
    test_window
    if [ "$failures" -gt 0 ]; then
        die "$failures checks failed"
    fi
    say "every check passed"
}

main() {
    case "${1:-}" in
    --run)
        shift
        build_toolchain_quietly_if_cached
        [ -f "$build/fetch-publisher.exe" ] || die "$build/fetch-publisher.exe is not built: run scripts/windows.sh"
        run_in_wine "$build/fetch-publisher.exe" "$@"
        ;;
    --wine)
        shift
        [ $# -gt 0 ] || die "--wine needs a program"
        build_toolchain_quietly_if_cached
        use_tests_wineprefix
        run_in_wine "$@"
        ;;
    --test)
        shift
        install_dependencies
        build_toolchain
        build_tool ON "$@"
        run_unit_tests
        run_tests
        ;;
    --toolchain)
        install_dependencies
        build_toolchain
        ;;
    --check-toolchain)
        install_dependencies
        build_toolchain
        check_toolchain
        ;;
    --package)
        build_toolchain_quietly_if_cached
        package
        ;;
    -D*|'')
        install_dependencies
        build_toolchain
        build_tool OFF "$@"
        package
        ;;
    *)
        sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0" >&2
        exit 2
        ;;
    esac
}

# Only finds what is cached; never starts the hour-long build.
build_toolchain_quietly_if_cached() {
    local key
    key=$(configuration_key "$mariadb_wanted" "${connector_options[@]}")
    connector_dir=$(found_in_cache mariadb-connector-c "$key") || die "Connector/C is not built: run scripts/windows.sh"
    key=$(configuration_key "$qt_wanted" "${qt_options[@]}")
    qt_dir=$(found_in_cache qt "$key") || die "Qt is not built: run scripts/windows.sh"
    key=$(configuration_key "$qtkeychain_wanted" "${qtkeychain_options[@]}" "$qt_dir")
    qtkeychain_dir=$(found_in_cache qtkeychain "$key") || die "QtKeychain is not built: run scripts/windows.sh"
    key=$(configuration_key "$curl_wanted" "${curl_options[@]}")
    curl_dir=$(found_in_cache curl "$key") || die "libcurl is not built: run scripts/windows.sh"
}

main "$@"
exit
