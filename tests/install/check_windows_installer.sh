#!/usr/bin/env bash
# Makes the Windows packages and checks what a Windows user gets: a zip with everything the
# program needs beside it; an installer that installs silently into Program Files with a
# Start-menu entry and an uninstaller; a program that starts from there without any DLL from
# elsewhere; and an uninstall that leaves nothing behind: no file, no shortcut, no registry key.
# Usage: check_windows_installer.sh BUILD_FOLDER RUN_SCRIPT WINE_PREFIX
set -euo pipefail
build=$1 run=$2 prefix=$(realpath -m "$3")
packages=$(mktemp -d)
trap 'rm -rf "$packages"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$packages" >/dev/null
zip=$(echo "$packages"/parchwise-configurator-*-win64.zip)
installer=$(echo "$packages"/parchwise-configurator-*-win64.exe)
echo "zip: $(du -k "$zip" | cut -f1) KB, installer: $(du -k "$installer" | cut -f1) KB"

needed=(ParchwiseConfigurator.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll
    libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll parchment.css plain.css copyright.txt)
listing=$(cmake -E tar tf "$zip")
for file in "${needed[@]}"; do
    grep -q "/$file\$" <<<"$listing" || { echo "the zip lacks $file" >&2; exit 1; }
done

# A fresh prefix of the test's own, made on the first run below.
rm -rf "$prefix"
traces() { grep -ril 'parchwise' "$prefix"/*.reg "$prefix/drive_c" 2>/dev/null || true; }

# Only the prefix: no DLL folder is on the installed program's path.
"$run" "$prefix" -- "$installer" /S
program="$prefix/drive_c/Program Files/Parchwise Configurator/ParchwiseConfigurator.exe"
for file in "${needed[@]}"; do test -f "$(dirname "$program")/$file"; done
test -f "$(dirname "$program")/Uninstall.exe"
find "$prefix/drive_c" -iname 'Parchwise Configurator.lnk' | grep -q 'Start Menu'

"$run" "$prefix" -- "$program" --version | grep -q '^Parchwise Configurator '
status=0
timeout 8 "$run" "$prefix" -- "$program" >/dev/null 2>&1 || status=$?
test "$status" -eq 124 # still running: it started and kept its window open
WINEPREFIX=$prefix wineserver -k

PARCHWISE_WINE_WAIT=1 "$run" "$prefix" -- "$(dirname "$program")/Uninstall.exe" /S
left=$(traces)
test -z "$left" || { echo "the uninstall left: $left" >&2; exit 1; }
echo "installed, started and uninstalled without a trace"
