#!/usr/bin/env bash
# Sets up, builds and starts Tarvo. The events live in the data folder, outside the build tree so
# that a rebuild or a deleted build folder keeps them: TARVO_DIR when set, else
# ~/.local/share/Tarvo ($XDG_DATA_HOME/Tarvo). The program creates it on its first start.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what a run needs: the program, its updater and its workbook reader; not the tests nor the bench.
scripts/setup.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCH=OFF
export TARVO_DIR="${TARVO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Tarvo}"
if [ -e build/bin/tarvodb.mdb ] && [ ! -e "$TARVO_DIR/tarvodb.mdb" ]; then
    # Left by an earlier run that kept the data beside the program: say where they are, move
    # nothing behind the user's back.
    echo "Events found in build/bin/tarvodb.mdb, outside the data folder $TARVO_DIR." >&2
    echo "To keep them, close Tarvo and move them there:" >&2
    echo "  mkdir -p \"$TARVO_DIR\" && mv build/bin/tarvodb.mdb \"$TARVO_DIR\"/" >&2
    [ ! -d build/bin/Backup ] || echo "  mv build/bin/Backup \"$TARVO_DIR\"/" >&2
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    echo "Tarvo is built (build/bin/tarvo) but needs a graphical session to start: neither" \
         "DISPLAY nor WAYLAND_DISPLAY is set." >&2
    exit 1
fi
exec build/bin/tarvo
