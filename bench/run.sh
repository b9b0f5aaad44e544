#!/usr/bin/env bash
# The benchmarks in one command: installs what they need, builds Release into build-bench, starts a private
# MariaDB in a temporary folder (stopped on exit), fills the fetch list at each size and prints every figure
# beside the reference measured in the same run. Nothing here fails because the machine is slow: a run
# fails only when a program finds a wrong result (row counts, output, messages, a window never painted).
#
#   bench/run.sh [SIZE...]            sizes: arguments, else $BENCH_SIZES, else "100000 1000000"
#   BENCH_SIZES="1000 10000" bench/run.sh
#   BENCH_REPS (5)                    repetitions of each fetch-list and show run, interleaved
#   BENCH_STARTUP_RUNS (20)           runs of each start-up program, interleaved
#
# The report goes to standard output and to bench/results/latest.md.
set -euo pipefail
shopt -s inherit_errexit # a failure inside $(...) stops the run too
export LC_ALL=C # decimal points in $EPOCHREALTIME and awk

source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
bin="$build/bench"
results="$here/results"

read -r -a sizes <<<"${*:-${BENCH_SIZES:-100000 1000000}}"
reps=${BENCH_REPS:-5}
startup_runs=${BENCH_STARTUP_RUNS:-20}
for number in "${sizes[@]}" "$reps" "$startup_runs"; do
    [[ $number =~ ^[1-9][0-9]{0,7}$ ]] || die "not a positive count: $number"
done

# free ports for the server; peak memory; a virtual display
bench_build python3 time xvfb -- fetch-publisher bench_fetchlist bench_publish bench_undocheck bench_floor \
    bench_startup_tool bench_startup_bare

version_limit=1204
bench_start "$version_limit"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"

select_sql="SELECT ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, FileSize FROM velkarisfile"
# The mariadb client as the operator, over TCP, in batch mode (what -e gives a pipe anyway): the reference
# for the grid and for show --format tsv alike. The tool's command line takes its settings from the
# environment. Passwords travel in the environment only, never on a command line.
client_command=(mariadb --no-defaults --protocol=tcp -h127.0.0.1 -P"$port" -uvkop vkrs -B -e "$select_sql")
# The same client streaming its rows (--quick: mysql_use_result, nothing stored), as show --format tsv does,
# and aligning them in a table (-t), for which it stores them all, as show's table does.
quick_command=(mariadb --no-defaults --protocol=tcp -h127.0.0.1 -P"$port" -uvkop vkrs -B --quick -e "$select_sql")
table_client_command=(mariadb --no-defaults --protocol=tcp -h127.0.0.1 -P"$port" -uvkop vkrs -t -e "$select_sql")
show_command=("$build/fetch-publisher" show --format tsv)
show_table_command=("$build/fetch-publisher" show)
client() { MYSQL_PWD="$password" "$@"; }
as_tool() { FETCH_PUBLISHER_HOST=127.0.0.1 FETCH_PUBLISHER_PORT="$port" FETCH_PUBLISHER_PASSWORD="$password" "$@"; }

# timed NAME COMMAND...: whole-process wall time ($EPOCHREALTIME, around /usr/bin/time), CPU time (user +
# system, 10 ms steps) and peak memory, standard output to /dev/null, as one line of figures; standard error
# is kept in $work/stderr.
# The server's CPU time meanwhile (10 ms steps) tells whether the server or the client sets the pace.
timed() {
    local name=$1 start end kib user system server_start
    shift
    server_start=$(server_cpu_ms)
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M %U %S' -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
        die "$name failed: $(cat "$work/stderr")"
    end=$EPOCHREALTIME
    read -r kib user system < <(tail -n 1 "$work/time")
    echo "mode=$name load_ms=$(elapsed_ms "$start" "$end") cpu_ms=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.0f", (u + s) * 1000 }') peak_rss_kib=$kib server_cpu_ms=$(($(server_cpu_ms) - server_start))"
}
server_cpu_ms() { # the server process's user + system CPU time so far
    awk -v tick="$(getconf CLK_TCK)" '{ printf "%.0f", ($14 + $15) * 1000 / tick }' "/proc/$(cat "$server/mysqld.pid")/stat"
}

expect_rows() { # expect_rows N LINE: the line's rows= must be N
    [ "$(field rows <<<"$2")" = "$1" ] || die "expected $1 rows: $2"
}

run_fetch() { # run_fetch MODE ROWS: one line of key=value figures
    local line
    case $1 in
        tool)
            line=$("$bin/bench_fetchlist" "$port" tool) || die "bench_fetchlist failed"
            expect_rows "$2" "$line"
            ;;
        order | restart)
            line=$("$bin/bench_fetchlist" "$port" "$1") || die "bench_fetchlist $1 failed"
            expect_rows "$2" "$line"
            ;;
        floor | floor-stream | floor-text)
            local how=store
            case $1 in floor-stream) how=stream ;; floor-text) how=text ;; esac
            line=$(MYSQL_PWD="$password" "$bin/bench_floor" "$port" "$how") || die "bench_floor failed"
            expect_rows "$2" "$line"
            ;;
        show)
            line=$(as_tool timed show "${show_command[@]}")
            # Its only words to the operator: the server it used, then the limit, on standard error.
            [ "$(cat "$work/stderr")" = "Servidor: 127.0.0.1:$port/vkrs
VersionLimit: $version_limit" ] || die "show wrote to standard error: $(cat "$work/stderr")"
            ;;
        show-table)
            line=$(as_tool timed show-table "${show_table_command[@]}")
            [ "$(cat "$work/stderr")" = "Servidor: 127.0.0.1:$port/vkrs
VersionLimit: $version_limit" ] || die "show wrote to standard error: $(cat "$work/stderr")"
            ;;
        client) line=$(client timed client "${client_command[@]}") ;;
        client-quick) line=$(client timed client-quick "${quick_command[@]}") ;;
        client-table) line=$(client timed client-table "${table_client_command[@]}") ;;
    esac
    echo "$line"
}

# Untimed: show --format tsv must write what the client writes, byte for byte, a title line and every row.
check_show_output() { # check_show_output ROWS
    local ours theirs lines
    ours=$(as_tool "${show_command[@]}" 2>/dev/null | tee "$work/show.tsv" | md5sum) ||
        die "show --format tsv failed at $1 rows"
    theirs=$(client "${client_command[@]}" | md5sum) || die "the client failed at $1 rows"
    lines=$(wc -l <"$work/show.tsv")
    rm "$work/show.tsv"
    [ "$ours" = "$theirs" ] || die "show --format tsv differs from the client's output at $1 rows"
    [ "$lines" -eq $(($1 + 1)) ] || die "show --format tsv wrote $lines lines for $1 rows"
}

field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; } # field NAME: its values, one per line
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
of() { grep "mode=$2 " "$1" | field "$3" | median; } # of FILE MODE FIELD: the median
least() { grep "mode=$2 " "$1" | field "$3" | sort -g | head -n 1; } # least FILE MODE FIELD: the minimum
# both FILE MODE_A FIELD_A MODE_B FIELD_B: "min / median" of A/B over the runs, each A beside the B of its own
# repetition (the runs were interleaved, so the i-th of each came in the same minute)
both() {
    paste <(grep "mode=$2 " "$1" | field "$3") <(grep "mode=$4 " "$1" | field "$5") |
        awk '$2 > 0 { print $1 / $2 }' | sort -g |
        awk '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit } m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f / %.2f", v[1], m }'
}
perrow() { awk -v k="$1" -v n="$2" 'BEGIN { printf "%.1f", k * 1024 / n }'; } # perrow KIB ROWS: bytes a row
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "NOT met" }'; }
elapsed_ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) * 1000 }'; }


publish_lines=()
lock_lines=()
publish() { # publish [LOG]: LOG "yes" when the team's change log is there
    local output rows
    output=$("$bin/bench_publish" "$port" "$socket") || die "bench_publish failed"
    mapfile -t -O "${#publish_lines[@]}" publish_lines < <(grep '^publish=' <<<"$output" | sed "s/\$/ log=${1:-no}/")
    rows=$(grep '^publish=second ' <<<"$output" | field rows_before)
    mapfile -t -O "${#lock_lines[@]}" lock_lines < <(grep '^lock ' <<<"$output" | sed "s/\$/ rows=$rows log=${1:-no}/")
}
publish # at 0 rows

modes=(tool show show-table floor floor-stream floor-text client client-quick client-table)
for n in "${sizes[@]}"; do
    echo "== $n rows: filling" >&2
    fill "$n"
    settle
    [ "$(root_sql -N -e 'SELECT COUNT(*) FROM velkarisfile')" = "$n" ] || die "the fill did not leave $n rows"
    check_show_output "$n"
    : >"$work/fetch-$n"
    for ((rep = 0; rep < reps; rep++)); do
        for ((i = 0; i < ${#modes[@]}; i++)); do # a different mode goes first in each repetition
            mode=${modes[(rep + i) % ${#modes[@]}]}
            line=$(run_fetch "$mode" "$n")
            echo "   $line" >&2
            echo "$line" >>"$work/fetch-$n"
        done
    done
    # What the operator does with the list (sorts, finds), and a second press while it still arrives: a list
    # shorter than the read's first part is whole within the press, with nothing to press again into.
    for ((rep = 0; rep < reps; rep++)); do
        line=$(run_fetch order "$n")
        echo "   $line" >&2
        echo "$line" >>"$work/fetch-$n"
        if [ "$n" -ge 500000 ]; then
            line=$(run_fetch restart "$n")
            echo "   $line" >&2
            echo "$line" >>"$work/fetch-$n"
        fi
    done
    # Undo's guard against the reload, in one session: rows= must be the fill for both.
    "$bin/bench_undocheck" "$port" "$reps" >"$work/check-$n" || die "bench_undocheck failed"
    grep -v " rows=$n\$" "$work/check-$n" && die "bench_undocheck read other than $n rows"
    publish
done

# Once more with the team's change log, set up as its administrator would from log-table --sql: each publish
# also writes its row, in its own transaction.
echo "== with the team's change log" >&2
as_tool "$build/fetch-publisher" log-table --sql | sed '/^GRANT/d' | root_sql
root_sql -e "GRANT SELECT, INSERT ON vkrs.fetch_publisher_log TO 'vkop'@'127.0.0.1'"
# The same two entries again would be asked about (and refused): the earlier ones go first.
root_sql -e "DELETE FROM velkarisfile WHERE RemoteFile LIKE 'bench-%'"
publish yes
root_sql -e "DROP TABLE fetch_publisher_log"

# Start-up, offscreen and on a private virtual display: bench/startup.sh, with this build's programs.
BENCH_BUILD="$build" BENCH_STARTUP_RUNS="$startup_runs" BENCH_STARTUP_TARGET="$work/startup-target" \
    "$here/startup.sh" >"$work/startup.md"

report() {
    local largest n
    largest=$(printf '%s\n' "${sizes[@]}" | sort -n | tail -n 1)
    echo "# Fetch Publisher benchmarks"
    echo
    echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
        "MariaDB $(root_sql -N -e 'SELECT VERSION()'), offscreen. Medians of $reps interleaved runs."
    echo "Load average (1, 5, 15 min) before: $load_before; after: $(cut -d ' ' -f 1-3 /proc/loadavg)."
    if awk -v one_minute="${load_before%% *}" -v cores="$(nproc)" 'BEGIN { exit !(one_minute > cores / 2) }'; then
        echo "The machine was busy with other work: every figure is noisy, the ratios less so. Run again when idle."
    fi
    echo
    echo "## \"Obtener datos\": the fetch list into the grid"
    echo
    echo "Tool: the real window, the event loop running as for the operator: from the press until the grid first"
    echo "paints rows (first screen), and until the last row is in and painted (whole); its CPU over that"
    echo "interval (the server's is not in it). Its reference is the text-protocol floor: Connector/C alone,"
    echo "connection included, reading the rows as they come (\`mysql_use_result\`, as the tool reads them),"
    echo "keeping nothing; its first row and its CPU are the whole process's. Ratios are min / median over the"
    echo "interleaved runs, each tool run beside the floor run of its own repetition."
    echo
    echo "| rows | first screen ms | press ms | whole ms | floor ms | whole/floor | tool CPU ms | floor CPU ms | CPU/floor | reload ms | reload CPU ms | reload CPU/floor | longest wait for the loop ms |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    for n in "${sizes[@]}"; do
        local f="$work/fetch-$n"
        echo "| $n | $(of "$f" tool first_screen_ms) | $(of "$f" tool press_ms) | $(of "$f" tool load_ms) | $(of "$f" floor-text load_ms) |" \
            "$(both "$f" tool load_ms floor-text load_ms) | $(of "$f" tool load_cpu_ms) | $(of "$f" floor-text cpu_ms) |" \
            "$(both "$f" tool load_cpu_ms floor-text cpu_ms) | $(of "$f" tool reload_ms) | $(of "$f" tool reload_cpu_ms) |" \
            "$(both "$f" tool reload_cpu_ms floor-text cpu_ms) | $(of "$f" tool longest_gap_ms) |"
        if [ "$n" = "$largest" ]; then
            largest_first=$(of "$f" tool first_screen_ms) largest_whole=$(both "$f" tool load_ms floor-text load_ms)
            largest_cpu=$(both "$f" tool load_cpu_ms floor-text cpu_ms)
        fi
    done
    echo
    echo "The other floors, for what the protocol costs: the prepared statement with the result stored"
    echo "(\`mysql_stmt_store_result\`) and streamed, and the \`mariadb\` client storing (\`-B\`) and streaming"
    echo "(\`-B --quick\`), whole processes."
    echo
    echo "| rows | floor text ms | floor text CPU ms | prepared stored ms | prepared stored CPU ms | prepared streamed ms | prepared streamed CPU ms | client ms | client --quick ms |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    for n in "${sizes[@]}"; do
        local f="$work/fetch-$n"
        echo "| $n | $(of "$f" floor-text load_ms) | $(of "$f" floor-text cpu_ms) | $(of "$f" floor load_ms) | $(of "$f" floor cpu_ms) |" \
            "$(of "$f" floor-stream load_ms) | $(of "$f" floor-stream cpu_ms) | $(of "$f" client load_ms) | $(of "$f" client-quick load_ms) |"
    done
    echo
    echo "| rows | jump ms | jump CPU ms |"
    echo "|---:|---:|---:|"
    for n in "${sizes[@]}"; do
        local tj tjc
        tj=$(of "$work/fetch-$n" tool jump_ms) tjc=$(of "$work/fetch-$n" tool jump_cpu_ms)
        echo "| $n | $tj | $tjc |"
        if [ "$n" = "$largest" ]; then largest_jump=$tj; fi
    done
    echo
    echo "Memory: the tool's peak after its first read, of which what it held at the press (Qt and the window,"
    echo "no list yet); what the list adds, a row; and the peak after two more reads, which write over the"
    echo "first one's memory."
    echo
    echo "| rows | tool peak MiB | at the press MiB | the list, bytes a row | peak after reloads MiB | client peak MiB | floor text peak MiB |"
    echo "|---:|---:|---:|---:|---:|---:|---:|"
    for n in "${sizes[@]}"; do
        local f="$work/fetch-$n"
        local tm pm rm
        tm=$(of "$f" tool peak_rss_kib) pm=$(of "$f" tool press_rss_kib) rm=$(of "$f" tool reloads_peak_rss_kib)
        echo "| $n | $(mib "$tm") | $(mib "$pm") | $(perrow "$(awk -v a="$tm" -v b="$pm" 'BEGIN { print a - b }')" "$n") | $(mib "$rm") |" \
            "$(mib "$(of "$f" client peak_rss_kib)") | $(mib "$(of "$f" floor-text peak_rss_kib)") |"
        if [ "$n" = "$largest" ]; then largest_reload_memory=$(ratio "$rm" "$tm"); fi
    done
    echo
    echo "## Ordering and finding at N rows"
    echo
    echo "In the window, after a read: a title clicked (ascending, then again: descending), the server's order"
    echo "back, and \"file_99\" typed into the find bar a character at a time (the slowest character), then closed;"
    echo "each until the grid has painted it. The ratio is to the same run's whole read."
    echo
    echo "| rows | read ms | slowest sort ms | sort/read | slowest reverse ms | server's order ms | slowest typed character ms | find/read | closing the find ms |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    for n in "${sizes[@]}"; do
        local f="$work/fetch-$n" slowest=0 reverse=0 column value
        for column in 0 1 2 3 4 5; do
            value=$(of "$f" order "sort_ms_$column")
            slowest=$(awk -v a="$slowest" -v b="$value" 'BEGIN { print (b > a) ? b : a }')
            value=$(of "$f" order "reverse_ms_$column")
            reverse=$(awk -v a="$reverse" -v b="$value" 'BEGIN { print (b > a) ? b : a }')
        done
        local lm fm
        lm=$(of "$f" order load_ms) fm=$(of "$f" order find_ms)
        echo "| $n | $lm | $slowest | $(ratio "$slowest" "$lm") | $reverse | $(of "$f" order unsort_ms) | $fm | $(ratio "$fm" "$lm") |" \
            "$(of "$f" order find_clear_ms) |"
        if [ "$n" = "$largest" ]; then largest_sort=$(ratio "$slowest" "$lm") largest_find=$(ratio "$fm" "$lm"); fi
    done
    echo
    echo "| rows | sort ms, by column (0..5) |"
    echo "|---:|---|"
    for n in "${sizes[@]}"; do
        local f="$work/fetch-$n" cells="" column
        for column in 0 1 2 3 4 5; do cells+="$(of "$f" order "sort_ms_$column") "; done
        echo "| $n | $cells|"
    done
    echo
    echo "## A second press while the list arrives"
    echo
    echo "Once the first rows are painted: a scroll and a wider window, each until handled and painted, then"
    echo "\"Obtener datos\" again: its first and last rows painted, from that second press. The rows the first"
    echo "read still had on their way are read and dropped first, at the server's pace. (Lists shorter than the"
    echo "read's first part, and some longer, are whole before there is anything to do: it runs from 500,000 rows on.)"
    echo
    echo "| rows | scroll ms | resize ms | again: first screen ms | again: whole ms |"
    echo "|---:|---:|---:|---:|---:|"
    for n in "${sizes[@]}"; do
        local f="$work/fetch-$n"
        grep -q "mode=restart " "$f" || continue
        echo "| $n | $(of "$f" restart scroll_ms) | $(of "$f" restart resize_ms) | $(of "$f" restart restart_first_screen_ms) |" \
            "$(of "$f" restart restart_load_ms) |"
    done
    echo
    echo "## \`fetch-publisher show\` against the \`mariadb\` client"
    echo
    echo "Whole processes, output to /dev/null; \`--format tsv\` beside \`mariadb -B --quick\` (both stream), the"
    echo "table beside \`mariadb -t\` (both store the rows to align them). Their outputs were checked byte for"
    echo "byte equal (tsv and \`-B\`) at each size, untimed. Ratios min / median, as above. Server CPU: what the"
    echo "server process spent meanwhile; near the wall time, the server sets the pace, and no client is faster."
    echo
    echo "| rows | tsv ms | --quick ms | tsv/--quick | tsv CPU ms | --quick CPU ms | server CPU ms (tsv / --quick) | tsv peak MiB | --quick peak MiB | tsv/--quick memory | table ms | -t ms | table/-t | table peak MiB | -t peak MiB |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    for n in "${sizes[@]}"; do
        local f="$work/fetch-$n"
        local shm qm
        shm=$(of "$f" show peak_rss_kib) qm=$(of "$f" client-quick peak_rss_kib)
        echo "| $n | $(of "$f" show load_ms) | $(of "$f" client-quick load_ms) | $(both "$f" show load_ms client-quick load_ms) |" \
            "$(of "$f" show cpu_ms) | $(of "$f" client-quick cpu_ms) | $(of "$f" show server_cpu_ms) / $(of "$f" client-quick server_cpu_ms) | $(mib "$shm") | $(mib "$qm") | $(both "$f" show peak_rss_kib client-quick peak_rss_kib) |" \
            "$(of "$f" show-table load_ms) | $(of "$f" client-table load_ms) | $(both "$f" show-table load_ms client-table load_ms) |" \
            "$(mib "$(of "$f" show-table peak_rss_kib)") | $(mib "$(of "$f" client-table peak_rss_kib)") |"
        if [ "$n" = "$largest" ]; then
            largest_show_time=$(both "$f" show load_ms client-quick load_ms)
            largest_show_memory=$(both "$f" show peak_rss_kib client-quick peak_rss_kib)
            largest_table_time=$(both "$f" show-table load_ms client-table load_ms)
        fi
    done
    echo
    echo "## How the costs grow"
    echo
    local smallest figure mode field a b
    smallest=$(printf '%s\n' "${sizes[@]}" | sort -n | head -n 1)
    echo "Each figure at the smallest and the largest size run, and how many times it grew while the rows grew"
    echo "$(awk -v a="$smallest" -v b="$largest" 'BEGIN { printf "%.0f", b / a }') times."
    echo
    echo "| figure | at $smallest rows | at $largest rows | grew |"
    echo "|---|---:|---:|---:|"
    for figure in "tool first_screen_ms" "tool load_ms" "tool load_cpu_ms" "tool peak_rss_kib" "floor-text load_ms" \
        "order sort_ms_3" "order find_ms" "show load_ms" "show peak_rss_kib" "client-quick peak_rss_kib" \
        "show-table load_ms" "client-table load_ms"; do
        read -r mode field <<<"$figure"
        a=$(of "$work/fetch-$smallest" "$mode" "$field") b=$(of "$work/fetch-$largest" "$mode" "$field")
        echo "| $mode $field | $a | $b | $(ratio "$b" "$a") |"
    done
    echo
    echo "## Publish + reload: server round trips"
    echo
    echo "Two publishes in one session, after \"Obtener datos\": the first also prepares its statements."
    echo "Round trips are the commands that wait for an answer: ping, statements, prepares, executes, resets."
    echo "Closing a statement gets no answer. Before the store used Connector/C directly (Qt's driver): 14."
    echo
    echo "| rows before | team log | publish | round trips | ping | begin | prepare | execute | reset | commit | rollback | other statements | close (no answer) | new connections | bytes sent | bytes received |"
    echo "|---:|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    local line
    for line in "${publish_lines[@]}"; do
        local questions execute begin commit rollback
        questions=$(field questions <<<"$line") execute=$(field com_stmt_execute <<<"$line")
        begin=$(field com_begin <<<"$line") commit=$(field com_commit <<<"$line")
        rollback=$(field com_rollback <<<"$line")
        echo "| $(field rows_before <<<"$line") | $(field log <<<"$line") | $(field publish <<<"$line") | $(field round_trips <<<"$line") |" \
            "$(field com_admin_commands <<<"$line") | $begin | $(field com_stmt_prepare <<<"$line") | $execute |" \
            "$(field com_stmt_reset <<<"$line") | $commit | $rollback | $((questions - execute - begin - commit - rollback)) |" \
            "$(field com_stmt_close <<<"$line") | $(field connections <<<"$line") | $(field bytes_sent <<<"$line") |" \
            "$(field bytes_received <<<"$line") |"
    done
    echo
    echo "## Undo's guard: the list's count and digest, beside the reload"
    echo
    echo "Every change reads the whole list once inside its transaction, the tool hashing each row of"
    echo "application 701 and counting the entries equal to the one it adds (guard); scan is the same pass"
    echo "without hashing, what reading the rows costs. The reload is the whole list into the window's compact"
    echo "list, as after every publish; same session, interleaved."
    echo
    echo "| rows | guard ms | scan ms | reload ms | guard/reload | scan/reload |"
    echo "|---:|---:|---:|---:|---:|---:|"
    for n in "${sizes[@]}"; do
        local ck sc rl
        ck=$(of "$work/check-$n" guard ms) sc=$(of "$work/check-$n" scan ms) rl=$(of "$work/check-$n" reload ms)
        echo "| $n | $ck | $sc | $rl | $(ratio "$ck" "$rl") | $(ratio "$sc" "$rl") |"
        if [ "$n" = "$largest" ]; then largest_check=$(ratio "$ck" "$rl"); fi
    done
    echo
    echo "## The change lock beside a publish"
    echo
    echo "Every publish takes the named lock before its first check and lets it go after its last write"
    echo "(GET_LOCK, RELEASE_LOCK: two round trips). Lock: the pair alone, median of 51 in a session of its"
    echo "own; publish: the second publish of its session, pressed in the window, its reload included."
    echo
    echo "| rows before | team log | publish ms | lock and release ms | lock/publish |"
    echo "|---:|---|---:|---:|---:|"
    local index=0 lock_line second publish_ms lock_ms
    for lock_line in "${lock_lines[@]}"; do
        second=$(printf '%s\n' "${publish_lines[@]}" | grep "publish=second " | sed -n "$((index + 1))p")
        publish_ms=$(field publish_ms <<<"$second") lock_ms=$(field median_ms <<<"$lock_line")
        echo "| $(field rows <<<"$lock_line") | $(field log <<<"$lock_line") | $publish_ms | $lock_ms |" \
            "$(awk -v a="$lock_ms" -v b="$publish_ms" 'BEGIN { printf "%.3f", a / b }') |"
        index=$((index + 1))
    done
    echo
    cat "$work/startup.md"
    echo
    echo "## Targets (at $largest rows)"
    echo
    if [ "$largest" -lt 1000000 ]; then
        echo "The time and memory targets are set for 1,000,000 rows; smaller lists are dominated by fixed costs"
        echo "(Qt's libraries against the client's), so their verdicts here say little."
        echo
    fi
    echo "| figure | target | measured | |"
    echo "|---|---|---:|---|"
    echo "| first screen of \"Obtener datos\" | <= 50 ms | $largest_first ms | $(verdict "$largest_first" 50) |"
    echo "| whole list / text floor (min / median) | <= 1.1 | $largest_whole | $(verdict "${largest_whole##* }" 1.1) |"
    echo "| its CPU / the text floor's (min / median) | <= 1.5 | $largest_cpu | $(verdict "${largest_cpu##* }" 1.5) |"
    echo "| peak after two reloads / after the first read | <= 1.0 | $largest_reload_memory | $(verdict "$largest_reload_memory" 1.0) |"
    echo "| jump to the last row | <= 5 ms | $largest_jump ms | $(verdict "$largest_jump" 5) |"
    echo "| slowest sort / the read | a fraction | $largest_sort | |"
    echo "| slowest typed character of a find / the read | a fraction | $largest_find | |"
    echo "| show --format tsv / mariadb -B --quick time (min / median) | <= 0.7 | $largest_show_time | $(verdict "${largest_show_time##* }" 0.7) |"
    echo "| show --format tsv / mariadb -B --quick peak memory (min / median) | <= 1.5 | $largest_show_memory | $(verdict "${largest_show_memory##* }" 1.5) |"
    echo "| show (table) / mariadb -t time (min / median) | <= 1.0 | $largest_table_time | $(verdict "${largest_table_time##* }" 1.0) |"
    echo "| undo's guard / reload | small beside it | $largest_check | |"
    local startup_ratio startup_display
    startup_ratio=$(field startup_ratio <"$work/startup-target") startup_display=$(field display <"$work/startup-target")
    echo "| start-up tool / bare window with one label ($startup_display) | <= 1.2 | $startup_ratio |" \
        "$(verdict "$startup_ratio" 1.2) |"
    local publish trips
    for publish in first second; do
        trips=$(printf '%s\n' "${publish_lines[@]}" | grep "publish=$publish " | grep " log=no" | field round_trips | sort -un | paste -sd/)
        echo "| round trips of the $publish publish + reload, across sizes | constant | $trips |" \
            "$([[ $trips =~ ^[0-9]+$ ]] && echo met || echo "NOT met") |"
    done
    echo
}

mkdir -p "$results"
report >"$work/report.md"
cp "$work/report.md" "$results/latest.md"
cat "$work/report.md"
