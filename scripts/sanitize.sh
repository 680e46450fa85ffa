#!/usr/bin/env bash
# Builds the tests with sanitizers into a folder of their own and runs them. Any report fails the run.
# Takes minutes, so scripts/test.sh does not call it (see CONTRIBUTING.md).
#
#   bash scripts/sanitize.sh          # address and undefined behaviour (plus float-to-integer overflow
#                                     # and float division by zero), every test program, build-sanitize/
#   bash scripts/sanitize.sh thread   # data races: the processor tests with the VST3 host tests, the
#                                     # framework and the VST3 bundle instrumented too, build-tsan/
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode=${1:-address}

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=time_macros

case "$mode" in
address)
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHUDMILL_BUILD_BENCH=OFF \
        -DTHUDMILL_SANITIZERS=address,undefined,float-cast-overflow,float-divide-by-zero
    cmake --build build-sanitize -j "$(nproc)" --target thudmill_platform_tests thudmill_core_tests \
        thudmill_processor_tests thudmill_editor_tests

    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    bash scripts/run-tests.sh build-sanitize
    ;;
thread)
    # The processor tests load the VST3 bundle, which this build instruments as well.
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHUDMILL_BUILD_BENCH=OFF \
        -DTHUDMILL_SANITIZERS=thread
    cmake --build build-tsan -j "$(nproc)" --target thudmill_processor_tests

    # halt_on_error: the first report ends the test process, so its test fails.
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan-suppressions.txt"
    # Only the processor program is built here: the other programs' placeholders are left out.
    bash scripts/run-tests.sh build-tsan -E '_NOT_BUILT$'
    ;;
*)
    echo "usage: $0 [address|thread]" >&2
    exit 2
    ;;
esac
