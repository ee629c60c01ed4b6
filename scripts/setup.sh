#!/usr/bin/env bash
# Installs what Tarvo needs on Debian 12 (only what is missing), then configures and builds.
# Usage: scripts/setup.sh <build-folder> [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-sqlite qt6-serialport-dev
          libxlsxwriter-dev liborcus-dev libzip-dev libgammu-dev libfreexl-dev fonts-liberation)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build="$1"; shift
cmake -S . -B "$build" -G Ninja "$@"
cmake --build "$build"
