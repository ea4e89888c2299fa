#!/usr/bin/env bash
# Installs what is missing, builds Pendrix (optimised) and starts it in its
# application folder, where it keeps pendrix.ini and, unless told otherwise,
# the database it stores sketches in. That folder is the one the script is
# started from, except inside this checkout, whose files are no place for
# them: there it is ${XDG_DATA_HOME:-~/.local/share}/pendrix. PENDRIX_HOME
# names another. The folder is made when missing and named at the start.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
here="$(pwd -P)"
if [ -n "${PENDRIX_HOME:-}" ]; then
  app="$PENDRIX_HOME"
else
  case "$here/" in
    "$root/"*) app="${XDG_DATA_HOME:-$HOME/.local/share}/pendrix" ;;
    *) app="$here" ;;
  esac
fi
# PENDRIX_PROGRAM starts another build of the program (or a stand-in), as it is.
program="${PENDRIX_PROGRAM:-}"
if [ -z "$program" ]; then
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DPENDRIX_TESTS=OFF -DPENDRIX_BENCH=OFF >/dev/null
  cmake --build "$root/build/release" --target pendrix
  program="$root/build/release/pendrix"
fi
# A sketch file named relative to where the script was started.
args=()
for a in "$@"; do
  case "$a" in
    -* | /*) args+=("$a") ;;
    *) args+=("$here/$a") ;;
  esac
done
mkdir -p "$app"
echo "Pendrix runs in $app (its settings pendrix.ini and its default database are kept there)" >&2
cd "$app"
export GTK_OVERLAY_SCROLLING=0
exec "$program" "${args[@]}"
