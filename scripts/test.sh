#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, headless; then runs every test again in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer, a random user at every window for 30
# seconds in that build, and each fuzz target for 20 seconds; then builds the Windows program and
# runs every test again under Wine (scripts/windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/build.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j2
scripts/sanitize.sh
scripts/monkey.sh 30
scripts/fuzz.sh 20
scripts/windows.sh
