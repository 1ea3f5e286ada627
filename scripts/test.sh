#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
#
#   scripts/test.sh              the plain build in build/
#   scripts/test.sh --sanitize   the suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#                                in build-sanitize/ (optimised lightly, -O1); the first fault of any
#                                kind, a leak included, fails the test that meets it
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Most of the suite's time is spent waiting on virtual radios' line times and timeouts, hardly
# using a processor: two tests per core run side by side (the slowest programs in shares). More
# than that starves the tests that time a reply to a tenth of a second, and they fail at random.
jobs=$(($(nproc) * 2))

if [[ ${1:-} != --sanitize ]]; then
    scripts/build.sh
    cd build
    exec ctest --output-on-failure -j"$jobs"
fi

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DVX48_SANITIZE=ON -DVX48_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-sanitize -j"$(nproc)"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd build-sanitize
exec ctest --output-on-failure -j"$jobs"
