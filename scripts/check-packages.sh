#!/usr/bin/env bash
# Would scripts/setup.sh give a fresh Debian 12 machine everything that the build links and the
# programs load? A package installed by hand on a developer's machine (or on CI's) hides a missing
# install step until the project lands on a fresh one. This simulates setup.sh's apt-get on a
# machine with nothing installed, then finds the package that owns each file the project needs
# here and checks that it is among those setup.sh would install.
# Usage: scripts/check-packages.sh [configured build folder]   (exit 1 when something is missing)
# Without a build folder it configures one of its own in a temporary folder.
set -uo pipefail
cd "$(dirname "$0")/.."

listed=$(sed -n '/^packages=(/,/)/p' scripts/setup.sh | sed 's/packages=(//; s/)//' | tr -s ' \n' '\n' | grep -v '^$')
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
: > "$work/status"
simulate() {
    apt-get -s -o Dir::State::status="$work/status" install --no-install-recommends $listed \
        2> "$work/apt.err" | sed -n 's/^Inst \([^ ]*\) .*/\1/p' | sed 's/:.*//' | sort -u
}
installed=$(simulate)
if [[ -z $installed ]]; then
    # The package lists may never have been fetched on this machine.
    sudo=""; [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo apt-get update -qq >/dev/null 2>&1
    installed=$(simulate)
fi
if [[ -z $installed ]]; then
    echo "check-packages: apt-get cannot tell what scripts/setup.sh installs:"
    cat "$work/apt.err"
    exit 1
fi

build=${1:-}
if [[ -z $build ]]; then
    build=$work/build
    cmake -S . -B "$build" -G Ninja -DTARVO_BUILD_TESTS=ON > "$work/cmake.log" 2>&1 \
        || { echo "check-packages: cmake cannot configure the project:"; tail -20 "$work/cmake.log"; exit 1; }
fi

# Every needed file as "path|why".
needs=()
# The libraries on the link lines, by name (-lixion-0.17) or by path.
for f in $(grep -oh ' -l[A-Za-z0-9_.+-]*\| /usr/lib/[^ ]*\.so[^ ]*\| /usr/lib/[^ ]*\.a' "$build/build.ninja" | sort -u); do
    if [[ $f == -l* ]]; then
        p=$(g++ -print-file-name="lib${f#-l}.so")
        [[ $p == /* ]] || p=$(g++ -print-file-name="lib${f#-l}.a")
        [[ $p == /* ]] && p=$(realpath -s "$p")
        needs+=("$p|linked as $f")
    else
        needs+=("$f|linked")
    fi
done
# The pkg-config modules that CMake asked for.
for m in $(sed -n 's/^__pkg_config_arguments_[^=]*=//p' "$build/CMakeCache.txt" | tr ';' '\n' \
           | grep -v '^\(REQUIRED\|QUIET\|IMPORTED_TARGET\|GLOBAL\|NO_CMAKE_PATH\|NO_CMAKE_ENVIRONMENT_PATH\)$' \
           | sed 's/[<>=].*//' | sort -u); do
    p=$(pkg-config --path "$m" 2>/dev/null) || p="pkg-config module $m"
    needs+=("$p|pkg-config module $m")
done
# The CMake packages that find_package found (Qt's modules). A find module's include folder
# (SQLite3_INCLUDE_DIR=/usr/include) is no package: its library is on the link lines above.
for d in $(sed -n 's/^[A-Za-z0-9_]*_DIR:PATH=\(\/usr\/.*\)/\1/p' "$build/CMakeCache.txt" | sort -u); do
    c=$(ls "$d"/*Config.cmake "$d"/*-config.cmake 2>/dev/null | head -1)
    [[ -n $c ]] && needs+=("$c|CMake package in $d")
done
# What the build runs and what the programs load or start at run time, which no link line shows.
multiarch=$(g++ -print-multiarch)
plugins=/usr/lib/$multiarch/qt6/plugins
for tool in cmake ninja g++ pkg-config; do
    needs+=("$(command -v "$tool" || echo "$tool")|the build runs $tool")
done
needs+=("$plugins/sqldrivers/libqsqlite.so|Qt's SQLite driver: the event database"
        "$plugins/platforms/libqxcb.so|Qt's X11 platform: the windows"
        "$plugins/platforms/libqoffscreen.so|Qt's offscreen platform: the tests"
        "/usr/share/qt6/translations/qtbase_it.qm|Qt's Italian texts: standard buttons and dialogs"
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf|the printed reports' font"
        "/usr/bin/xdg-open|opening workbooks, PDFs and pages with the desktop's programs"
        "/usr/bin/Xvfb|the X server of the test that takes windows from the screen"
        "/usr/bin/openbox|the window manager of that test")

owner() { # the package that owns a file, trying the other side of the merged /usr too
    local f=$1 alt
    case $f in /usr/lib/*) alt=${f#/usr} ;; /lib/*) alt=/usr$f ;; /usr/bin/*) alt=${f#/usr} ;; /bin/*) alt=/usr$f ;; *) alt= ;; esac
    { dpkg -S "$f" 2>/dev/null || { [[ -n $alt ]] && dpkg -S "$alt" 2>/dev/null; }; } \
        | grep -v '^diversion' | head -1 | cut -d: -f1
}
missing=()
for n in "${needs[@]}"; do
    f=${n%%|*}; why=${n#*|}
    if [[ $f != /* || ! -e $f ]]; then missing+=("$f ($why): not on this machine either"); continue; fi
    pkg=$(owner "$f")
    if [[ -z $pkg ]]; then missing+=("$f ($why): no package owns it"); continue; fi
    grep -qx "$pkg" <<<"$installed" || missing+=("$pkg ($why: $f)")
done
if ((${#missing[@]})); then
    echo "check-packages: scripts/setup.sh would leave these out on a fresh machine:"
    printf '  %s\n' "${missing[@]}" | sort -u
    exit 1
fi
echo "check-packages: all ${#needs[@]} needed files come with scripts/setup.sh's packages"
