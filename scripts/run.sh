#!/usr/bin/env bash
# Installs what is missing, builds and starts the program. Without a display it runs
# the program under Xvfb, saves a screenshot and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh

program=build/src/ParchwiseConfigurator
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$program"
fi

screenshot="$PWD/build/screenshot.png"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" & program=$!
    sleep 3
    build/tools/screengrab "$2"
    kill "$program"
' _ "$program" "$screenshot"
echo "No display here: the program ran under Xvfb. Screenshot: $screenshot"
