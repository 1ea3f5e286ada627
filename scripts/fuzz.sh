#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs fuzz_DataFile on a working copy of
# the seed corpus fuzz/corpus/.
#
#   scripts/fuzz.sh [RUNS] [libFuzzer flags...]
#
# RUNS defaults to 1000000 (-1 runs until stopped or until a flag such as -max_total_time=600
# ends it). The working corpus and any crash files go to $VX48_FUZZ_DIR (default
# /tmp/vx48-fuzz), never into the source tree. Exits non-zero when the fuzzer finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-1000000}
if (($# > 0)); then shift; fi
work=${VX48_FUZZ_DIR:-/tmp/vx48-fuzz}

# Qt, CMake and the rest of the normal build, then clang with libFuzzer and the sanitizer
# runtimes (libclang-rt-dev brings libclang_rt.fuzzer and friends for Debian's default clang).
scripts/install-deps.sh clang libclang-rt-dev

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVX48_BUILD_FUZZ=ON -DVX48_BUILD_TESTS=OFF -DVX48_BUILD_BENCH=OFF >/dev/null
# Only the fuzz targets: the rest of the program is not needed here.
cmake --build build-fuzz -j"$(nproc)" --target fuzz_DataFile

mkdir -p "$work/corpus" "$work/artifacts"
cp -n fuzz/corpus/* "$work/corpus/"

log="$work/fuzz_DataFile.log"
echo "Fuzzing fuzz_DataFile: -runs=$runs $*; corpus $work/corpus, log $log"
status=0
build-fuzz/fuzz/fuzz_DataFile -runs="$runs" -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$@" "$work/corpus" >"$log" 2>&1 || status=$?

# The summary: the first and last status lines, the final statistics and any fault report.
grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$log" || true
grep -E '^(Done [0-9]+ runs|stat::)' "$log" || true
if ((status != 0)); then
    grep -E -A40 '^(==[0-9]+==ERROR|vx48 fuzz property violated|.*runtime error:|ERROR: libFuzzer)' "$log" | head -80 || true
    grep -E '(Test unit written to|artifact_prefix)' "$log" || true
    echo "fuzz_DataFile found a fault (exit $status); crash files are in $work/artifacts/" >&2
fi
exit "$status"
