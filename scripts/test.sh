#!/usr/bin/env bash
# Builds the engine and its tests, then runs every test. Usage: scripts/test.sh [build-folder] [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The compiler cache is shared by every clone and build folder: paths below the clone are hashed as
# relative ones, and the folder a compile runs in is left out.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
build="${1:-build}"
shift || true
cmake -S . -B "$build" -G Ninja -DQM_BENCH=OFF "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
