#!/usr/bin/env bash
# Builds Quillora (release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORA_TESTS=OFF
cmake --build build/release -j "$(nproc)"
program=build/release/Sources/QuilloraApp/quillora
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "Built the libraries and benchmarks in build/release; the program's entry point does not exist yet, so there is nothing to start."
