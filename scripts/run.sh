#!/usr/bin/env bash
# Builds the program alone (release: no tests, no benchmarks) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORA_TESTS=OFF -DQUILLORA_BENCHMARKS=OFF
cmake --build build/release -j "$(nproc)" --target quillora
exec build/release/Sources/QuilloraApp/quillora "$@"
