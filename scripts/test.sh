#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test (the GUI ones under Xvfb), then
# builds the model and its headless tests a second time with clang++ and
# UndefinedBehaviorSanitizer and runs them there (code that only one compiler
# gets right must not pass), and last runs the fuzz targets of the file
# readers for a bounded time.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PENDRIX_TEST_BUILD:-$root/build/test}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPENDRIX_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 900)
# The second compiler: the model and the headless tests, no GUI.
clang_build="${PENDRIX_CLANG_BUILD:-$root/build/clang}"
clangxx="$(command -v clang++ || command -v clang++-14)"
cmake -S "$root" -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clangxx" \
      -DPENDRIX_SANITIZE=ON -DPENDRIX_SANITIZERS=undefined -DPENDRIX_GUI=OFF -DPENDRIX_BENCH=OFF \
      -DPENDRIX_FUZZ=OFF >/dev/null
cmake --build "$clang_build" -j "$(nproc)" --target pendrix_tests
(cd "$clang_build" && ctest --output-on-failure -j "$(nproc)" --timeout 900)
# The file readers under libFuzzer, about a minute in all.
bash "$root/scripts/fuzz.sh" "$build" 20
