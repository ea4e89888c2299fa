#!/usr/bin/env bash
# Installs what is missing, builds Pendrix (optimised) and starts it in the
# current folder, which becomes its application folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPENDRIX_TESTS=OFF -DPENDRIX_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target pendrix
export GTK_OVERLAY_SCROLLING=0
exec "$root/build/release/pendrix" "$@"
