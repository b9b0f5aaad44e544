#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: in the normal build, then in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer. CTest starts and stops the private MariaDB
# servers the tests need. Extra arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# What the tests need beyond building and running: certificates for the TLS tests, a free-port lookup,
# peak memory, the package checks (dpkg-shlibdeps, desktop-file-validate, lintian, hardening-check from
# devscripts, `file` for CPack, the hicolor icon theme), the three-node Galera cluster, whose full state
# transfer copies with mariadb-backup, and the keyring the suite starts (scripts/keyring-daemon.sh): a D-Bus
# session bus, GNOME Keyring, and libsecret, through which QtKeychain reaches it; bash-completion, whose
# loader the installed completion is checked with (python3 types it at a terminal of its own).
"$root/scripts/install-deps.sh" openssl python3 time dpkg-dev file desktop-file-utils lintian devscripts \
    hicolor-icon-theme galera-4 mariadb-backup dbus gnome-keyring libsecret-1-0 bash-completion

run_suite() { # run_suite BUILD_DIR CTEST_ARGS... -- CMAKE_ARGS...
    local build=$1
    shift
    local ctest_args=()
    while [ "$1" != "--" ]; do
        ctest_args+=("$1")
        shift
    done
    shift
    # Chained: the caller's `||` turns errexit off in here, and a failed build must not test stale programs.
    cmake -S "$root" -B "$build" -DFETCH_PUBLISHER_TESTS=ON "$@" >/dev/null &&
        cmake --build "$build" -j "$(nproc)" &&
        (cd "$build" && ctest --output-on-failure -j "$(nproc)" "${ctest_args[@]}")
}

# Both passes run even when the first fails, so one run tells everything; either failing fails the script.
status=0
run_suite "${BUILD_DIR:-$root/build}" -- -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" || status=1
# The packaging and demo checks run scripts, not our code: the sanitizers have nothing to add there.
run_suite "${SANITIZE_BUILD_DIR:-$root/build-sanitize}" -E "install_prefix|deb_package|demo_database|build_settings_kept" -- \
    -DCMAKE_BUILD_TYPE=Debug -DFETCH_PUBLISHER_SANITIZE=ON -DFETCH_PUBLISHER_BENCH=OFF "$@" || status=1
exit "$status"
