#!/usr/bin/env bash
# Makes the Debian package from the build and checks it as Debian checks its own packages:
# lintian finds no error and no warning.
# Usage: check_debian_package.sh BUILD_FOLDER
set -euo pipefail
packages=$(mktemp -d)
trap 'rm -rf "$packages"' EXIT
cpack --config "$1/CPackConfig.cmake" -B "$packages" >/dev/null
lintian --fail-on error,warning "$packages"/parchwise-configurator_*.deb
echo "lintian: no error, no warning"
