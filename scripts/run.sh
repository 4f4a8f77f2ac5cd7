#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Without a display it plays its self-playing demo
# headless and prints a line per level. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tiltwise tiltwise-content packaged_data

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/src/tiltwise "$@"
else
  exec build/release/src/tiltwise --headless --autoplay "$@"
fi
