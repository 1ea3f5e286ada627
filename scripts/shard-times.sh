#!/usr/bin/env bash
# Measures the test rows of the programs that run in shares and writes their slow rows to
# tests/ShardTimes.txt, by which tests/RunShard.cmake deals the rows out. Run it on a quiet machine
# after adding or changing slow tests, and commit the file with them.
#
#   scripts/shard-times.sh [BUILD_DIR]     (default build/, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=tests/ShardTimes.txt
# Rows faster than this are dealt as unlisted rows.
listedFromMs=100

mapfile -t programs < <(cd "$build" && ctest -N | sed -nE 's/.*Test +#[0-9]+: (tst_[A-Za-z0-9_]+)\.1of[0-9]+$/\1/p')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
    echo "# The slow rows of the test programs that run in shares: program, row, milliseconds."
    echo "# Written by scripts/shard-times.sh; tests/RunShard.cmake deals the rows out by these times."
    for program in "${programs[@]}"; do
        executable=$(find "$build/tests" -type f -name "$program" -perm -u+x | head -1)
        echo "Timing $program" >&2
        QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/data-home" \
            "$executable" -o "$work/$program.xml,junitxml" >/dev/null 2>&1 ||
            { echo "$program failed; times not written" >&2; exit 1; }
        python3 - "$work/$program.xml" "$program" "$listedFromMs" <<'PYTHON'
import sys
import xml.etree.ElementTree as tree

path, program, least = sys.argv[1], sys.argv[2], int(sys.argv[3])
for case in tree.parse(path).iter("testcase"):
    name = case.get("name")
    ms = round(float(case.get("time", "0")) * 1000)
    if ms < least or name in ("initTestCase", "cleanupTestCase"):
        continue
    # "function(tag)" as the shares name it: "function:tag".
    if "(" in name and name.endswith(")"):
        function, tag = name.split("(", 1)
        name = function + ":" + tag[:-1]
    print(f"{program}\t{name}\t{ms}")
PYTHON
    done
} >"$work/times"
mv "$work/times" "$out"
echo "Wrote $out" >&2
