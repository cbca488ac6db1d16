#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing.
# Usage: install-deps.sh run|test|package|windows
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libgl-dev fonts-liberation2 help2man)
case "${1:-}" in
    run) packages+=(xvfb xauth) ;;
    test) packages+=(g++-mingw-w64-x86-64-posix desktop-file-utils clang libclang-rt-14-dev dpkg-dev file lintian) ;;
    package) packages+=(dpkg-dev file lintian) ;;
    # The Windows build and its tests under Wine: the compiler, Qt's source tools, Wine with its
    # own fonts (Tahoma), a virtual display with a window manager, and the installer's compiler.
    windows) packages+=(g++-mingw-w64-x86-64-posix xz-utils patch wine wine64 fonts-wine xvfb xauth openbox
        nsis zip) ;;
    *) echo "usage: $0 run|test|package|windows" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
