#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running vx48 need, and the packages
# named as arguments.
set -euo pipefail

packages=(
    cmake g++ make
    qt6-base-dev qt6-base-dev-tools libqt6serialport6-dev libgl-dev
    # Qt's SVG icon engine (a plugin; on Debian 12 in the SVG library's package): the icons.
    libqt6svg6
    qt6-translations-l10n
    fonts-wqy-microhei
    xvfb xauth
    poppler-utils
    # bench/startup_compare.sh: peak memory of each start.
    time
    # The radio document (YAML), and the YAML libraries its tests pass documents through.
    libyaml-cpp-dev python3 python3-yaml python3-ruamel.yaml
    # The Debian package (dpkg-shlibdeps, which needs file) and the checks of the installed files.
    dpkg-dev file desktop-file-utils groff-base
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
        exit 1
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
