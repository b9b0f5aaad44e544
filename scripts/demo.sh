#!/usr/bin/env bash
# Installs what is missing, builds, and opens the tool. Unless FETCH_PUBLISHER_HOST or
# FETCH_PUBLISHER_CONFIG points it at a server, it runs on a local demo database with sample rows,
# which is stopped again when the window closes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target fetch-publisher

if [ -z "${FETCH_PUBLISHER_HOST:-}" ] && [ -z "${FETCH_PUBLISHER_CONFIG:-}" ]; then
    demo="$build/demo-database"
    port=$("$root/scripts/mariadb-server.sh" start "$demo" --demo)
    trap '"$root/scripts/mariadb-server.sh" stop "$demo"' EXIT
    export FETCH_PUBLISHER_HOST=127.0.0.1 FETCH_PUBLISHER_PORT="$port"
    echo "Demo database on 127.0.0.1:$port (data in $demo)"
fi
"$build/fetch-publisher" "$@"
