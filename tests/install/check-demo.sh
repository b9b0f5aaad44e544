#!/usr/bin/env bash
# The demo's database, without its window: `scripts/demo.sh --run` runs a command of this script in the
# tool's place. A command joining a run that holds the demo, a second window refused, two folders at once,
# data kept between runs, --reset, and the README's first-publish steps as written, on the demo's database
# while another run holds it.
#
#   check-demo.sh <source dir> <folder of the built tool>
#   check-demo.sh --inside dump|hold OUTPUT [WORK]   (the command demo.sh runs)
set -euo pipefail

sql() { # as the demo's operator account, with the settings demo.sh hands its command
    MYSQL_PWD=$FETCH_PUBLISHER_PASSWORD mariadb --no-defaults --batch --skip-column-names \
        --host="$FETCH_PUBLISHER_HOST" --port="$FETCH_PUBLISHER_PORT" --user="$FETCH_PUBLISHER_USER" \
        "$FETCH_PUBLISHER_DATABASE" -e "$1"
}

dump() {
    echo "$FETCH_PUBLISHER_PORT" >"$1.port"
    sql 'SELECT * FROM velkarisver ORDER BY ApplicationId;
         SELECT * FROM velkarisfile ORDER BY ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, FileSize' >"$1"
}

if [ "${1:-}" = --inside ]; then
    case $2 in
    dump) dump "$3" ;;
    hold) # publish a row, say so, and keep the demo running until told to finish
        sql "INSERT INTO velkarisfile VALUES (701, 'R', 'Marker.xfs', 'marker_9999.xfs', 9999, 1)"
        dump "$3"
        touch "$4/ready"
        for _ in $(seq 1 2400); do
            [ -e "$4/release" ] && break
            sleep 0.1
        done
        dump "$3.after"
        ;;
    esac
    exit 0
fi

source=$1 tool_folder=$2
demo_script=$source/scripts/demo.sh
self=${BASH_SOURCE[0]}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d "${TMPDIR:-/tmp}/fetch-publisher-demo.XXXXXX")
cleanup() {
    touch "$work/release"
    wait
    local server
    for server in "$work"/*/server; do
        [ -d "$server" ] && "$source/scripts/mariadb-server.sh" stop "$server"
    done
    rm -rf "$work"
}
trap cleanup EXIT

# The caller's settings must not turn the demo off or point it elsewhere; the tool's own state and settings
# stay in the work folder.
unset FETCH_PUBLISHER_HOST FETCH_PUBLISHER_PORT FETCH_PUBLISHER_DATABASE FETCH_PUBLISHER_USER \
    FETCH_PUBLISHER_PASSWORD FETCH_PUBLISHER_CONFIG
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
mkdir -m 700 "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"

demo() { # demo FOLDER OUTPUT_NAME [--reset] ACTION: a demo run on FOLDER whose command does ACTION
    local folder=$1 name=$2
    shift 2
    local reset=()
    [ "$1" = --reset ] && { reset=(--reset); shift; }
    FETCH_PUBLISHER_DEMO_DIR=$work/$folder "$demo_script" "${reset[@]}" \
        --run bash "$self" --inside "$1" "$work/$name" "$work" >"$work/$name.log" 2>&1
}

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
marker_in() { grep -q -F marker_9999.xfs "$1"; }

# First run: publishes a row and stays open.
demo a first hold &
first=$!
for _ in $(seq 1 1200); do
    [ -e "$work/ready" ] || ! kill -0 "$first" 2>/dev/null && break
    sleep 0.1
done
if [ ! -e "$work/ready" ]; then
    cat "$work/first.log" >&2
    echo "FAIL: the first demo run did not get its database going" >&2
    exit 1
fi
first_port=$(cat "$work/first.port")
marker_in "$work/first" || fail "the first run's published row is not in its database"
settings=$work/a/fetch-publisher.conf
[ "$(stat -c %a "$settings")" = 600 ] || fail "the demo settings file has mode $(stat -c %a "$settings"), not 600"
grep -q -x "port=$first_port" "$settings" || fail "the demo settings file does not name the demo server's port"

# A command on the same folder joins the first run: its database, and the first one's server stays.
demo a joined dump || fail "a command joining the run that holds the demo failed: $(cat "$work/joined.log")"
[ "$(cat "$work/joined.port" 2>/dev/null)" = "$first_port" ] ||
    fail "the joining command did not use the first run's server: $(cat "$work/joined.log")"
marker_in "$work/joined" || fail "the joining command does not see the first run's row"
listening "$first_port" || fail "the end of the joining command stopped the first run's server"

# A second window on it is refused before anything is built, and leaves the first one's server alone.
if FETCH_PUBLISHER_DEMO_DIR=$work/a "$demo_script" >"$work/refused.log" 2>&1; then
    fail "a second window on a demo folder in use was accepted"
fi
grep -q -F "is in use by another run (pid " "$work/refused.log" ||
    fail "the refused run does not say why: $(cat "$work/refused.log")"
grep -q -F "scripts/demo.sh --run fetch-publisher COMMAND" "$work/refused.log" ||
    fail "the refused run does not say how to run a command on the demo: $(cat "$work/refused.log")"
listening "$first_port" || fail "the refused run stopped the first run's server"

# The README's first publish on the command line, every line as written, run as it says while another run
# (the window) holds the demo: each must succeed, on the first run's database.
steps=$work/steps
mkdir -p "$steps/out"
truncate -s 73531392 "$steps/out/Graphics_1205.xfs"
awk '/^\*\*On the command line\*\*/ { block = 1; next }
     block && /^    / { sub(/^    /, ""); print; seen = 1; next }
     block && seen && /^$/ { exit }' "$source/README.md" |
    sed -E 's/[[:space:]]+#.*$//; /^[[:space:]]*$/d' |
    awk '/\\$/ { sub(/[[:space:]]*\\$/, " "); line = line $0; next } { print line $0; line = "" }' |
    sed -E 's/^[[:space:]]+//; s/[[:space:]]+/ /g' >"$work/readme-steps"
[ "$(grep -c '^fetch-publisher ' "$work/readme-steps")" -ge 6 ] ||
    fail "the README's command-line steps were not found: $(cat "$work/readme-steps")"
grep -q -x 'fetch-publisher publish --target graphics --file out/Graphics_1205.xfs --version 1205 --limit 1205' \
    "$work/readme-steps" || fail "the README's publish step reads otherwise: $(cat "$work/readme-steps")"
step=0
while IFS= read -r line; do
    step=$((step + 1))
    if ! (cd "$steps" && BUILD_DIR=$tool_folder FETCH_PUBLISHER_DEMO_DIR=$work/a "$demo_script" --run \
        bash -c "$line") >"$work/step-$step.out" 2>"$work/step-$step.err"; then
        fail "README step \"$line\" failed: $(cat "$work/step-$step.out" "$work/step-$step.err")"
    fi
    grep -q -F "Servidor: 127.0.0.1:$first_port/vkrs" "$work/step-$step.err" ||
        fail "README step \"$line\" did not use the demo the first run holds: $(cat "$work/step-$step.err")"
done <"$work/readme-steps"
FETCH_PUBLISHER_PASSWORD=$(sed -n 's/^password=//p' "$work/a/fetch-publisher.conf") FETCH_PUBLISHER_HOST=127.0.0.1 \
    FETCH_PUBLISHER_PORT=$first_port FETCH_PUBLISHER_USER=vkop FETCH_PUBLISHER_DATABASE=vkrs dump "$work/published"
grep -q -P '^701\tM\t\.\\\\Graphics\.xfs\tGraphics_1205\.xfs\t1205\t73531392$' "$work/published" ||
    fail "the README's publish is not in the demo database: $(cat "$work/published")"
# Step 6 of the window, Ctrl+Z, as undo on the command line: the demo's account may take it back.
if (cd "$steps" && BUILD_DIR=$tool_folder FETCH_PUBLISHER_DEMO_DIR=$work/a "$demo_script" --run \
    fetch-publisher undo) >"$work/undo.out" 2>"$work/undo.err"; then
    grep -q -F "Publicación deshecha: " "$work/undo.out" || fail "undo said otherwise: $(cat "$work/undo.out")"
else
    fail "undo on the demo failed: $(cat "$work/undo.err")"
fi

# A run on a folder of its own works at the same time, on its own database, and stops only its own server.
demo b own dump || fail "a run on a folder of its own failed: $(cat "$work/own.log")"
own_port=$(cat "$work/own.port" 2>/dev/null || echo none)
[ "$own_port" != "$first_port" ] || fail "two demo folders share the server on port $own_port"
[ -s "$work/own" ] || fail "a new demo database has no sample rows"
! marker_in "$work/own" || fail "the row published in one demo database shows in another"
! listening "$own_port" || fail "the second folder's server outlived its run"
listening "$first_port" || fail "the end of one run stopped the other run's server"

touch "$work/release"
wait "$first" || fail "the first run failed: $(cat "$work/first.log")"
marker_in "$work/first.after" || fail "the first run lost its row while the other runs came and went"
! listening "$first_port" || fail "the first run's server outlived its run"

# The demo data stays between runs; --reset starts afresh with the sample rows only.
demo a kept dump || fail "a later run on the first folder failed: $(cat "$work/kept.log")"
marker_in "$work/kept" || fail "the published row did not survive to the next run"
demo a reset --reset dump || fail "the --reset run failed: $(cat "$work/reset.log")"
! marker_in "$work/reset" || fail "--reset kept the published row"
cmp -s "$work/reset" "$work/own" || fail "after --reset the rows differ from a new demo database's:
$(diff "$work/own" "$work/reset" || true)"

# The tool by its name alone, as the README writes it: the build folder comes first on PATH.
if BUILD_DIR=$tool_folder FETCH_PUBLISHER_DEMO_DIR=$work/a "$demo_script" --run fetch-publisher show \
    --format tsv >"$work/show.out" 2>"$work/show.err"; then
    head -n 1 "$work/show.out" | grep -q -x -P 'ApplicationId\tVerb\tLocalFileOrDir\tRemoteFile\tFileVersion\tFileSize' ||
        fail "--run fetch-publisher show printed no fetch list: $(cat "$work/show.out")"
    [ "$(($(wc -l <"$work/show.out") - 1))" = "$(grep -c -P '^\d+\t[A-Z]\t' "$work/reset")" ] ||
        fail "--run fetch-publisher show lists other rows than the demo database holds"
    grep -q -E '^Servidor: 127\.0\.0\.1:[0-9]+/vkrs$' "$work/show.err" ||
        fail "--run fetch-publisher show does not name the server it used: $(cat "$work/show.err")"
else
    fail "--run fetch-publisher show failed: $(cat "$work/show.err")"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all demo checks passed"
