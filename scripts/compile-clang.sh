#!/usr/bin/env bash
# Compiles our own sources with Clang into build-clang/, warnings as errors (the same recommended
# flags as the main build, in Clang's set), without linking or running anything: a second compiler
# shows portability faults that GCC lets through. The framework's library, the plug-in wrappers'
# sources and the generated resource data are not compiled.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=time_macros

# A build type of its own: the release definitions (NDEBUG) without optimisation, since the objects
# are only compiled for the compiler's diagnostics.
cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=CompileCheck \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null

mapfile -t objects < <(ninja -C build-clang -t targets all | sed -n 's/^\(.*\.o\): .*/\1/p' |
    grep -v -e '/thudmill_juce\.dir/' -e '/Thudmill[A-Za-z0-9_]*\.dir/' -e '/thudmill_resources\.dir/')
if [ ${#objects[@]} -eq 0 ]; then
    echo "compile-clang: none of our object files found" >&2
    exit 1
fi

ninja -C build-clang -j "$(nproc)" "${objects[@]}"
