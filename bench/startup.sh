#!/usr/bin/env bash
# Start-up to the first painted window: bench_startup_tool (the window as the executable builds it) beside
# bench_startup_bare (a bare Qt window of the same size and flags, and the same with one label), whole
# processes run in turn, offscreen and on a virtual display (a private Xvfb, stopped on exit). Also counts
# the shared libraries each has loaded by its first paint. Nothing here fails on speed: a run fails only when
# a window was never exposed and painted, the tool connected, or it loaded one of its modules that early.
#
#   bench/startup.sh                 BENCH_STARTUP_RUNS (20) runs of each program on each display
#   BENCH_BUILD=DIR bench/startup.sh the programs of a build already made (bench/run.sh passes its own)
#
# The report goes to standard output and to bench/results/startup.md.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)

die() { echo "bench/startup.sh: $*" >&2; exit 1; }

runs_count=${BENCH_STARTUP_RUNS:-20}
[[ $runs_count =~ ^[1-9][0-9]{0,3}$ ]] || die "not a positive count: $runs_count"

if [ -z "${BENCH_BUILD:-}" ]; then
    "$root/scripts/install-deps.sh" python3 xvfb >&2
    build="$root/build-bench"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFETCH_PUBLISHER_TESTS=OFF \
        -DFETCH_PUBLISHER_BENCH=ON >/dev/null
    cmake --build "$build" -j2 --target bench_startup_tool bench_startup_bare >&2
else
    build=$BENCH_BUILD
fi
bin="$build/bench"

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export XDG_RUNTIME_DIR="$work/xdg" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
# No session bus, and none started: with a display and no bus address, libdbus forks to autolaunch one
# (dbus-launch), a cost a desktop session never has, and larger for the larger process.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"
python=/usr/bin/python3
[ -x "$python" ] || python=python3

# A virtual display of the run's own: Xvfb picks a free display number and writes it on a pipe.
displays=(offscreen)
if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        grep -q '^[0-9]' "$work/display" 2>/dev/null && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    display_number=$(head -n 1 "$work/display")
    [ -n "$display_number" ] || die "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$display_number"
    displays+=(xvfb)
fi

source "$here/measure.sh"

command_of() { # command_of PROGRAM: sets command; tool, bare, or label (the bare window with one line of text)
    case $1 in
        tool) command=("$bin/bench_startup_tool") ;;
        bare) command=("$bin/bench_startup_bare") ;;
        label) command=("$bin/bench_startup_bare" --label) ;;
    esac
}
platform_of() { [ "$1" = xvfb ] && echo xcb || echo offscreen; }

programs=(tool bare label)
load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)
for display in "${displays[@]}"; do
    export QT_QPA_PLATFORM
    QT_QPA_PLATFORM=$(platform_of "$display")
    echo "== start-up, $display: $runs_count runs each" >&2
    : >"$work/runs-$display"
    for program in "${programs[@]}"; do # warm the page cache and the font cache; count the libraries
        command_of "$program"
        "${command[@]}" --libraries >"$work/libraries-$display-$program" || die "$program failed on $display"
    done
    for ((run = 0; run < runs_count; run++)); do
        for ((i = 0; i < ${#programs[@]}; i++)); do # a different program first in each run
            program=${programs[(run + i) % ${#programs[@]}]}
            command_of "$program"
            line="mode=$program rep=$run $(timed /dev/null "${command[@]}")" || die "$program failed on $display"
            echo "$line" >>"$work/runs-$display"
        done
    done
done

libraries() { head -n 1 "$work/libraries-$1-$2" | field libraries; }

report() {
    local display program
    echo "## Start-up to the first painted window"
    echo
    echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores. $runs_count runs of each program on each display, in turn"
    echo "(a different one first in each run), after one warm-up run each. Load average (1, 5, 15 min) before:"
    echo "$load_before; after: $(cut -d ' ' -f 1-3 /proc/loadavg)."
    echo
    echo "Whole processes, from the start to the exit after the first expose and paint: tool is the window as"
    echo "the executable builds it (settings, keyring, password sources, store, every control), bare a plain"
    echo "QWidget of the same size and flags, label the same with one line of text (which loads the font"
    echo "configuration, most of what any window with text pays). Figures are medians; a ratio is taken within"
    echo "a run and given as min / median. Libraries: the shared objects loaded by the first paint (Qt's plugins"
    echo "included). offscreen is Qt's offscreen platform; xvfb a private X server, through Qt's xcb platform."
    echo
    echo "| display | program | wall ms | CPU ms | peak MiB | libraries |"
    echo "|---|---|---:|---:|---:|---:|"
    for display in "${displays[@]}"; do
        for program in "${programs[@]}"; do
            echo "| $display | $program | $(of "$work/runs-$display" "$program" wall_ms) |" \
                "$(of "$work/runs-$display" "$program" cpu_ms) | $(mib "$(of "$work/runs-$display" "$program" peak_rss_kib)") |" \
                "$(libraries "$display" "$program") |"
        done
    done
    echo
    echo "| display | tool/label wall | tool/label CPU | tool/bare wall | tool/bare CPU |"
    echo "|---|---:|---:|---:|---:|"
    for display in "${displays[@]}"; do
        local runs="$work/runs-$display"
        echo "| $display | $(ratios "$runs" tool label wall_ms "$runs_count") | $(ratios "$runs" tool label cpu_ms "$runs_count") |" \
            "$(ratios "$runs" tool bare wall_ms "$runs_count") | $(ratios "$runs" tool bare cpu_ms "$runs_count") |"
    done
    echo
    echo "Libraries the tool loads by its first paint that the window with one label does not (xvfb if run,"
    echo "else offscreen):"
    echo
    display=${displays[-1]}
    comm -23 <(tail -n +2 "$work/libraries-$display-tool" | sort) <(tail -n +2 "$work/libraries-$display-label" | sort) |
        sed 's|.*/||; s/^/- /'
}

mkdir -p "$here/results"
report >"$work/report.md"
cp "$work/report.md" "$here/results/startup.md"
cat "$work/report.md"
# For bench/run.sh's table of targets: the median tool/label wall ratio on the last display.
echo "startup_ratio=$(paired "$work/runs-${displays[-1]}" tool label wall_ms "$runs_count" | median | xargs printf '%.2f') display=${displays[-1]}" \
    >"$work/target"
[ -z "${BENCH_STARTUP_TARGET:-}" ] || cp "$work/target" "$BENCH_STARTUP_TARGET"
