#!/usr/bin/env bash
# Runs each libFuzzer target of the file readers for a bounded time from the
# seed corpus (fuzz/corpus), and fails on any finding.
#   scripts/fuzz.sh [build folder] [seconds per target]
# The targets are those the clang build under <build>/fuzz made.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${PENDRIX_TEST_BUILD:-$root/build/test}}"
build="$(cd "$build" && pwd)"
seconds="${2:-${PENDRIX_FUZZ_SECONDS:-20}}"
targets=(DumpFileFuzz ObjectTableFuzz RelationTableFuzz RecordHeaderFuzz DatabaseFolderFuzz)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for t in "${targets[@]}"; do
  bin="$build/fuzz/fuzz/$t"
  if [ ! -x "$bin" ]; then
    echo "fuzz: $bin is missing (is clang++ installed?)" >&2
    status=1
    continue
  fi
  # The run adds what it finds to a copy; the committed seeds stay as they are.
  mkdir -p "$work/$t"
  cp "$root"/fuzz/corpus/* "$work/$t"/
  echo "fuzz: $t for ${seconds}s"
  if ! (cd "$work" && "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
          -print_final_stats=1 "$work/$t" > "$work/$t.log" 2>&1); then
    echo "fuzz: $t found a problem:" >&2
    tail -n 60 "$work/$t.log" >&2
    status=1
  else
    grep -E "stat::number_of_executed_units|Done" "$work/$t.log" | tail -n 2
  fi
done
exit $status
