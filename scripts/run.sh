#!/usr/bin/env bash
# Installs what is missing, builds Pendrix (optimised) and starts it in its
# application folder, where it keeps pendrix.ini and, unless told otherwise,
# the database it stores sketches in. That folder is the one the script is
# started from, except inside this checkout, whose files are no place for
# them: there it is ${XDG_DATA_HOME:-~/.local/share}/pendrix. PENDRIX_HOME
# names another. The folder is made when missing and named at the start.
# A start with nothing changed since the last build goes straight to the
# program: the packages are checked and the build configured only when
# something is to be built.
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
# PENDRIX_BUILD_TYPE configures a new build folder for another CMake build type
# than Release (the tests build a copy of the checkout unoptimised).
program="${PENDRIX_PROGRAM:-}"
if [ -z "$program" ]; then
  build="$root/build/release"
  program="$build/pendrix"
  # A build folder made by a configure of this checkout; ninja configures
  # again by itself when a CMake file has changed since.
  configured() {
    [ -f "$build/build.ninja" ] && [ -f "$build/CMakeCache.txt" ] &&
      grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt"
  }
  # Nothing to build: the program is there, the build files are newer than
  # what they were made from, and ninja finds the program up to date. The
  # sources are globbed, so a dry run of ninja itself always plans to check
  # the globs and configure again; the globs are checked here instead, and
  # ninja is asked about the program through a file that includes the build
  # file without being its output.
  up_to_date() {
    configured && [ -x "$program" ] && command -v ninja >/dev/null || return 1
    if [ -f "$build/CMakeFiles/VerifyGlobs.cmake" ]; then
      # Marks the build files out of date when a globbed file came or went.
      cmake -P "$build/CMakeFiles/VerifyGlobs.cmake" >/dev/null 2>&1 || return 1
    fi
    local inputs input
    inputs="$(ninja -C "$build" -t query build.ninja 2>/dev/null)" || return 1
    while read -r input; do
      case "$input" in /*) ;; *) input="$build/$input" ;; esac
      [ -e "$input" ] && [ ! "$input" -nt "$build/build.ninja" ] || return 1
    done < <(printf '%s\n' "$inputs" | awk '/^  outputs:/ { exit } /^    / { print $NF }')
    local plan status wrapper
    wrapper="$(mktemp)"
    echo "include build.ninja" >"$wrapper"
    status=0
    plan="$(ninja -C "$build" -f "$wrapper" -n pendrix 2>/dev/null)" || status=$?
    rm -f "$wrapper"
    [ "$status" -eq 0 ] || return 1
    case "$plan" in *"no work to do"*) return 0 ;; *) return 1 ;; esac
  }
  if ! up_to_date; then
    echo "Checking the packages Pendrix needs ..." >&2
    "$root/scripts/install-deps.sh"
    if ! configured; then
      echo "Configuring the build in $build ..." >&2
      cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${PENDRIX_BUILD_TYPE:-Release}" \
            -DPENDRIX_TESTS=OFF -DPENDRIX_BENCH=OFF >/dev/null
    fi
    echo "Building Pendrix ..." >&2
    cmake --build "$build" --target pendrix >&2
  fi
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
