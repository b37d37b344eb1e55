#!/usr/bin/env bash
# Builds the engine and plays the demo game. Without a display it runs headless for a few seconds
# and writes a screenshot of the last frame. Extra arguments go to the executable.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DQM_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quillmere
game="games/quillmere"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/main/quillmere --root "$game" "$@"
else
  mkdir -p out
  build/main/quillmere --root "$game" --headless --frames 1500 --screenshot out/quillmere.png "$@"
  echo "No display: ran 1500 frames headless; last frame in out/quillmere.png"
fi
