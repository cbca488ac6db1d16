#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets: the program
# in its own folder with the style sheets it ships, a command on the PATH, a desktop
# entry that opens .bat task files, and a program that starts.
# Usage: check_install.sh BUILD_FOLDER
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null

program="$prefix/lib/parchwise-configurator/ParchwiseConfigurator"
command="$prefix/bin/parchwise-configurator"
test -x "$program"
test "$(readlink -f "$command")" = "$(readlink -f "$program")"
compgen -G "$prefix/lib/parchwise-configurator/*.css" >/dev/null
desktop-file-validate "$prefix/share/applications/parchwise-configurator.desktop"
grep -q '^MimeType=application/x-bat;' "$prefix/share/applications/parchwise-configurator.desktop"
grep -q 'pattern="\*.bat"' "$prefix/share/mime/packages/parchwise-configurator.xml"
test -s "$prefix/share/icons/hicolor/scalable/apps/parchwise-configurator.svg"
"$command" --version | grep -q '^Parchwise Configurator '

# Started through the command on the PATH, it keeps running until it is stopped.
status=0
QT_QPA_PLATFORM=offscreen timeout 3 "$command" >/dev/null 2>&1 || status=$?
test "$status" -eq 124
echo "installed layout is complete and the program starts"
