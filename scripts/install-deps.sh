#!/usr/bin/env bash
# Installs from Debian 12 what building and running the tool need, plus any packages named as arguments
# (the test, fuzz and package scripts name their own extras here). Runs apt-get as root, or through sudo
# otherwise; does nothing when every package is already there.
#
#   scripts/install-deps.sh [EXTRA_PACKAGE...]
set -euo pipefail

packages=(
    build-essential cmake
    qt6-base-dev          # Qt 6 Core, Gui, Widgets, Network, Test; pulls qt6-qpa-plugins (xcb, offscreen)
    libmariadb-dev        # MariaDB Connector/C, with its run-time library libmariadb3
    pkg-config            # how the build finds Connector/C
    mariadb-server-core   # mariadbd and mariadb-install-db for the private demo server; no system service
    mariadb-client        # mariadb and mariadb-admin, which drive that server
    fonts-dejavu-extra    # DejaVu Sans Condensed, the fallback for Tahoma (pulls fonts-dejavu-core)
    qt6-translations-l10n # Qt's own Spanish texts (dialogs, context menus)
    qtkeychain-qt6-dev    # QtKeychain: the desktop's keyring (Secret Service over D-Bus), libqt6keychain1
    libcurl4-openssl-dev  # libcurl, for the download server's check, with its run-time library libcurl4
    libsecret-1-0         # what QtKeychain loads at run time to reach the Secret Service
)

ensure_packages() {
    local package missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local as_root=()
    [ "$(id -u)" = 0 ] || as_root=(sudo)
    echo "Installing: ${missing[*]}" >&2
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

ensure_packages "${packages[@]}" "$@"
