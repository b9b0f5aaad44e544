#!/usr/bin/env bash
# A private desktop keyring for tests and demos: a D-Bus session bus of its own with GNOME Keyring's Secret
# Service on it, its login keyring made and unlocked with a known password, everything inside DIR.
#
#   keyring-daemon.sh start DIR    stop whatever DIR held, then start a fresh bus and keyring; prints the
#                                  bus address (also in DIR/bus-address)
#   keyring-daemon.sh lock DIR     lock the login keyring, as a screen lock or a timeout does
#   keyring-daemon.sh unlock DIR   unlock it again (the keyring restarts with its password)
#   keyring-daemon.sh stop DIR     stop the keyring and the bus by their pids, and those of DIR/private
#
# A test that locks or stops a keyring does it to one of its own in DIR/private: an unlock restarts the
# keyring, and a client that had a session with the one before (libsecret caches it) cannot use the new one.
#
# DIR also gets a second bus with nothing on it and no service to start (DIR/bare-bus-address): a session
# without a keyring. The keyring's own files live in DIR/home/.local/share/keyrings. Needs the Debian
# packages dbus-daemon (dbus) and gnome-keyring.
set -euo pipefail

die() { echo "$(basename "$0"): $*" >&2; exit 1; }

# The login keyring's password. A test keyring only: it guards nothing but test entries.
keyring_password=fetch-publisher-test-keyring

bus_config() { # bus_config FILE SOCKET [SERVICES]: a session bus on SOCKET; SERVICES: the system's service files
    local services=''
    [ "${3:-}" = services ] && services='<standard_session_servicedirs/>'
    cat >"$1" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$2</listen>
  <auth>EXTERNAL</auth>
  $services
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
}

environment() { # what the keyring and the tools started here see of DIR
    export HOME=$dir/home XDG_DATA_HOME=$dir/home/.local/share XDG_RUNTIME_DIR=$dir/run \
        XDG_CONFIG_HOME=$dir/home/.config DBUS_SESSION_BUS_ADDRESS=$(cat "$dir/bus-address")
    unset DISPLAY WAYLAND_DISPLAY
}

start_bus() { # start_bus NAME [services]: writes DIR/NAME-address and DIR/NAME.pid
    local name=$1 address
    bus_config "$dir/$name.conf" "$dir/run/$name" "${2:-}"
    # Its own output (a harmless "Failed to set fd limit" among it) goes to the log.
    address=$(dbus-daemon --config-file="$dir/$name.conf" --fork --print-address=1 --print-pid=3 \
        3>"$dir/$name.pid" 2>>"$dir/daemon.log")
    echo "$address" >"$dir/$name-address"
}

name_owned() { # name_owned NAME: the keyring's bus has an owner for NAME
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

start_keyring() { # start_keyring [--unlock]: the daemon in the foreground of a background job, so its pid is known
    environment
    if [ "${1:-}" = --unlock ]; then
        printf %s "$keyring_password" |
            gnome-keyring-daemon --foreground --components=secrets --unlock >>"$dir/daemon.log" 2>&1 &
    else
        gnome-keyring-daemon --foreground --components=secrets </dev/null >>"$dir/daemon.log" 2>&1 &
    fi
    echo $! >"$dir/keyring.pid"
    local _
    for _ in $(seq 1 100); do
        name_owned org.freedesktop.secrets && return 0
        kill -0 "$(cat "$dir/keyring.pid")" 2>/dev/null || die "gnome-keyring-daemon ended: $(tail -n 5 "$dir/daemon.log")"
        sleep 0.1
    done
    die "gnome-keyring-daemon did not take the bus name org.freedesktop.secrets"
}

stop_pid() { # stop_pid FILE: SIGTERM to the pid in FILE, then wait until it is gone
    local file=$1 pid _
    [ -f "$file" ] || return 0
    pid=$(cat "$file")
    if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$file"
}

[ $# -eq 2 ] || die "usage: $0 start|lock|unlock|stop DIR"
command=$1
dir=$2

case $command in
start)
    for pid_file in private/keyring private/bus private/bare-bus keyring bus bare-bus; do
        stop_pid "$dir/$pid_file.pid"
    done
    rm -rf "$dir"
    mkdir -p "$dir/home/.local/share" "$dir/run"
    chmod 700 "$dir" "$dir/run"
    dir=$(cd "$dir" && pwd)
    start_bus bus services
    start_bus bare-bus
    start_keyring --unlock
    cat "$dir/bus-address"
    ;;
lock)
    environment
    dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
        org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/collection/login >/dev/null
    ;;
unlock)
    # The Secret Service unlocks only through a prompt: the keyring starts again, unlocked with its password.
    stop_pid "$dir/keyring.pid"
    start_keyring --unlock
    ;;
stop)
    for pid_file in private/keyring private/bus private/bare-bus keyring bus bare-bus; do
        stop_pid "$dir/$pid_file.pid"
    done
    ;;
*)
    die "unknown command $command"
    ;;
esac
