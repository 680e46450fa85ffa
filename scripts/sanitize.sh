#!/usr/bin/env bash
# Builds the tests with the address and undefined-behaviour sanitizers (plus float-to-integer
# overflow and float division by zero) into build-sanitize/ and runs them. Any report fails the run.
# Takes minutes on two cores, so scripts/test.sh does not call it (see CONTRIBUTING.md).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=time_macros

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHUDMILL_BUILD_BENCH=OFF \
    -DTHUDMILL_SANITIZERS=address,undefined,float-cast-overflow,float-divide-by-zero
cmake --build build-sanitize -j "$(nproc)" --target thudmill_platform_tests thudmill_core_tests thudmill_processor_tests \
    thudmill_editor_tests

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
bash scripts/run-tests.sh build-sanitize
