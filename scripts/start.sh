#!/usr/bin/env bash
# Installs what is missing, builds and starts the Folioset window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev
exe=build/dev/bin/folioset
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "There is no display to open the window on." >&2
    echo "Start it under a virtual one with: xvfb-run -a $exe" >&2
    exit 1
fi
exec "$exe"
