#!/usr/bin/env bash
# Runs every test of one build folder (default build/), windowed ones under Xvfb, with a scratch
# HOME so that tests never touch the real user's files. Further arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift $(($# > 0 ? 1 : 0))

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
mkdir -p "$HOME"

xvfb-run -a ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
