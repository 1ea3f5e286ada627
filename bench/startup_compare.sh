#!/usr/bin/env bash
# Compares the start of vx48 with that of a bare Qt main window holding an MDI area, side by side
# in one run: each program is started N times, alternating, and quits as soon as its window has
# been drawn (VX48_QUIT_WHEN_SHOWN). Reports the median wall time to that point and the median peak
# resident memory (from /usr/bin/time -v) of each, and their ratios. A third program, the same bare
# window furnished with text menus, a tool bar and a 128-row grid drawn by Qt alone
# (bare_mdi_window --furnished), shows what any window like vx48's costs before vx48's own code.
#
#   bench/startup_compare.sh [BUILD_DIR] [N]       (defaults: build, 20)
#
# Runs on the current display; without one it starts a virtual X display (Xvfb) of its own.
# vx48 reads a settings file of its own in a temporary folder, so the user's settings play no part.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-20}
program=$build/src/gui/vx48
bare=$build/bench/bare_mdi_window
for exe in "$program" "$bare"; do
    [[ -x $exe ]] || { echo "$exe is missing: build the targets vx48 and bare_mdi_window first" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
    for n in $(seq 90 120); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=:$n
        for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
        break
    done
fi
export XDG_CONFIG_HOME=$work/config VX48_QUIT_WHEN_SHOWN=1

# One start: appends "seconds kilobytes" to the named results file (the wall time of the whole
# run, taken here with microseconds, as /usr/bin/time gives only hundredths).
measure() {
    local results=$1
    shift
    local start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/kilobytes" "$@" >/dev/null 2>"$work/stderr" || {
        echo "$* failed:" >&2
        cat "$work/stderr" >&2
        exit 1
    }
    local end=$EPOCHREALTIME
    echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }') $(cat "$work/kilobytes")" >>"$results"
}

# A first start of each fills the file system caches, so that no run pays for the disk alone.
measure "$work/warmup" "$program"
measure "$work/warmup" "$bare"
measure "$work/warmup" "$bare" --furnished
for _ in $(seq "$runs"); do
    measure "$work/vx48" "$program"
    measure "$work/bare" "$bare"
    measure "$work/furnished" "$bare" --furnished
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
read -r vx_time < <(cut -d' ' -f1 "$work/vx48" | median)
read -r bare_time < <(cut -d' ' -f1 "$work/bare" | median)
read -r furnished_time < <(cut -d' ' -f1 "$work/furnished" | median)
read -r vx_rss < <(cut -d' ' -f2 "$work/vx48" | median)
read -r bare_rss < <(cut -d' ' -f2 "$work/bare" | median)
read -r furnished_rss < <(cut -d' ' -f2 "$work/furnished" | median)
awk -v n="$runs" -v vt="$vx_time" -v bt="$bare_time" -v ft="$furnished_time" \
    -v vr="$vx_rss" -v br="$bare_rss" -v fr="$furnished_rss" 'BEGIN {
    printf "%d starts each, medians      vx48   bare window   ratio   furnished window   ratio\n", n
    printf "time to window shown (s)  %7.3f  %12.3f  %6.2f  %17.3f  %6.2f\n", vt, bt, vt / bt, ft, ft / bt
    printf "peak resident memory (MB) %7.1f  %12.1f  %6.2f  %17.1f  %6.2f\n", vr / 1024, br / 1024, vr / br, fr / 1024, fr / br
}'
