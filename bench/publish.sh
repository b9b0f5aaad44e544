#!/usr/bin/env bash
# A publish beside the reload it makes unnecessary, at N rows: in the window (bench_publish), publishes and
# "Obtener datos" interleaved in one session, the time each takes until its list is whole in the grid, and
# how long the publish holds the limit's row locked; and the server round trips of a window publish and of a
# command-line publish (a whole process: connection included), without and with the team's change log.
# Builds Release into build-bench, starts a private MariaDB in a temporary folder (stopped on exit). A run
# fails only when a publish shows other messages or the grid other rows than the server holds.
#
#   bench/publish.sh [SIZE...]        sizes: arguments, else $BENCH_SIZES, else "1000 1000000"
#   BENCH_REPS (7)                    publish and reload pairs at each size
#
# The report goes to standard output and to bench/results/publish.md.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

read -r -a sizes <<<"${*:-${BENCH_SIZES:-1000 1000000}}"
reps=${BENCH_REPS:-7}
for number in "${sizes[@]}" "$reps"; do
    [[ $number =~ ^[1-9][0-9]{0,7}$ ]] || die "not a positive count: $number"
done

bench_build python3 -- fetch-publisher bench_publish
bench_start 1204
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
root_sql -e "SET GLOBAL log_output = 'TABLE'" # bench_publish times the row lock from the general log
as_tool() { FETCH_PUBLISHER_HOST=127.0.0.1 FETCH_PUBLISHER_PORT="$port" FETCH_PUBLISHER_PASSWORD="$password" "$@"; }

field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# ratios FILE FIELD_A FIELD_B: "min / median" of A/B over the pairs, each A beside the B of its own pair
ratios() {
    grep '^pair=' "$1" | awk -v a="$2" -v b="$3" '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } if (v[b] > 0) print v[a] / v[b] }' |
        sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit } m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f / %.2f", v[1], m }'
}
of() { grep "^$2" "$1" | field "$3" | median; }

# The round trips of one command-line publish, the whole process: every command that waits for an answer
# (Questions leaves out prepare, reset and ping), less the two status readings' own.
trips() {
    root_sql -N -e "SHOW GLOBAL STATUS WHERE Variable_name IN ('Questions', 'Com_stmt_prepare', 'Com_stmt_reset', 'Com_admin_commands')" |
        awk '{ s += $2 } END { print s }'
}
cli_publish() { # cli_publish NAME: prints its round trips
    local before after own
    echo "$1" >"$work/$1"
    before=$(trips)
    own=$(($(trips) - before))
    before=$(trips)
    as_tool "$build/fetch-publisher" publish --target root --file "$work/$1" --version 1 --limit 1204 \
        >/dev/null 2>"$work/stderr" || die "the command-line publish failed: $(cat "$work/stderr")"
    after=$(trips)
    echo $((after - before - own))
}

lines=()
run_at() { # run_at SIZE LOG
    local out="$work/publish-$1-$2"
    "$build/bench/bench_publish" "$port" "$socket" "$reps" >"$out" || die "bench_publish failed"
    echo "cli rows_before=$(root_sql -N -e 'SELECT COUNT(*) FROM velkarisfile') round_trips=$(cli_publish "cli-$1-$2-$RANDOM.xfs")" >>"$out"
    lines+=("$1 $2")
}

run_at_empty() {
    root_sql -e "TRUNCATE TABLE velkarisfile"
    run_at 0 "$1"
}

run_at_empty no
for n in "${sizes[@]}"; do
    echo "== $n rows" >&2
    fill "$n"
    settle
    run_at "$n" no
done
echo "== with the team's change log" >&2
as_tool "$build/fetch-publisher" log-table --sql | sed '/^GRANT/d' | root_sql
root_sql -e "GRANT SELECT, INSERT ON vkrs.fetch_publisher_log TO 'vkop'@'127.0.0.1'"
largest=$(printf '%s\n' "${sizes[@]}" | sort -n | tail -n 1)
run_at_empty yes
fill "$largest"
settle
run_at "$largest" yes

report() {
    echo "# A publish beside a reload"
    echo
    echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, MariaDB $(root_sql -N -e 'SELECT VERSION()'), offscreen." \
        "$reps publish and reload pairs at each size, interleaved."
    echo "Load average (1, 5, 15 min) before: $load_before; after: $(cut -d ' ' -f 1-3 /proc/loadavg)."
    echo
    echo "Publish: pressed in the window until its list is whole in the grid. Reload: \"Obtener datos\" in the"
    echo "same window, until whole. Row locked: the limit's row, from the publish's locking read to its COMMIT"
    echo "(the server's general log, on for the publishes alone). Ratios min / median, each publish beside the"
    echo "reload of its own pair. Round trips: the window's second publish of its session (its statements"
    echo "prepared), the window's first (they are prepared then), and a command-line publish, a whole process"
    echo "with its connection."
    echo
    echo "| rows | team log | publish ms | reload ms | publish/reload | row locked ms | locked/reload | window round trips, 2nd / 1st | command line round trips |"
    echo "|---:|---|---:|---:|---:|---:|---:|---:|---:|"
    local entry n log f
    for entry in "${lines[@]}"; do
        read -r n log <<<"$entry"
        f="$work/publish-$n-$log"
        echo "| $n | $log | $(of "$f" pair= publish_ms) | $(of "$f" pair= reload_ms) | $(ratios "$f" publish_ms reload_ms) |" \
            "$(of "$f" pair= row_locked_ms) | $(ratios "$f" row_locked_ms reload_ms) |" \
            "$(of "$f" "publish=second" round_trips) / $(of "$f" "publish=first" round_trips) | $(of "$f" cli round_trips) |"
    done
}

mkdir -p "$here/results"
report >"$work/report.md"
cp "$work/report.md" "$here/results/publish.md"
cat "$work/report.md"
