#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (the window tests under Xvfb).
# Usage: scripts/test.sh [--sanitize] [ctest options...]
#   --sanitize  builds with AddressSanitizer and UBSan into build-asan/ and runs the suite there.
# KV_JOBS sets the number of parallel build and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
export KV_BUILD_DIR=build
options=(-DKV_BENCH=ON)
if [ "${1:-}" = "--sanitize" ]; then
  shift
  export KV_BUILD_DIR=build-asan
  options=(-DKV_SANITIZE=ON -DKV_BENCH=OFF)
  # OGRE's own image codec frees with a call that does not match its allocation: not ours to mend, so that
  # check is off. The known leaks at exit of CEGUI and Mesa are named in the suppression file; every other
  # report fails the test that made it.
  export ASAN_OPTIONS="alloc_dealloc_mismatch=0:detect_leaks=1:fast_unwind_on_malloc=0"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizer-suppressions.txt:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Mesa's llvmpipe registers its JIT code's unwind tables under a lock that ASan's unwinder (taken on every
  # malloc here) also wants: the game deadlocks at its first shader. softpipe renders the same without a JIT.
  export GALLIUM_DRIVER=softpipe
  # Sanitized code still runs several times slower: the window tests stretch their waits to match.
  export KV_TEST_TIME_SCALE=3
fi
bash scripts/install-deps.sh test
bash scripts/build.sh -DKV_TESTS=ON "${options[@]}"
# A fatal error in a test must not wait for someone to close its error window.
export KV_NO_ERROR_WINDOW=1
# One virtual display for the whole run: the window tests start the real program on it, the others ignore it.
cd "$KV_BUILD_DIR" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "${KV_JOBS:-$(nproc)}" "$@"
