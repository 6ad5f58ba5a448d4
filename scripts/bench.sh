#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them all (or the ones named).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORA_TESTS=OFF -DQUILLORA_BENCHMARKS=ON
cmake --build build/release -j "$(nproc)"
for bench in build/release/Benchmarks/*_bench; do
  if [ $# -eq 0 ] || printf '%s\n' "$@" | grep -qx "$(basename "$bench")"; then
    if [[ "$(basename "$bench")" == wayland_* ]]; then
      scripts/with-wayland.sh "$bench" --benchmark_counters_tabular=true
    elif [ "$(basename "$bench")" = capture_bench ] || [[ "$(basename "$bench")" == *_x11_bench ]]; then
      # Screen grabs need a real X server, at the 5K size the capture targets are set for.
      QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 5120x2880x24 -noreset" "$bench" --benchmark_counters_tabular=true
    else
      QT_QPA_PLATFORM=offscreen "$bench" --benchmark_counters_tabular=true
    fi
  fi
done
if [ $# -eq 0 ] || printf '%s\n' "$@" | grep -qx startup; then
  bash Benchmarks/startup/run.sh build/release
fi
