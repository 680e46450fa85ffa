#!/usr/bin/env bash
# Installs what is needed, builds everything (both deliverables included) and starts the
# standalone program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-debian-packages.sh
bash scripts/build.sh

# Both deliverables are built above; start the standalone program.
app=build/deliverables/Thudmill_artefacts/Release/Standalone/Thudmill
if [ ! -x "$app" ]; then
    app=$(find build/deliverables -type f -name Thudmill -perm -u+x -path '*Standalone*' 2>/dev/null | head -n 1 || true)
fi
if [ -z "$app" ] || [ ! -x "$app" ]; then
    echo "The standalone program was not built; see the build output above." >&2
    exit 1
fi
echo "VST3 plug-in: build/deliverables/Thudmill_artefacts/Release/VST3/Thudmill.vst3"
exec "$app" "$@"
