#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them all (or the ones named).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORA_TESTS=OFF
cmake --build build/release -j "$(nproc)"
for bench in build/release/Benchmarks/*_bench; do
  if [ $# -eq 0 ] || printf '%s\n' "$@" | grep -qx "$(basename "$bench")"; then
    QT_QPA_PLATFORM=offscreen "$bench" --benchmark_counters_tabular=true
  fi
done
