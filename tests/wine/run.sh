#!/usr/bin/env bash
# Runs a program of the Windows build under Wine; ctest uses it as the build's emulator.
# The program runs in the build's own Wine prefix, on the caller's X display (the test run's
# Xvfb), with the folders of Qt's and the compiler's DLLs on its path. Afterwards the Wine server
# is ended, so nothing a test started (an Explorer window opened through ShellExecute, a
# detached engine) outlives the test and holds ctest's output pipe. With PARCHWISE_WINE_WAIT=1
# it waits for every program of the prefix to end instead (an uninstaller that runs on as a copy).
# Usage: run.sh PREFIX [DLL_FOLDER...] -- PROGRAM [ARGUMENT...]
set -uo pipefail
WINEPREFIX=$(realpath -m "$1")
export WINEPREFIX
shift
folders=()
while [[ $1 != -- ]]; do
    folders+=("Z:$1")
    shift
done
shift
WINEPATH=$(IFS=';' && echo "${folders[*]}")
export WINEPATH
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer, and no Linux menu entries for what a test installs.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# A new prefix gets Wine's own fonts (Tahoma, the dialog font, among them), which Debian keeps
# in /usr/share/wine/fonts but does not put into a prefix: without them every Windows font name
# falls back to the first face fontconfig lists, a serif one. Its drive C: is labelled "System",
# as Windows installs often are. QtTest and qDebug are told to write to the output ctest reads,
# not to the Windows debugger's; through the prefix's environment, since Debian's Wine hands no
# QT_ variable of ours to a Windows program.
make_prefix() {
    wineboot --init >/dev/null 2>&1 && wineserver -w
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    echo System >"$WINEPREFIX/drive_c/.windows-label"
    wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /t REG_SZ /d 1 /f >/dev/null 2>&1
    wineserver -w
}
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    (
        flock 9
        [[ -f $WINEPREFIX/system.reg ]] || make_prefix
    ) 9>"$WINEPREFIX.lock"
fi

wine "$@"
status=$?
[[ ${PARCHWISE_WINE_WAIT:-} == 1 ]] || wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
exit $status
