#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the standalone program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-debian-packages.sh
bash scripts/build.sh

app=$(find build/deliverables -type f -name Thudmill -perm -u+x -path '*Standalone*' 2>/dev/null | head -n 1 || true)
if [ -z "$app" ]; then
    echo "Everything there is has been built; the standalone program arrives with the processor."
    exit 0
fi
exec "$app"
