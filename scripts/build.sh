#!/usr/bin/env bash
# Configures and builds everything into build/ (reused, so a second run is quick).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=time_macros
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs" "$@"
