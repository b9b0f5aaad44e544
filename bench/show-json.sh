#!/usr/bin/env bash
# show --format json beside `mariadb -B --quick` (the client streaming its rows as tsv) at N rows, whole
# processes in the same run, interleaved, each first in turn. Builds Release into build-bench, starts a private
# MariaDB in a temporary folder (stopped on exit). A run fails only when show's JSON does not hold exactly the
# rows the client writes.
#
#   bench/show-json.sh [SIZE...]      sizes: arguments, else $BENCH_SIZES, else "1000 100000 1000000"
#   BENCH_REPS (7)                    repetitions of each program, interleaved
#
# The report goes to standard output and to bench/results/show-json.md.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

read -r -a sizes <<<"${*:-${BENCH_SIZES:-1000 100000 1000000}}"
reps=${BENCH_REPS:-7}
for number in "${sizes[@]}" "$reps"; do
    [[ $number =~ ^[1-9][0-9]{0,7}$ ]] || die "not a positive count: $number"
done

bench_build python3 time -- fetch-publisher
bench_start 1204

select_sql="SELECT ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, FileSize FROM velkarisfile"
client=(env MYSQL_PWD="$password" mariadb --no-defaults --protocol=tcp -h127.0.0.1 -P"$port" -uvkop vkrs -B --quick
    -e "$select_sql")
tool=(env FETCH_PUBLISHER_HOST=127.0.0.1 FETCH_PUBLISHER_PORT="$port" FETCH_PUBLISHER_PASSWORD="$password"
    "$build/fetch-publisher" show --format json)

field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
minimum() { sort -g | head -n 1; }
of() { grep "mode=$2 " "$1" | field "$3" | "${4:-median}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
elapsed_ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) * 1000 }'; }

# timed NAME COMMAND...: wall time, CPU time (user + system) and peak memory of the whole process, output to
# /dev/null.
timed() {
    local name=$1 start end kib user system
    shift
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M %U %S' -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
        die "$name failed: $(cat "$work/stderr")"
    end=$EPOCHREALTIME
    read -r kib user system < <(tail -n 1 "$work/time")
    echo "mode=$name ms=$(elapsed_ms "$start" "$end") cpu_ms=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.0f", (u + s) * 1000 }') peak_rss_kib=$kib"
}

modes=(json client)
for n in "${sizes[@]}"; do
    echo "== $n rows" >&2
    fill "$n"
    settle
    # Untimed: the JSON holds exactly the client's rows, in its order.
    "${tool[@]}" >"$work/show.json" 2>/dev/null || die "show --format json failed at $n rows"
    "${client[@]}" >"$work/client.tsv" || die "the client failed at $n rows"
    "$python" - "$work/show.json" "$work/client.tsv" <<'PY' || die "show --format json differs from the client's rows at $n rows"
import json, sys
document = json.load(open(sys.argv[1], encoding="utf-8"))
lines = open(sys.argv[2], encoding="utf-8").read().split("\n")[1:-1]
def unescape(text):
    return text.replace("\\\\", "\0").replace("\\t", "\t").replace("\\n", "\n").replace("\0", "\\")
rows = [[unescape(cell) for cell in line.split("\t")] for line in lines]
entries = document["entries"]
assert len(entries) == len(rows), (len(entries), len(rows))
for entry, row in zip(entries, rows):
    assert [str(value) for value in entry.values()] == row, (entry, row)
PY
    rm "$work/show.json" "$work/client.tsv"
    : >"$work/runs-$n"
    for ((rep = 0; rep < reps; rep++)); do
        for ((i = 0; i < ${#modes[@]}; i++)); do
            mode=${modes[(rep + i) % ${#modes[@]}]}
            case $mode in
                json) line=$(timed json "${tool[@]}") ;;
                client) line=$(timed client "${client[@]}") ;;
            esac
            echo "   $line" >&2
            echo "$line" >>"$work/runs-$n"
        done
    done
done

report() {
    echo "# show --format json beside mariadb -B --quick"
    echo
    echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, MariaDB $(root_sql -N -e 'SELECT VERSION()')." \
        "$reps interleaved runs of each, whole processes, output to /dev/null."
    echo "Load average (1, 5, 15 min) before: $load_before; after: $(cut -d ' ' -f 1-3 /proc/loadavg)."
    echo
    echo "| rows | json ms (median) | client ms (median) | json/client (median) | json/client (min) | json CPU ms | client CPU ms | json peak MiB | client peak MiB |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    for n in "${sizes[@]}"; do
        local f="$work/runs-$n" jm cm jn cn
        jm=$(of "$f" json ms) cm=$(of "$f" client ms)
        jn=$(of "$f" json ms minimum) cn=$(of "$f" client ms minimum)
        echo "| $n | $jm | $cm | $(ratio "$jm" "$cm") | $(ratio "$jn" "$cn") | $(of "$f" json cpu_ms) |" \
            "$(of "$f" client cpu_ms) | $(awk -v k="$(of "$f" json peak_rss_kib)" 'BEGIN { printf "%.1f", k / 1024 }') |" \
            "$(awk -v k="$(of "$f" client peak_rss_kib)" 'BEGIN { printf "%.1f", k / 1024 }') |"
    done
    echo
    echo "Target: json ≤ 1.0 × the client's tsv time at 1,000,000 rows."
}
mkdir -p "$here/results"
report | tee "$here/results/show-json.md"
