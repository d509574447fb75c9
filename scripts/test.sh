#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (the window tests under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# A fatal error in a test must not wait for someone to close its error window.
export KV_NO_ERROR_WINDOW=1
# One virtual display for the whole run: the window tests start the real program on it, the others ignore it.
cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" "$@"
