#!/usr/bin/env bash
# Builds a fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) and runs it for N seconds (default
# 120) on J jobs (default 1). Usage: scripts/fuzz.sh [xml_values|save|map|mission] [seconds] [jobs]
# The save, map and mission targets run from the game folder of the normal build (build/game: definitions and
# generated meshes), with the repo's seeds and the deep and large ones fuzz/make_seeds.py writes.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:-xml_values}"
seconds="${2:-120}"
jobs="${3:-1}"
root="$PWD"
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF
cmake --build "$build" -j "${KV_JOBS:-2}" --target "${target}_fuzz"
# New inputs go into the build's own corpus; the seeds in the repo are only read.
mkdir -p "$build/corpus/$target" "$build/crashes/$target"
case "$target" in
  xml_values)
    "$build/xml_values_fuzz" "$build/corpus/xml_values" fuzz/corpus/xml_values \
      -max_total_time="$seconds" -max_len=4096 -dict=fuzz/xml_values.dict \
      -artifact_prefix="$build/crashes/xml_values/" -print_final_stats=1 ;;
  save|map|mission)
    python3 fuzz/make_seeds.py fuzz/corpus "$build/seeds"
    cd build/game
    # Large inputs are the point: the deepest seed is 1.4 MB.
    "$root/$build/${target}_fuzz" "$root/$build/corpus/$target" "$root/fuzz/corpus/$target" \
      "$root/$build/seeds/$target" -max_total_time="$seconds" -max_len=2000000 -rss_limit_mb=4096 \
      -timeout=60 -dict="$root/fuzz/save.dict" -artifact_prefix="$root/$build/crashes/$target/" \
      -print_final_stats=1 $([ "$jobs" -gt 1 ] && echo "-jobs=$jobs -workers=$jobs") ;;
  *) echo "unknown target $target" >&2; exit 2 ;;
esac
