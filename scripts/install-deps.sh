#!/usr/bin/env bash
# Installs what building, running and testing the tool needs on Debian 12. Runs apt-get as root, or
# through sudo otherwise; does nothing when every package is already there.
set -euo pipefail

packages=(
    build-essential cmake git
    qt6-base-dev libmariadb-dev          # Qt 6 Widgets, Network, Test; MariaDB Connector/C
    mariadb-server mariadb-client        # the private server for the demo and the tests
    fonts-dejavu-core fonts-dejavu-extra # DejaVu Sans Condensed: the fallback for Tahoma
    python3 time                         # free-port lookup; peak memory in the benchmark
    openssl                              # certificates for the TLS tests
    clang libclang-rt-14-dev             # libFuzzer for the fuzz script
    dpkg-dev desktop-file-utils          # checks of the .deb's dependencies and the desktop entry
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" = 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
