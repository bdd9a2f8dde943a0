#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a bounded time
# from its committed seed corpus: scripts/fuzz.sh [seconds-per-target].
# CI runs a short pass; for a longer local run give, say, 600.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-20}
CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREX_FUZZ=ON \
  -DVANTREX_TESTS=OFF -DVANTREX_WERROR=OFF >/dev/null
cmake --build build/fuzz -j"$(nproc)" >/dev/null
while IFS='|' read -r name seeds; do
  work=build/fuzz/corpus/$name
  mkdir -p "$work"
  cp -n "$seeds"/* "$work"/ 2>/dev/null || true
  echo "fuzz $name: ${seconds}s"
  ./build/fuzz/bin/"$name" -max_total_time="$seconds" -print_final_stats=1 \
    -rss_limit_mb=2048 "$work" 2>build/fuzz/$name.log || {
    tail -40 build/fuzz/$name.log; echo "fuzz $name found a fault" >&2; exit 1; }
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" build/fuzz/$name.log || true
done < build/fuzz/fuzzers.txt
