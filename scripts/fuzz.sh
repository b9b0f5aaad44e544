#!/usr/bin/env bash
# Installs Clang if missing and runs the libFuzzer target for textToInt32 in a Clang build folder of its own.
#
#   scripts/fuzz.sh [SECONDS]      fuzz for SECONDS (default 60); extra arguments go to libFuzzer
#
# New inputs collect in build-fuzz/tests/fuzz/corpus; a failing input is saved beside it as crash-*.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build_dir="$source_dir/build-fuzz"
seconds="${1:-60}"
shift || true

case "$seconds" in
    '' | *[!0-9]*) echo "fuzz.sh: the duration must be a whole number of seconds, not '$seconds'" >&2; exit 2 ;;
esac

# Clang and its libFuzzer runtime (about 230 MB) are needed here only.
"$here/install-deps.sh" clang libclang-rt-14-dev

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build_dir" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFETCH_PUBLISHER_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target fuzz_integertext -j"$(nproc)"

fuzz_dir="$build_dir/tests/fuzz"
mkdir -p "$fuzz_dir/corpus"
# The first folder receives new inputs; the committed seeds are only read.
exec "$fuzz_dir/fuzz_integertext" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$fuzz_dir/" "$@" "$fuzz_dir/corpus" "$source_dir/tests/fuzz/corpus"
