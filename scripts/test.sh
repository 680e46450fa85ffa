#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test (windowed ones under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-debian-packages.sh
bash scripts/check-format.sh
bash scripts/build.sh
# Our sources once more through Clang, compiled only, so that a second compiler's faults show too.
bash scripts/compile-clang.sh

bash scripts/run-tests.sh build

# The standalone program end to end: its window on a virtual display, checked from its screenshots.
bash scripts/e2e-window.sh

# The developer hooks on the standalone program: self-tests, import and preset, checked from their
# reports and screenshots.
bash scripts/e2e-hooks.sh
