#!/usr/bin/env bash
# A private MariaDB server in a folder of its own, on a free loopback port.
#
#   mariadb-server.sh start DIR [--demo] [--profile normal|legacy] [--tcp-admin]
#                                          create (if new) and start; prints the port (kept on a restart)
#   mariadb-server.sh fresh DIR [--demo] [--profile normal|legacy] [--tcp-admin]
#                                          stop and remove whatever DIR held, then create and start
#   mariadb-server.sh stop DIR             stop it by its pid and wait until it is gone
#   mariadb-server.sh port DIR             the port of a running server
#   mariadb-server.sh stop-all PARENT      stop the server of every folder in PARENT
#
# Profiles, chosen when DIR is created and kept by every restart:
#   normal  InnoDB tables, utf8mb4, the server's default (strict) sql_mode
#   legacy  a server set up like many old game databases: sql_mode '' (no strict mode), latin1, MyISAM
#           tables with short VARCHAR columns
#
# The operator account gets exactly the grants the tool needs (with --demo, undo's DELETE as well). Its
# password is read from the shipped settings file, so it is written down in one place only. Root logs in
# through the socket only. With --tcp-admin, a new server also gets an administrator for loopback TCP,
# 'vkadmin'@'127.0.0.1', whose random password is kept in DIR/admin-password: tests built for Windows run
# under Wine, which cannot open the server's Unix socket.
#
# Needs the Debian packages mariadb-server-core and mariadb-client (and python3 for the port lookup).
# Sourced by galera-cluster.sh for its functions; run, it does the commands above.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
settings_file="${FETCH_PUBLISHER_SETTINGS_SOURCE:-$here/../config/fetch-publisher.conf}"

die() { echo "$(basename "$0"): $*" >&2; exit 1; }

setting() { # setting KEY: a value of the [connection] group of the shipped settings file
    sed -n "s/^$1[[:space:]]*=[[:space:]]*//p" "$settings_file" | head -n 1
}

# free_ports N: N distinct loopback ports nobody holds, one a line. They are taken below the kernel's
# ephemeral range, so an outgoing connection (a Galera node dialling its peers) cannot grab one of
# them between this lookup and the server binding it.
free_ports() {
    local python=/usr/bin/python3 # Debian's: a version manager's shim in PATH costs half a second
    [ -x "$python" ] || python=python3
    "$python" - "$1" <<'PY'
import random, socket, sys
wanted = int(sys.argv[1])
with open("/proc/sys/net/ipv4/ip_local_port_range") as ports:
    ephemeral_low = int(ports.read().split()[0])
low, high = (10000, ephemeral_low - 1) if ephemeral_low > 12000 else (ephemeral_low, 65535)
held = []
while len(held) < wanted:
    probe = socket.socket()
    try:
        probe.bind(("127.0.0.1", random.randint(low, high)))
        held.append(probe)
    except OSError:
        probe.close()
print("\n".join(str(s.getsockname()[1]) for s in held))
PY
}

# A killed server may stay a zombie until something reaps it: that is not alive.
alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }

# root_sql DIR [mariadb options...]: root, through the socket of the server in DIR.
root_sql() { mariadb --no-defaults --protocol=socket --socket="$1/mysqld.sock" -uroot "${@:2}"; }

answers() { mariadb-admin --no-defaults --socket="$1/mysqld.sock" -uroot ping >/dev/null 2>&1; }

# install_data DIR [server options...]: a new data folder DIR/data. It is created aside and moved in
# whole, so a failed attempt is never mistaken for a server.
install_data() {
    local dir=$1
    # Its own temporary folder: servers being created side by side must not share /tmp's work files.
    mkdir -p "$dir/tmp"
    rm -rf "$dir/data.new"
    mariadb-install-db --no-defaults --datadir="$dir/data.new" --tmpdir="$dir/tmp" \
        --auth-root-authentication-method=normal --skip-test-db "${@:2}" >"$dir/install.log" 2>&1 ||
        { cat "$dir/install.log" >&2; die "install-db failed"; }
    mv "$dir/data.new" "$dir/data"
}

# launch_server DIR PORT [server options...]: starts mariadbd in the background on loopback and sets
# launched_pid. Nothing from /etc/mysql is read.
launch_server() {
    local dir=$1 port=$2 user_flag=()
    # As root mariadbd refuses to start without --user=root.
    [ "$(id -u)" = 0 ] && user_flag=(--user=root)
    rm -f "$dir/mysqld.pid" # a stale one would name a process that is not this server
    mariadbd --no-defaults "${user_flag[@]}" --datadir="$dir/data" --tmpdir="$dir/tmp" \
        --socket="$dir/mysqld.sock" --port="$port" --bind-address=127.0.0.1 --skip-name-resolve \
        --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" --skip-log-bin \
        --innodb-flush-log-at-trx-commit=2 "${@:3}" >/dev/null 2>&1 &
    launched_pid=$!
    # The server writes its pid file once it runs; until then the pid it was launched with stands in.
    echo "$launched_pid" >"$dir/mysqld.pid.launch"
}

# wait_until_answers DIR PID: until the server answers on its socket; fails at once if it exits.
wait_until_answers() {
    local dir=$1 pid=$2
    for _ in $(seq 1 300); do
        alive "$pid" || { tail -n 30 "$dir/error.log" >&2; die "the server in $dir exited while starting"; }
        answers "$dir" && return 0
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    die "the server in $dir did not answer within 30 s (see $dir/error.log)"
}

# The settings of a profile: server options, table options and the three text columns' lengths.
profile_settings() {
    case "$1" in
        normal)
            profile_server_flags=(--character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci)
            profile_table_options="ENGINE=InnoDB"
            profile_text_lengths=(255 255 255)
            ;;
        legacy)
            profile_server_flags=(--character-set-server=latin1 --collation-server=latin1_swedish_ci
                --sql-mode=)
            profile_table_options="ENGINE=MyISAM DEFAULT CHARSET=latin1"
            profile_text_lengths=(2 40 40)
            ;;
        *) die "unknown profile '$1' (normal or legacy)" ;;
    esac
}

# create_schema DIR: the database, its two tables (as the profile last loaded says) and the accounts.
create_schema() {
    local password
    password=$(setting password)
    [ -n "$password" ] || die "no password in $settings_file"
    root_sql "$1" <<SQL
CREATE DATABASE vkrs;
CREATE TABLE vkrs.velkarisver (
    ApplicationId INT NOT NULL PRIMARY KEY,
    VersionLimit INT NOT NULL
) $profile_table_options;
CREATE TABLE vkrs.velkarisfile (
    ApplicationId INT NOT NULL,
    Verb VARCHAR(${profile_text_lengths[0]}) NOT NULL,
    LocalFileOrDir VARCHAR(${profile_text_lengths[1]}) NOT NULL,
    RemoteFile VARCHAR(${profile_text_lengths[2]}) NOT NULL,
    FileVersion INT NOT NULL,
    FileSize INT NOT NULL
) $profile_table_options;
CREATE USER 'vkop'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER 'vkop'@'localhost' IDENTIFIED BY '$password';
GRANT SELECT ON vkrs.velkarisver TO 'vkop'@'127.0.0.1', 'vkop'@'localhost';
GRANT UPDATE ON vkrs.velkarisver TO 'vkop'@'127.0.0.1', 'vkop'@'localhost';
GRANT SELECT, INSERT ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1', 'vkop'@'localhost';
SQL
    # install-db also makes password-less root accounts for 127.0.0.1, ::1 and the host's name, which
    # would let anyone on the machine in through TCP: keep only root@localhost, reached by the socket.
    root_sql "$1" -N -e "SELECT CONCAT('DROP USER ', QUOTE(User), '@', QUOTE(Host), ';')
                         FROM mysql.user WHERE User = 'root' AND Host <> 'localhost'" | root_sql "$1"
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

# The demo account may do everything the README's steps do: undo (Ctrl+Z) needs DELETE, which the suite's
# operator account is given only where a test asks for it. Granted at every start, so a demo made before
# keeps up.
add_demo_grants() {
    root_sql "$1" -e "GRANT DELETE ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1', 'vkop'@'localhost'"
}

add_tcp_admin() {
    local password
    password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    (umask 077 && echo "$password" >"$1/admin-password")
    root_sql "$1" <<SQL
CREATE USER 'vkadmin'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'vkadmin'@'127.0.0.1' WITH GRANT OPTION;
SQL
}

# parse_start_options [--demo] [--profile NAME] [--tcp-admin]: sets demo, profile (empty when not given)
# and tcp_admin.
parse_start_options() {
    demo='' profile='' tcp_admin=''
    while [ $# -gt 0 ]; do
        case "$1" in
            --demo) demo=1 ;;
            --tcp-admin) tcp_admin=1 ;;
            --profile)
                profile=${2:-}
                [ -n "$profile" ] || die "--profile needs a name"
                shift
                ;;
            --profile=*) profile=${1#--profile=} ;;
            *) die "unknown option '$1'" ;;
        esac
        shift
    done
    [ -z "$profile" ] || profile_settings "$profile"
}

# The profile a folder was created with; folders made before profiles existed are normal.
remembered_profile() { cat "$1/profile" 2>/dev/null || echo normal; }

start() {
    local dir=$1
    shift
    [ -n "$dir" ] || die "usage: start DIR [--demo] [--profile normal|legacy] [--tcp-admin]"
    parse_start_options "$@"
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    local fresh=
    if [ ! -d "$dir/data" ]; then
        install_data "$dir"
        echo "${profile:-normal}" >"$dir/profile"
        fresh=1
    elif [ -n "$profile" ] && [ "$profile" != "$(remembered_profile "$dir")" ]; then
        die "$dir holds a $(remembered_profile "$dir") server; 'fresh' makes a $profile one"
    fi
    profile=$(remembered_profile "$dir")
    profile_settings "$profile"
    if [ -f "$dir/mysqld.pid" ] && alive "$(cat "$dir/mysqld.pid")"; then
        [ -z "$demo" ] || add_demo_grants "$dir"
        cat "$dir/port"
        return
    fi
    local port
    # A restart keeps its port, as a real server's would.
    port=$(cat "$dir/port" 2>/dev/null || free_ports 1)
    # shellcheck disable=SC2086 # the extra flags are a word list on purpose
    launch_server "$dir" "$port" "${profile_server_flags[@]}" --innodb-buffer-pool-size=256M \
        ${FETCH_PUBLISHER_SERVER_FLAGS:-}
    wait_until_answers "$dir" "$launched_pid"
    echo "$port" >"$dir/port"
    [ -n "$fresh" ] && create_schema "$dir"
    [ -n "$demo" ] && [ -n "$fresh" ] && add_demo_rows "$dir"
    [ -z "$demo" ] || add_demo_grants "$dir"
    [ -n "$tcp_admin" ] && [ -n "$fresh" ] && add_tcp_admin "$dir"
    echo "$port"
}

# stop DIR: stops the server of DIR by its pid and waits until it is gone (SIGKILL after 30 s).
stop() {
    local dir=$1 pid
    pid=$(cat "$dir/mysqld.pid" 2>/dev/null || cat "$dir/mysqld.pid.launch" 2>/dev/null || true)
    [ -n "$pid" ] || return 0
    alive "$pid" || return 0
    kill "$pid" 2>/dev/null || return 0
    kill -CONT "$pid" 2>/dev/null || true # a server a test froze acts on the TERM only once running again
    for _ in $(seq 1 300); do
        alive "$pid" || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
}

main() {
    case "${1:-}" in
        start) start "${@:2}" ;;
        stop) stop "${2:?usage: stop DIR}" ;;
        fresh)
            stop "${2:?usage: fresh DIR [--demo] [--profile normal|legacy]}"
            rm -rf "$2"
            start "${@:2}"
            ;;
        port) cat "${2:?usage: port DIR}/port" ;;
        stop-all)
            for server in "${2:?usage: stop-all PARENT}"/*/; do
                if [ -d "$server" ]; then stop "${server%/}"; fi
            done
            ;;
        *) die "usage: start DIR [--demo] [--profile normal|legacy] [--tcp-admin] | fresh DIR [same options] |" \
            "stop DIR | port DIR | stop-all PARENT" ;;
    esac
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    main "$@"
fi
