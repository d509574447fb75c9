#!/usr/bin/env bash
# Installs what playing needs, builds the game and posetool (no tests or benchmarks) into one folder, and
# starts the game from it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh play
bash scripts/build.sh -DKV_TESTS=OFF -DKV_BENCH=OFF -- Kelvarion posetool
cd build/game && exec ./Kelvarion "$@"
