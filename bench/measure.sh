# What bench/verify.sh and bench/startup.sh measure with, sourced by both: a whole process timed as the kernel
# accounts it, and the figures read back from lines of key=value fields.
#
# A run's lines look like "mode=PROGRAM rep=N wall_ms=… cpu_ms=… peak_rss_kib=…", one a program and
# repetition, in a file of their own for each size or display.

# timed OUT COMMAND...: runs COMMAND, its standard output into OUT, and prints its wall time, its CPU time
# (user + system, to the microsecond, from wait4) and its peak memory. A child of its own, so the figures
# are that process's alone. Fails when COMMAND does, unless ALLOWED_STATUS names its exit code too.
timed() {
    "${python:-python3}" - "${ALLOWED_STATUS:-0}" "$@" <<'PY'
import os, subprocess, sys, time
allowed, out, command = {0, int(sys.argv[1])}, sys.argv[2], sys.argv[3:]
with open(out, "wb") as output:
    start = time.perf_counter()
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    end = time.perf_counter()
    child.returncode = os.waitstatus_to_exitcode(status)
if child.returncode not in allowed:
    sys.exit(f"{command[0]} ended with {child.returncode}")
print(f"wall_ms={(end - start) * 1000:.2f} cpu_ms={(usage.ru_utime + usage.ru_stime) * 1000:.2f} "
      f"peak_rss_kib={usage.ru_maxrss}")
PY
}

field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; } # field NAME: its values, one a line
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
of() { grep "mode=$2 " "$1" | field "$3" | median; } # of FILE PROGRAM FIELD: the median
mib() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
# paired FILE A B FIELD REPETITIONS: A/B within each repetition (both measured in the same minute), one a line
paired() {
    local rep a b
    for ((rep = 0; rep < $5; rep++)); do
        a=$(grep "mode=$2 rep=$rep " "$1" | field "$4")
        b=$(grep "mode=$3 rep=$rep " "$1" | field "$4")
        awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f\n", a / b }'
    done
}
# ratios FILE A B FIELD REPETITIONS: "min / median" of the paired ratios
ratios() {
    echo "$(paired "$@" | sort -g | head -n 1 | xargs printf '%.2f') / $(paired "$@" | median | xargs printf '%.2f')"
}
