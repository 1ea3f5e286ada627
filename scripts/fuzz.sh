#!/usr/bin/env bash
# Builds a fuzz target with clang into build-fuzz/ and runs it: fuzz_DataFile (the default) on a
# working copy of the seed corpus fuzz/corpus/, fuzz_Protocol on a corpus of its own.
#
#   scripts/fuzz.sh [--target fuzz_DataFile|fuzz_Protocol] [RUNS] [libFuzzer flags...]
#
# RUNS defaults to 1000000 (-1 runs until stopped or until a flag such as -max_total_time=600
# ends it). The working corpus and any crash files go to $VX48_FUZZ_DIR (default
# /tmp/vx48-fuzz), never into the source tree. Exits non-zero when the fuzzer finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

target=fuzz_DataFile
if [[ ${1:-} == --target ]]; then
    target=${2:?--target needs a name}
    shift 2
fi
runs=${1:-1000000}
if (($# > 0)); then shift; fi
work=${VX48_FUZZ_DIR:-/tmp/vx48-fuzz}

# Qt, CMake and the rest of the normal build, then clang with libFuzzer and the sanitizer
# runtimes (libclang-rt-dev brings libclang_rt.fuzzer and friends for Debian's default clang).
scripts/install-deps.sh clang libclang-rt-dev

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVX48_BUILD_FUZZ=ON -DVX48_BUILD_TESTS=OFF -DVX48_BUILD_BENCH=OFF >/dev/null
# Only the fuzz target: the rest of the program is not needed here.
cmake --build build-fuzz -j"$(nproc)" --target "$target"

corpus="$work/corpus"
if [[ $target != fuzz_DataFile ]]; then
    corpus="$work/corpus-$target"
fi
mkdir -p "$corpus" "$work/artifacts"
if [[ $target == fuzz_DataFile ]]; then
    cp -n fuzz/corpus/* "$corpus/"
fi

log="$work/$target.log"
echo "Fuzzing $target: -runs=$runs $*; corpus $corpus, log $log"
status=0
build-fuzz/fuzz/"$target" -runs="$runs" -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$@" "$corpus" >"$log" 2>&1 || status=$?

# The summary: the first and last status lines, the final statistics and any fault report.
grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$log" || true
grep -E '^(Done [0-9]+ runs|stat::)' "$log" || true
if ((status != 0)); then
    grep -E -A40 '^(==[0-9]+==ERROR|vx48 fuzz property violated|.*runtime error:|ERROR: libFuzzer)' "$log" | head -80 || true
    grep -E '(Test unit written to|artifact_prefix)' "$log" || true
    echo "$target found a fault (exit $status); crash files are in $work/artifacts/" >&2
fi
exit "$status"
