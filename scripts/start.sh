#!/usr/bin/env bash
# Installs what is missing, builds and starts the vx48 program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: starting vx48 on a virtual X display (xvfb-run)." >&2
    exec xvfb-run -a build/src/gui/vx48 "$@"
fi
exec build/src/gui/vx48 "$@"
