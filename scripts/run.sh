#!/usr/bin/env bash
# Sets up, builds and starts Tarvo. The program folder (database, backups, update folder) is the
# folder of the executable, build/bin, unless TARVO_DIR names another.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_BUILD_TESTS=OFF
exec build/bin/tarvo
