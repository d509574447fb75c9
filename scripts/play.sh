#!/usr/bin/env bash
# Installs what playing needs, builds the game (no tests or benchmarks), and starts it from its own folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh play
bash scripts/build.sh -DKV_TESTS=OFF -DKV_BENCH=OFF -- Kelvarion
cd build/game && exec ./Kelvarion "$@"
