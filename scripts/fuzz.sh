#!/usr/bin/env bash
# Fuzzes open-endedly, unlike the test command's fixed replay: builds the libFuzzer targets with
# clang and runs each (or the ones named, as in DocumentReader) for SECONDS (default 600) from a
# random seed. What a target finds stays in build/fuzz/Fuzz/corpus-<name> for the next run, and an
# input that fails it is written to build/fuzz/Fuzz/failures-<name>/; add it to the target's corpus
# in the sources together with the fix.
# usage: scripts/fuzz.sh [-t SECONDS] [name ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=600
if [ "${1:-}" = -t ]; then
  seconds=$2
  shift 2
fi
bash scripts/setup.sh
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLORA_FUZZ=ON -DQUILLORA_TESTS=OFF -DQUILLORA_BENCHMARKS=OFF
cmake --build build/fuzz -j "$(nproc)"
status=0
for dir in Fuzz/*/; do
  name=$(basename "$dir")
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then
    continue
  fi
  fixtures=()
  [ "$name" = DocumentReader ] && fixtures=(Tests/Core/Models/fixtures)
  mkdir -p "build/fuzz/Fuzz/corpus-$name" "build/fuzz/Fuzz/failures-$name"
  QT_QPA_PLATFORM=offscreen "build/fuzz/Fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="build/fuzz/Fuzz/failures-$name/" \
    "build/fuzz/Fuzz/corpus-$name" "${dir}corpus" "${fixtures[@]}" || status=1
done
exit $status
