#!/usr/bin/env bash
# A random user for every window (tests/ui/monkey.cpp: keys, clicks, text, menu picks; message boxes
# answered at once by its scripted host) under AddressSanitizer and UndefinedBehaviorSanitizer, in the
# build tree of scripts/sanitize.sh (build-asan). Fails on any sanitizer report, on a window that takes
# more than a second to answer, and on a program that stops answering.
# Usage: monkey.sh [seconds, default 30] [seed, default random]
# The program's folder, batch files and logs lie in a temporary folder, which is also HOME and TMPDIR
# for the run. Where the script may have a mount namespace of its own (as root), every other file
# system is read-only for the run, so nothing outside that folder can be touched, whatever is clicked.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
seed=${2:-$((RANDOM * 32768 + RANDOM))}

source scripts/sanitizer-build.sh
cmake --build build-asan -j2 --target monkey

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -m 700 "$sandbox/runtime"
export HOME=$sandbox TMPDIR=$sandbox XDG_RUNTIME_DIR=$sandbox/runtime XDG_CONFIG_HOME=$sandbox/config \
    XDG_CACHE_HOME=$sandbox/cache XDG_DATA_HOME=$sandbox/data QT_QPA_PLATFORM=offscreen
monkey=$PWD/build-asan/tests/ui/monkey

# Inside its own mount namespace: the sandbox stays writable, every other file system turns read-only.
read_only_outside() {
    local sandbox=$1
    shift
    mount --bind "$sandbox" "$sandbox"
    local device mountpoint type rest
    while read -r device mountpoint type rest; do
        case $type in proc | sysfs | devtmpfs | devpts | mqueue | cgroup | cgroup2 | securityfs | debugfs) continue ;; esac
        [[ $mountpoint == "$sandbox" ]] && continue
        mount -o remount,bind,ro "$mountpoint" 2>/dev/null || true
    done </proc/self/mounts
    if touch "$MONKEY_REPO/.monkey-probe" 2>/dev/null; then
        rm -f "$MONKEY_REPO/.monkey-probe"
        echo "monkey.sh: the file systems outside the sandbox stayed writable" >&2
        exit 1
    fi
    echo "monkey: every file system but the sandbox is read-only"
    cd "$sandbox" && exec "$@"
}

if unshare -m --propagation private true 2>/dev/null; then
    MONKEY_REPO=$PWD unshare -m --propagation private bash -c "$(declare -f read_only_outside); read_only_outside \"\$@\"" \
        _ "$sandbox" "$monkey" "$seconds" "$seed"
else
    echo "monkey: no mount namespace here; writes are kept inside the sandbox by the monkey's host alone"
    (cd "$sandbox" && "$monkey" "$seconds" "$seed")
fi
