#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan and runs the tests there. Any report fails the run: undefined behaviour stops the
# program, and leaks count, except those of the system libraries in scripts/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARCHWISE_SANITIZERS=ON \
    -DPARCHWISE_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j2
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The Windows compile checks do not change under sanitizers; the ordinary run has them.
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j2 -E windows_syntax
