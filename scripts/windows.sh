#!/usr/bin/env bash
# Installs what is missing and builds the Windows program, the stand-in engine and every test
# with MinGW-w64 against a Qt cross-built from Debian's source (scripts/windows-qt.sh, cached).
#   windows.sh [CTEST OPTION...]  then runs the whole test suite under Wine: in a Wine prefix of
#                                  the build's own (build-windows/wine), on a virtual X display
#                                  with a window manager
#   windows.sh run                 then starts the program under Wine; without a display under
#                                  Xvfb, saving a screenshot
# The packages (zip and installer) are made by `cpack` in build-windows; a test installs and
# uninstalls the installer under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh windows
qt=$(scripts/windows-qt.sh | tail -n 1)

cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DPARCHWISE_BENCHMARKS=OFF >/dev/null
cmake --build build-windows -j2

if [[ ${1:-} == run ]]; then
    program=(build-windows/wine-run build-windows/ParchwiseConfigurator.exe)
    if [[ -n ${DISPLAY:-} ]]; then
        exec "${program[@]}"
    fi
    screenshot=$PWD/build-windows/screenshot.png
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
        openbox >/dev/null 2>&1 &
        "${@:2}" & sleep 12
        build-windows/wine-run build-windows/screengrab.exe "$1"
    ' _ "$screenshot" "${program[@]}"
    echo "No display here: the program ran under Wine on Xvfb. Screenshot: $screenshot"
    exit 0
fi

# One test at a time: each ends the Wine server of the shared prefix when it is done.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    openbox >/dev/null 2>&1 &
    ctest --test-dir build-windows --output-on-failure -j1 "$@"
' _ "$@"
