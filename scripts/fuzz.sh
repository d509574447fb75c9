#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and runs the value-document
# target for N seconds (default 120). Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-120}"
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target xml_values_fuzz
# New inputs go into the build's own corpus; the seeds in the repo are only read.
mkdir -p "$build/corpus/xml_values" "$build/crashes"
"$build/xml_values_fuzz" "$build/corpus/xml_values" fuzz/corpus/xml_values \
  -max_total_time="$seconds" -max_len=4096 -dict=fuzz/xml_values.dict \
  -artifact_prefix="$build/crashes/" -print_final_stats=1
