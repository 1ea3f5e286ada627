#!/usr/bin/env bash
# Builds a fuzz target with clang into build-fuzz/ and runs it: fuzz_DataFile (the default) on a
# working copy of the seed corpus fuzz/corpus/, fuzz_Protocol and fuzz_Document on corpora of their
# own (fuzz_Document's starts from the seeds it writes).
#
#   scripts/fuzz.sh [--target fuzz_DataFile|fuzz_Protocol|fuzz_Document] [RUNS] [libFuzzer flags...]
#   scripts/fuzz.sh --smoke SECONDS
#
# --smoke builds the whole project with clang (the programs, the tests, the benchmarks and the fuzz
# targets) and runs every fuzz target for SECONDS: a target that no longer builds or that fails at
# once is caught.
#
# RUNS defaults to 1000000 (-1 runs until stopped or until a flag such as -max_total_time=600
# ends it). The working corpus and any crash files go to $VX48_FUZZ_DIR (default
# /tmp/vx48-fuzz), never into the source tree. Exits non-zero when the fuzzer finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(fuzz_DataFile fuzz_Protocol fuzz_Document)
target=fuzz_DataFile
smoke=
if [[ ${1:-} == --smoke ]]; then
    smoke=${2:?--smoke needs a number of seconds}
    shift 2
elif [[ ${1:-} == --target ]]; then
    target=${2:?--target needs a name}
    shift 2
fi
runs=${1:-1000000}
if (($# > 0)); then shift; fi
work=${VX48_FUZZ_DIR:-/tmp/vx48-fuzz}
if [[ -z $smoke && ! " ${targets[*]} " =~ " $target " ]]; then
    echo "Unknown fuzz target $target (the targets: ${targets[*]})" >&2
    exit 2
fi

# Qt, CMake and the rest of the normal build, then clang with libFuzzer and the sanitizer
# runtimes (libclang-rt-dev brings libclang_rt.fuzzer and friends for Debian's default clang).
scripts/install-deps.sh clang libclang-rt-dev

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX48_BUILD_FUZZ=ON \
    "${launcher[@]}" >/dev/null

# Runs fuzz target $1 with the libFuzzer flags that follow; the exit status is the fuzzer's.
run_target() {
    local name=$1
    shift
    local corpus="$work/corpus"
    if [[ $name != fuzz_DataFile ]]; then
        corpus="$work/corpus-$name"
    fi
    mkdir -p "$corpus" "$work/artifacts"
    case $name in
    fuzz_DataFile) cp -n fuzz/corpus/* "$corpus/" ;;
    fuzz_Document) build-fuzz/fuzz/fuzz_Document --write-seeds="$corpus" ;;
    esac

    local log="$work/$name.log"
    echo "Fuzzing $name: $*; corpus $corpus, log $log"
    local status=0
    build-fuzz/fuzz/"$name" -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$@" "$corpus" \
        >"$log" 2>&1 || status=$?
    report "$name" "$log" "$status"
    return "$status"
}

report() {
    local name=$1 log=$2 status=$3

    # The summary: the first and last status lines, the final statistics and any fault report.
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$log" || true
    grep -E '^(Done [0-9]+ runs|stat::)' "$log" || true
    if ((status != 0)); then
        grep -E -A40 '^(==[0-9]+==ERROR|vx48 fuzz property violated|.*runtime error:|ERROR: libFuzzer)' "$log" | head -80 || true
        grep -E '(Test unit written to|artifact_prefix)' "$log" || true
        echo "$name found a fault (exit $status); crash files are in $work/artifacts/" >&2
    fi
}

if [[ -n $smoke ]]; then
    cmake --build build-fuzz -j"$(nproc)"
    failed=()
    for name in "${targets[@]}"; do
        run_target "$name" -max_total_time="$smoke" || failed+=("$name")
    done
    if ((${#failed[@]})); then
        echo "Fuzz targets that failed: ${failed[*]}" >&2
        exit 1
    fi
    exit 0
fi

# Only the fuzz target: the rest of the program is not needed here.
cmake --build build-fuzz -j"$(nproc)" --target "$target"
run_target "$target" -runs="$runs" "$@"
