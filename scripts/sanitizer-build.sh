# Sourced by scripts/sanitize.sh and scripts/monkey.sh, from the project's root: configures the
# build tree with AddressSanitizer and UndefinedBehaviorSanitizer (./build-asan) and sets how
# they report, so the tests and the random user run under the same rules. Any report fails a
# run: undefined behaviour stops the program, and leaks count, except those of the system
# libraries in scripts/lsan.supp.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARCHWISE_SANITIZERS=ON \
    -DPARCHWISE_BENCHMARKS=OFF >/dev/null
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
