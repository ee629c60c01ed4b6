#!/usr/bin/env bash
# Installs what Tarvo needs on Debian 12 (only what is missing), then configures and builds.
# Usage: scripts/setup.sh [<build-folder> [extra cmake arguments...]]
# Without a build folder it only installs. scripts/check-packages.sh (run by CI) fails when this
# list leaves out a package that the build links or the program loads: keep them together.
set -euo pipefail
cd "$(dirname "$0")/.."

# Build tools; the libraries the build links (libixion-dev by name: liborcus-dev only recommends
# it); and what the programs load or run: Qt's SQLite driver, Qt's Italian translations, the
# reports' font and xdg-open, which hands workbooks, PDFs and pages to the desktop's programs;
# Xvfb and openbox, the X server and window manager on which a test takes windows from the screen.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-sqlite libsqlite3-dev qt6-serialport-dev
          libxlsxwriter-dev liborcus-dev libixion-dev libzip-dev libgammu-dev libfreexl-dev
          qt6-translations-l10n fonts-liberation xdg-utils xvfb openbox)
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

[ $# -gt 0 ] || exit 0
build="$1"; shift
cmake -S . -B "$build" -G Ninja "$@"
cmake --build "$build"
