#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan and runs the tests there (scripts/sanitizer-build.sh: the build and its rules).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-build.sh
cmake --build build-asan -j2
# The Windows compile checks do not change under sanitizers; the ordinary run has them.
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j2 -E windows_syntax
