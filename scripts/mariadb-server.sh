#!/usr/bin/env bash
# A private MariaDB server in a folder of its own, on a free loopback port.
#
#   mariadb-server.sh start DIR [--demo]   create (if new) and start; prints the port (kept on a restart)
#   mariadb-server.sh fresh DIR            stop and remove whatever DIR held, then create and start
#   mariadb-server.sh stop DIR             stop it by its pid and wait until it is gone
#   mariadb-server.sh port DIR             the port of a running server
#   mariadb-server.sh stop-all PARENT      stop the server of every folder in PARENT
#
# The operator account gets exactly the grants the tool needs. Its password is read from the shipped
# settings file, so it is written down in one place only. Root logs in through the socket only.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
settings_file="${FETCH_PUBLISHER_SETTINGS_SOURCE:-$here/../config/fetch-publisher.conf}"

die() { echo "mariadb-server.sh: $*" >&2; exit 1; }

setting() { # setting KEY: a value of the [connection] group of the shipped settings file
    sed -n "s/^$1[[:space:]]*=[[:space:]]*//p" "$settings_file" | head -n 1
}

free_port() {
    python3 - <<'PY' 2>/dev/null || echo $((20000 + RANDOM % 20000))
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

# A killed server may stay a zombie until something reaps it: that is not alive.
alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }

root_sql() { mariadb --no-defaults --protocol=socket --socket="$1/mysqld.sock" -uroot "${@:2}"; }

start() {
    local dir=$1 demo=${2:-}
    [ -n "$dir" ] || die "usage: start DIR [--demo]"
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    if [ -f "$dir/mysqld.pid" ] && alive "$(cat "$dir/mysqld.pid")"; then
        cat "$dir/port"
        return
    fi
    local fresh=
    # Its own temporary folder: servers being created side by side must not share /tmp's work files.
    mkdir -p "$dir/tmp"
    if [ ! -d "$dir/data" ]; then
        # Created aside and moved in whole, so a failed attempt is never mistaken for a server.
        rm -rf "$dir/data.new"
        mariadb-install-db --no-defaults --datadir="$dir/data.new" --tmpdir="$dir/tmp" \
            --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 ||
            { cat "$dir/install.log" >&2; die "install-db failed"; }
        mv "$dir/data.new" "$dir/data"
        fresh=1
    fi
    local port user_flag=()
    # A restart keeps its port, as a real server's would.
    port=$(cat "$dir/port" 2>/dev/null || free_port)
    [ "$(id -u)" = 0 ] && user_flag=(--user=root)
    mariadbd --no-defaults "${user_flag[@]}" --datadir="$dir/data" --tmpdir="$dir/tmp" --socket="$dir/mysqld.sock" \
        --port="$port" --bind-address=127.0.0.1 --skip-name-resolve --pid-file="$dir/mysqld.pid" \
        --log-error="$dir/error.log" --skip-log-bin --character-set-server=utf8mb4 \
        --collation-server=utf8mb4_unicode_ci --innodb-buffer-pool-size=256M \
        --innodb-flush-log-at-trx-commit=2 ${FETCH_PUBLISHER_SERVER_FLAGS:-} >/dev/null 2>&1 &
    local pid=$!
    echo "$pid" >"$dir/mysqld.pid.launch"
    for _ in $(seq 1 300); do
        alive "$pid" || { cat "$dir/error.log" >&2; die "the server exited while starting"; }
        if mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1; then
            echo "$port" >"$dir/port"
            [ -n "$fresh" ] && create_schema "$dir"
            [ "$demo" = "--demo" ] && [ -n "$fresh" ] && add_demo_rows "$dir"
            echo "$port"
            return
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    die "the server did not answer within 30 s (see $dir/error.log)"
}

create_schema() {
    local password
    password=$(setting password)
    [ -n "$password" ] || die "no password in $settings_file"
    root_sql "$1" <<SQL
CREATE DATABASE vkrs;
CREATE TABLE vkrs.velkarisver (
    ApplicationId INT NOT NULL PRIMARY KEY,
    VersionLimit INT NOT NULL
) ENGINE=InnoDB;
CREATE TABLE vkrs.velkarisfile (
    ApplicationId INT NOT NULL,
    Verb VARCHAR(255) NOT NULL,
    LocalFileOrDir VARCHAR(255) NOT NULL,
    RemoteFile VARCHAR(255) NOT NULL,
    FileVersion INT NOT NULL,
    FileSize INT NOT NULL
) ENGINE=InnoDB;
CREATE USER 'vkop'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER 'vkop'@'localhost' IDENTIFIED BY '$password';
GRANT SELECT ON vkrs.velkarisver TO 'vkop'@'127.0.0.1', 'vkop'@'localhost';
GRANT UPDATE ON vkrs.velkarisver TO 'vkop'@'127.0.0.1', 'vkop'@'localhost';
GRANT SELECT, INSERT ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1', 'vkop'@'localhost';
SQL
}

add_demo_rows() {
    root_sql "$1" vkrs <<'SQL'
INSERT INTO velkarisver VALUES (701, 1204);
INSERT INTO velkarisfile VALUES
    (701, 'R', '.\\', 'launcher.xfs', 1201, 482304),
    (701, 'R', '.\\Avatar.xfs', 'avatar_1202.xfs', 1202, 10485760),
    (701, 'M', '.\\Graphics.xfs', 'graphics_1203.xfs', 1203, 73400320),
    (701, 'R', '.\\sound.xfs', 'sound_1204.xfs', 1204, 25165824);
SQL
}

stop() {
    local dir=$1 pid
    # The server writes its pid file once it runs; until then the pid it was launched with stands in.
    pid=$(cat "$dir/mysqld.pid" 2>/dev/null || cat "$dir/mysqld.pid.launch" 2>/dev/null || true)
    [ -n "$pid" ] || return 0
    alive "$pid" || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 1 300); do
        alive "$pid" || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
}

case "${1:-}" in
    start) start "${2:-}" "${3:-}" ;;
    stop) stop "${2:?usage: stop DIR}" ;;
    fresh)
        stop "${2:?usage: fresh DIR}"
        rm -rf "$2"
        start "$2"
        ;;
    port) cat "${2:?usage: port DIR}/port" ;;
    stop-all)
        for server in "${2:?usage: stop-all PARENT}"/*/; do
            [ -d "$server" ] && stop "${server%/}"
        done
        ;;
    *) die "usage: start DIR [--demo] | fresh DIR | stop DIR | port DIR | stop-all PARENT" ;;
esac
