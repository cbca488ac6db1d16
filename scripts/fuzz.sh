#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into ./build-fuzz and runs each over its corpus.
# Usage: fuzz.sh [seconds per target, default 20] [target...]
# A target is named after its seed folder fuzz/corpus/<target> and built as fuzz_<target>; without
# names, every target that has a seed folder runs. fuzz/<target>.dict is its dictionary and
# fuzz/<target>.options (its line not starting with "#") holds further libFuzzer flags, when they exist.
# Inputs the fuzzer finds go to build-fuzz/corpus/<target>, never into fuzz/corpus; a crash, hang or
# sanitizer report stops the run, leaves its input in build-fuzz/artifacts and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
    for seeds in fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DPARCHWISE_FUZZING=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j2 --target parchwise_fuzzers

# Style sheets and batch files go to a memory file system where there is one: saving syncs to disk.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
mkdir -p build-fuzz/artifacts
for target in "${targets[@]}"; do
    found=build-fuzz/corpus/$target
    mkdir -p "$found"
    flags=(-max_len=4096)
    [[ -f fuzz/$target.dict ]] && flags+=(-dict="fuzz/$target.dict")
    if [[ -f fuzz/$target.options ]]; then
        read -ra options < <(grep -v '^#' "fuzz/$target.options")
        flags+=("${options[@]}")
    fi
    log=build-fuzz/fuzz_$target.log
    echo "== fuzz_$target for $seconds s (log: $log)"
    if ! build-fuzz/fuzz/fuzz_"$target" "$found" "fuzz/corpus/$target" "${flags[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix=build-fuzz/artifacts/"$target"- -print_final_stats=1 >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "fuzz_$target failed; its input is in build-fuzz/artifacts" >&2
        exit 1
    fi
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec)' "$log"
done
