#!/usr/bin/env bash
# Builds the Debian package of vx48 (a Release build without tests and benchmarks, in
# build-package/) and prints the path of the .deb. Install it with: apt install ./vx48_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DVX48_BUILD_TESTS=OFF -DVX48_BUILD_BENCH=OFF \
    -DVX48_BUILD_FUZZ=OFF "${launcher[@]}" >/dev/null
cmake --build build-package -j"$(nproc)"

rm -f build-package/vx48_*.deb
(cd build-package && cpack -G DEB >/dev/null)
debs=(build-package/vx48_*.deb)
[[ -f ${debs[0]} ]] || { echo "cpack made no package" >&2; exit 1; }
echo "$PWD/${debs[0]}"
