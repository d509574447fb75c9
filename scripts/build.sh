#!/usr/bin/env bash
# Configures and builds into a build folder (default build/; the game folder is <build>/game).
# Usage: scripts/build.sh [cmake options...] [-- build targets...]
# KV_BUILD_DIR picks another build folder, KV_JOBS the number of parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KV_BUILD_DIR:-build}"
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build "$build" -j "${KV_JOBS:-$(nproc)}" "${targets[@]}"
