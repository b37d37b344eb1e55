#!/usr/bin/env bash
# Builds the engine and plays the demo game. Without a display it runs headless for a few seconds
# and writes a screenshot of the last frame. With --play-through first, the recorded play-through plays
# the game from the logo to the ending by itself. Extra arguments go to the executable.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DQM_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quillmere
game="games/quillmere"
if [ "${1:-}" = "--play-through" ]; then
  shift
  set -- --frame-time 50 --input "$game/playthrough.input" "$@"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/main/quillmere --root "$game" "$@"
else
  mkdir -p out
  build/main/quillmere --root "$game" --headless --frames 1500 --screenshot out/quillmere.png "$@"
  echo "No display: ran headless (1500 frames at most); last frame in out/quillmere.png"
fi
