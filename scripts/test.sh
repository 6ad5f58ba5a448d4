#!/usr/bin/env bash
# Builds and runs the whole test suite: installs what is missing, checks the wording rule, the colour
# names, the layers and the source layout, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs the tests (X11 ones under Xvfb, the rest offscreen), then builds the fuzz targets with clang,
# replays their corpora (scripts/fuzz.sh fuzzes).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/setup.sh
bash scripts/check-wording.sh
bash scripts/check-colours.sh
bash scripts/check-layers.sh
# The layout of every C++ source is the root .clang-format's.
find Sources Tests Benchmarks Fuzz Tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror

# GCC 12's sanitizer misreads glibc 2.36's dynamic TLS of dlopen()ed libraries (libjpeg through Qt's
# plug-in, used from worker threads) and crashes in the leak check; it must not intercept __tls_get_addr.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_SANITIZE=ON -DQUILLORA_WAYLAND_TESTS=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
cmake --build build/test -j "$jobs"
ctest --test-dir build/test -j "$jobs" --output-on-failure

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLORA_FUZZ=ON -DQUILLORA_TESTS=OFF -DQUILLORA_BENCHMARKS=OFF
cmake --build build/fuzz -j "$jobs"
if ls build/fuzz/Fuzz/fuzz_* >/dev/null 2>&1; then
  ctest --test-dir build/fuzz -j "$jobs" --output-on-failure
fi
