#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test (windowed ones under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-debian-packages.sh
bash scripts/check-format.sh
bash scripts/build.sh

# Tests never touch the real user's files.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
mkdir -p "$HOME"

xvfb-run -a ctest --test-dir build --output-on-failure -j "$(nproc)"

# The standalone program end to end: its window on a virtual display, checked from its screenshots.
bash scripts/e2e-window.sh
