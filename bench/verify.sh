#!/usr/bin/env bash
# verify against a download server: fetch-publisher verify on N entries, beside two references asking the
# same N URLs in the same run, six at a time: curl (--parallel) and bench_head (bare QNetworkAccessManager).
# Builds Release into build-bench, starts a private MariaDB and a private nginx (Debian's, as an unprivileged
# process with a configuration of its own) in a temporary folder, both stopped on exit. A run fails only when
# verify reports other entries than those made wrong, or a reference gets other answers.
#
#   bench/verify.sh [ENTRIES...]       entries: the arguments, else $BENCH_VERIFY_ENTRIES, else 10000; several
#                                      sizes (bench/verify.sh 100 1000 10000) show how the cost grows
#   BENCH_REPS (5)                     repetitions of each program at each size, interleaved
#
# The report goes to standard output and to bench/results/verify.md.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

read -r -a sizes <<<"${*:-${BENCH_VERIFY_ENTRIES:-10000}}"
reps=${BENCH_REPS:-5}
for number in "${sizes[@]}" "$reps"; do
    [[ $number =~ ^[1-9][0-9]{0,6}$ ]] || die "not a positive count: $number"
done
largest=$(printf '%s\n' "${sizes[@]}" | sort -n | tail -n 1)

# nginx: the download server. Its package may start a system service where services start on install;
# the bench never uses that one.
bench_build python3 curl nginx -- fetch-publisher bench_head
nginx_pid=
bench_cleanup() { [ -z "$nginx_pid" ] || kill "$nginx_pid" 2>/dev/null; }
bench_start 1204

# The files the download server holds, sparse, for the largest size (a smaller one uses the first N): one in a
# hundred missing, one in a hundred a byte longer. expected-N lists the wrong ones among the first N.
mkdir "$work/files"
"$python" - "$work" "$largest" "${sizes[@]}" <<'PY'
import os, sys
work, largest, sizes = sys.argv[1], int(sys.argv[2]), [int(s) for s in sys.argv[3:]]
wrong = []
for seq in range(1, largest + 1):
    name = f"file_{seq}.xfs"
    size = 1024 + (seq * 7919) % 104857600
    if seq % 100 == 0:
        wrong.append((seq, name))
        continue
    if seq % 100 == 1:
        wrong.append((seq, name))
        size += 1
    with open(os.path.join(work, "files", name), "wb") as f:
        f.truncate(size)
for n in sizes:
    with open(os.path.join(work, f"expected-{n}"), "w") as f:
        f.writelines(name + "\n" for seq, name in wrong if seq <= n)
PY

# A free loopback port, below the kernel's ephemeral range.
free_port() {
    "$python" - <<'PY'
import random, socket
with open("/proc/sys/net/ipv4/ip_local_port_range") as ports:
    ephemeral_low = int(ports.read().split()[0])
low, high = (10000, ephemeral_low - 1) if ephemeral_low > 12000 else (ephemeral_low, 65535)
while True:
    probe = socket.socket()
    try:
        probe.bind(("127.0.0.1", random.randint(low, high)))
        print(probe.getsockname()[1])
        break
    except OSError:
        probe.close()
PY
}

# nginx, private: its own configuration, logs, temporary folders and pid in the work folder, listening on
# loopback only, keeping connections open for as many requests as a run makes (as a CDN does). Run as
# nobody when the bench runs as root, so it needs no privilege at all.
nginx_dir="$work/nginx"
mkdir "$nginx_dir"
as_nobody=()
if [ "$(id -u)" = 0 ]; then
    as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chmod 755 "$work" "$work/files"
    chown nobody:nogroup "$nginx_dir"
fi
start_nginx() { # sets http_port and nginx_pid
    http_port=$(free_port)
    cat >"$nginx_dir/nginx.conf" <<EOF
daemon off;
worker_processes 2;
pid $nginx_dir/nginx.pid;
error_log $nginx_dir/error.log warn;
events { worker_connections 256; }
http {
    access_log off;
    default_type application/octet-stream;
    keepalive_requests 1000000;
    keepalive_timeout 60s;
    client_body_temp_path $nginx_dir/body;
    proxy_temp_path $nginx_dir/proxy;
    fastcgi_temp_path $nginx_dir/fastcgi;
    uwsgi_temp_path $nginx_dir/uwsgi;
    scgi_temp_path $nginx_dir/scgi;
    server {
        listen 127.0.0.1:$http_port;
        root $work/files;
    }
}
EOF
    "${as_nobody[@]}" /usr/sbin/nginx -p "$nginx_dir" -c "$nginx_dir/nginx.conf" -e "$nginx_dir/error.log" \
        </dev/null >>"$nginx_dir/output" 2>&1 &
    nginx_pid=$!
    for _ in $(seq 1 100); do
        curl -s -o /dev/null "http://127.0.0.1:$http_port/file_1.xfs" && return 0
        kill -0 "$nginx_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
    nginx_pid=
    return 1
}
for _ in 1 2 3; do # a port taken between the lookup and the bind: another one
    start_nginx && break
done
[ -n "$nginx_pid" ] || die "nginx did not start: $(cat "$nginx_dir/error.log" 2>/dev/null)"
url="http://127.0.0.1:$http_port/"

# The settings file beside the executable is read; the environment overrides what matters here.
tool=(env FETCH_PUBLISHER_HOST=127.0.0.1 FETCH_PUBLISHER_PORT="$port" FETCH_PUBLISHER_PASSWORD="$password"
    FETCH_PUBLISHER_DOWNLOAD_URL="$url" "$build/fetch-publisher" verify --format json)

source "$here/measure.sh"
runs_of() { echo "$work/runs-$1"; }
per_entry() { awk -v ms="$1" -v n="$2" 'BEGIN { printf "%.1f", ms * 1000 / n }'; }

command_of() { # command_of MODE N: sets command
    case $1 in
        tool) command=("${tool[@]}") ;;
        curl) command=(curl -s --head --parallel --parallel-max 6 -w '%{http_code}\n' -K "$work/curl-urls-$2") ;;
        qnam) command=("$build/bench/bench_head" "$work/urls-$2" 6) ;;
    esac
}
# What each program must have found: verify its wrong entries, the references their answers 200.
check_output() { # check_output MODE N
    local wrong
    wrong=$(wc -l <"$work/expected-$2")
    case $1 in
        tool) "$python" -c 'import json,sys; sys.exit(json.load(open(sys.argv[1]))["wrong"] != int(sys.argv[2]))' \
            "$work/out" "$wrong" ;;
        curl) [ "$(grep -c '^200$' "$work/out")" = $(($2 - $2 / 100)) ] ;;
        qnam) grep -q "requests=$2 ok=$(($2 - $2 / 100))\$" "$work/out" ;;
    esac
}

modes=(tool curl qnam)
for n in "${sizes[@]}"; do
    echo "== $n entries" >&2
    fill "$n"
    seq 1 "$n" | sed "s|.*|${url}file_&.xfs|" >"$work/urls-$n"
    sed 's/.*/url = "&"/' "$work/urls-$n" >"$work/curl-urls-$n"

    # Untimed: verify lists exactly the entries made wrong.
    set +e
    "${tool[@]}" >"$work/verify.json" 2>"$work/verify.err"
    status=$?
    set -e
    [ "$status" = 1 ] || die "verify ended with $status at $n entries: $(cat "$work/verify.err")"
    "$python" - "$work/verify.json" "$work/expected-$n" "$n" <<'PY' || die "verify reported other entries at $n entries"
import json, sys
report = json.load(open(sys.argv[1]))
expected = open(sys.argv[2]).read().split()
assert report["checked"] == int(sys.argv[3]), report["checked"]
listed = [entry["RemoteFile"] for entry in report["entries"]]
assert sorted(listed) == sorted(expected), (len(listed), len(expected))
PY

    echo "load_before=$(cut -d ' ' -f 1 /proc/loadavg)" >"$work/load-$n"
    : >"$work/runs-$n"
    for ((rep = 0; rep < reps; rep++)); do
        for ((i = 0; i < ${#modes[@]}; i++)); do # a different program goes first in each repetition
            mode=${modes[(rep + i) % ${#modes[@]}]}
            command_of "$mode" "$n"
            line="mode=$mode rep=$rep $(ALLOWED_STATUS=1 timed "$work/out" "${command[@]}")"
            check_output "$mode" "$n" || die "$mode found other answers at $n entries, repetition $((rep + 1))"
            echo "   $line" >&2
            echo "$line" >>"$work/runs-$n"
        done
    done
    echo "load_after=$(cut -d ' ' -f 1 /proc/loadavg)" >>"$work/load-$n"
done

report() {
    local n
    echo "# verify against a download server"
    echo
    echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1),"
    echo "MariaDB $(root_sql -N -e 'SELECT VERSION()'), $(/usr/sbin/nginx -v 2>&1 | sed 's/^nginx version: //') (2 workers, HTTP/1.1"
    echo "keep-alive) on loopback, curl $(curl --version | head -n 1 | cut -d ' ' -f 2). $reps interleaved runs at each size."
    echo "Load average (1, 5, 15 min) before: $load_before; after: $(cut -d ' ' -f 1-3 /proc/loadavg)."
    echo
    echo "One entry in a hundred is missing and one in a hundred a byte longer; every program asks the same URLs"
    echo "with HEAD, six at a time, and was checked for the answers it got. tool: \`fetch-publisher verify --format"
    echo "json\`, the whole process (start, reading the list from the database, the checks, the report). curl:"
    echo "\`curl --parallel --parallel-max 6 --head\` over the same URLs, one process. qnam: bench_head, bare"
    echo "QNetworkAccessManager HEADs and nothing else (what the tool used before libcurl). CPU: user + system of"
    echo "the process, to the microsecond; the download server's own time is in no program's CPU. Figures are"
    echo "medians; each ratio is taken within a repetition (the two programs ran back to back) and given as"
    echo "min / median."
    echo
    echo "| entries | load (1 min) | program | wall ms | µs per entry | CPU ms | peak MiB |"
    echo "|---:|---|---|---:|---:|---:|---:|"
    for n in "${sizes[@]}"; do
        local load mode
        load="$(field load_before <"$work/load-$n")-$(field load_after <"$work/load-$n")"
        for mode in tool curl qnam; do
            echo "| $n | $load | $mode | $(of "$(runs_of "$n")" "$mode" wall_ms) | $(per_entry "$(of "$(runs_of "$n")" "$mode" wall_ms)" "$n") |" \
                "$(of "$(runs_of "$n")" "$mode" cpu_ms) | $(mib "$(of "$(runs_of "$n")" "$mode" peak_rss_kib)") |"
        done
    done
    echo
    echo "| entries | tool/curl time | tool/curl CPU | tool/qnam time | tool/qnam CPU |"
    echo "|---:|---:|---:|---:|---:|"
    for n in "${sizes[@]}"; do
        local runs
        runs=$(runs_of "$n")
        echo "| $n | $(ratios "$runs" tool curl wall_ms "$reps") | $(ratios "$runs" tool curl cpu_ms "$reps") |" \
            "$(ratios "$runs" tool qnam wall_ms "$reps") | $(ratios "$runs" tool qnam cpu_ms "$reps") |"
    done
    echo
    echo "Targets at $largest entries (median of the paired ratios): tool/curl time <= 1.2: $(paired "$(runs_of "$largest")" tool curl wall_ms "$reps" | median |
        awk '{ printf "%.2f %s", $1, ($1 <= 1.2) ? "met" : "NOT met" }'); tool/curl CPU <= 1.5:" \
        "$(paired "$(runs_of "$largest")" tool curl cpu_ms "$reps" | median | awk '{ printf "%.2f %s", $1, ($1 <= 1.5) ? "met" : "NOT met" }')."
}

mkdir -p "$here/results"
report >"$work/report.md"
cp "$work/report.md" "$here/results/verify.md"
cat "$work/report.md"
