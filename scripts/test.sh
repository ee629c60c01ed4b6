#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UBSan, and runs every test offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build-test -DCMAKE_BUILD_TYPE=Debug -DTARVO_SANITIZE=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
