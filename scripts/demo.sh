#!/usr/bin/env bash
# Installs what is missing, builds, and opens the tool. Unless FETCH_PUBLISHER_HOST or
# FETCH_PUBLISHER_CONFIG points it at a server, it runs on a local demo database with sample rows, kept
# between runs and stopped when the window closes.
#
#   scripts/demo.sh [ARGUMENT...]          arguments go to the tool
#   scripts/demo.sh --reset [ARGUMENT...]  the demo database starts afresh: the sample rows only
#   scripts/demo.sh [--reset] --run COMMAND [ARGUMENT...]
#                                          runs COMMAND on the demo database instead of the window, once
#                                          what is missing is installed and, if the build folder has no
#                                          tool yet, built (FETCH_PUBLISHER_* variables set, the build
#                                          folder first on PATH: --run fetch-publisher show)
#
# The demo lives in $FETCH_PUBLISHER_DEMO_DIR, by default build/demo: server/ holds the database,
# fetch-publisher.conf the settings that reach it. While a run has the demo's server going (the window, say),
# a --run joins it: its command uses that server, and the server is stopped only once the first run and
# every command that joined it are done. A second window on the same folder is refused; give it a folder of
# its own to run two at once.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
server_script="$root/scripts/mariadb-server.sh"

die() { echo "demo.sh: $*" >&2; exit 1; }

reset='' run=()
while [ $# -gt 0 ]; do
    case $1 in
    --reset) reset=1; shift ;;
    --run)
        shift
        [ $# -gt 0 ] || die "--run needs a command"
        run=("$@")
        # The tool as built, by its name alone, as the README writes the commands.
        export PATH="$build:$PATH"
        break
        ;;
    *) break ;;
    esac
done

demo_wanted() { [ -z "${FETCH_PUBLISHER_HOST:-}" ] && [ -z "${FETCH_PUBLISHER_CONFIG:-}" ]; }
if [ -n "$reset" ] && ! demo_wanted; then
    die "--reset empties the demo database; FETCH_PUBLISHER_HOST or FETCH_PUBLISHER_CONFIG points elsewhere"
fi

build_tool() {
    "$root/scripts/install-deps.sh"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j "$(nproc)" --target fetch-publisher
}

# A command run on the demo may well be the tool by its name: a fresh clone has none built yet. One that is
# there is used as it is, so --run starts at once (and two runs never build one folder at the same time).
prepare_run() {
    "$root/scripts/install-deps.sh"
    [ -x "$build/fetch-publisher" ] || build_tool
}

if ! demo_wanted; then
    [ ${#run[@]} -gt 0 ] && { prepare_run; exec "${run[@]}"; }
    build_tool
    exec "$build/fetch-publisher" "$@"
fi

demo=${FETCH_PUBLISHER_DEMO_DIR:-$build/demo}
mkdir -p "$demo"
demo=$(cd "$demo" && pwd)
server="$demo/server"
settings="$demo/fetch-publisher.conf"
# The demo's own settings file, read in place of the operator's so that their TLS files or timeouts do not
# reach the demo server; the variables override whatever file the tool reads all the same. The server script
# gives the demo account the password of the shipped settings file.
password=$(sed -n 's/^password[[:space:]]*=[[:space:]]*//p' "${FETCH_PUBLISHER_SETTINGS_SOURCE:-$root/config/fetch-publisher.conf}" |
    head -n 1)
use_demo() { # use_demo PORT: the settings of the demo server on PORT, for the tool run next
    export FETCH_PUBLISHER_CONFIG="$settings" FETCH_PUBLISHER_HOST=127.0.0.1 FETCH_PUBLISHER_PORT="$1" \
        FETCH_PUBLISHER_DATABASE=vkrs FETCH_PUBLISHER_USER=vkop FETCH_PUBLISHER_PASSWORD="$password"
}

# The run that starts the server holds "lock" for as long as it runs, and the server is started without it so
# that it can never outlive that run. Commands that join it hold "users", shared: the first run stops the
# server only once it holds "users" alone. "ready" names the port while the server may be joined.
exec {lock}>>"$demo/lock"
exec {users}>>"$demo/users"
if ! flock --nonblock "$lock"; then
    owner=$(cat "$demo/lock.pid" 2>/dev/null || echo unknown)
    if [ ${#run[@]} -eq 0 ] || [ -n "$reset" ]; then
        die "the demo database in $demo is in use by another run (pid $owner).
To run a command on it meanwhile: scripts/demo.sh --run fetch-publisher COMMAND (without --reset).
To open another window, give this run a demo folder of its own:
    FETCH_PUBLISHER_DEMO_DIR=/path/to/another/folder scripts/demo.sh"
    fi
    # Joins the run that has the server going, once its server answers (it may still be building).
    for _ in $(seq 1 3000); do
        [ -s "$demo/ready" ] && break
        flock --nonblock "$lock" && die "the run (pid $owner) that held the demo database in $demo ended; try again"
        [ "${waiting:-}" ] || { echo "demo.sh: waiting for the demo database of the run with pid $owner to start" >&2; waiting=1; }
        sleep 0.1
    done
    [ -s "$demo/ready" ] || die "the demo database of the run with pid $owner did not start within 5 minutes"
    exec {lock}>&-
    prepare_run {users}>&-
    flock --shared --nonblock "$users" && [ -s "$demo/ready" ] ||
        die "the demo database in $demo is being stopped (its run, pid $owner, is ending); try again"
    use_demo "$(cat "$demo/ready")"
    "${run[@]}"
    exit
fi
echo $$ >"$demo/lock.pid"
rm -f "$demo/ready"

if [ ${#run[@]} -eq 0 ]; then
    build_tool {lock}>&- {users}>&-
    run=("$build/fetch-publisher" "$@")
else
    prepare_run {lock}>&- {users}>&-
fi

stop_server() {
    rm -f "$demo/ready"
    if ! flock --nonblock "$users"; then
        echo "demo.sh: the demo database stays until the commands that joined it (scripts/demo.sh --run) end" >&2
        flock "$users"
    fi
    "$server_script" stop "$server" {lock}>&- {users}>&-
}
trap stop_server EXIT
if [ -n "$reset" ]; then
    port=$("$server_script" fresh "$server" --demo {lock}>&- {users}>&-)
else
    port=$("$server_script" start "$server" --demo {lock}>&- {users}>&-)
fi

(
    umask 077
    printf '[connection]\nhost=127.0.0.1\nport=%s\ndatabase=vkrs\nuser=vkop\npassword=%s\n' "$port" "$password" \
        >"$settings"
)
use_demo "$port"
echo "$port" >"$demo/ready"
echo "Demo database on 127.0.0.1:$port, data in $server (scripts/demo.sh --reset starts it afresh;" \
    "scripts/demo.sh --run fetch-publisher COMMAND runs a command on it meanwhile)" >&2
"${run[@]}" {users}>&-
