#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test (the GUI ones under Xvfb), then
# builds the model and its headless tests a second time with clang++ and
# UndefinedBehaviorSanitizer and runs them there (code that only one compiler
# gets right must not pass), and meanwhile runs the fuzz targets of the file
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
# The file readers under libFuzzer, for a bounded time each, one after the
# other on one core: they run while the second compiler builds and tests on
# the other cores, and report after.
fuzz_log="$(mktemp)"
bash "$root/scripts/fuzz.sh" "$build" 20 >"$fuzz_log" 2>&1 &
fuzz=$!
trap 'kill "$fuzz" 2>/dev/null || true; rm -f "$fuzz_log"' EXIT
jobs_left=$(( $(nproc) > 1 ? $(nproc) - 1 : 1 ))
# The second compiler: the model and the headless tests, no GUI.
clang_build="${PENDRIX_CLANG_BUILD:-$root/build/clang}"
clangxx="$(command -v clang++ || command -v clang++-14)"
cmake -S "$root" -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clangxx" \
      -DPENDRIX_SANITIZE=ON -DPENDRIX_SANITIZERS=undefined -DPENDRIX_GUI=OFF -DPENDRIX_BENCH=OFF \
      -DPENDRIX_FUZZ=OFF >/dev/null
cmake --build "$clang_build" -j "$jobs_left" --target pendrix_tests
(cd "$clang_build" && ctest --output-on-failure -j "$jobs_left" --timeout 900)
fuzz_status=0
wait "$fuzz" || fuzz_status=$?
cat "$fuzz_log"
exit "$fuzz_status"
