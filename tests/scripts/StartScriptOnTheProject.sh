#!/usr/bin/env bash
# The start script on a copy of this checkout, with its real build: the first
# start checks the packages, configures, builds and opens the window; a second
# start with nothing changed goes straight to the window; a changed source or
# picture is built (copied) again first. Run by ctest under its own Xvfb screen:
#   StartScriptOnTheProject.sh <checkout> <screenshot folder>
# The copy is built unoptimised (PENDRIX_BUILD_TYPE=None), as the build type
# plays no part in what the script decides.
set -euo pipefail
root="$(cd "$1" && pwd -P)"
shots="$2"
mkdir -p "$shots"
command -v xwininfo >/dev/null || { echo "xwininfo missing: scripts/install-deps.sh installs it"; exit 1; }
tmp="$(mktemp -d)"
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill -TERM "$program_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
co="$tmp/checkout"
mkdir -p "$co" "$tmp/started" "$tmp/home"
# The checkout's files as they stand (tracked and new ones, not what is ignored).
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
     tar --null -T - -cf -) | tar -C "$co" -xf -
else
  tar -C "$root" --exclude=./build -cf - . | tar -C "$co" -xf -
fi
# The package check notes each call and then runs as it is.
mv "$co/scripts/install-deps.sh" "$co/scripts/install-deps-real.sh"
cat >"$co/scripts/install-deps.sh" <<STUB
#!/usr/bin/env bash
echo checked >>"$tmp/package-checks"
exec bash "$co/scripts/install-deps-real.sh"
STUB
chmod +x "$co/scripts/install-deps.sh"
checks() { [ -f "$tmp/package-checks" ] && wc -l <"$tmp/package-checks" || echo 0; }

failed=0
fail() { echo "FAIL $*"; failed=1; }
# One start: the script in the background until the main window is there,
# then a screenshot and the program ended. What the script said goes to
# $tmp/said.
start() { # screenshot name
  (cd "$tmp/started" && exec env -u PENDRIX_PROGRAM -u PENDRIX_HOME HOME="$tmp/home" \
       XDG_DATA_HOME="$tmp/home/data" XDG_STATE_HOME="$tmp/home/state" XDG_CONFIG_HOME="$tmp/home/config" \
       PENDRIX_BUILD_TYPE=None bash "$co/scripts/run.sh" >/dev/null 2>"$tmp/said") &
  program_pid=$!
  local shown=""
  for _ in $(seq 1 6000); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Pendrix[^"]*": ("pendrix"'; then
      shown=1
      break
    fi
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$shown" ]; then
    sleep 0.5
    import -window root "$shots/start-script-$1.png" >/dev/null 2>&1 || true
  fi
  kill -TERM "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  [ -n "$shown" ] || fail "$1: the window did not open: $(tail -5 "$tmp/said")"
}
said() { grep -q -e "$1" "$tmp/said"; }

start first
[ "$(checks)" -eq 1 ] || fail "first start: the packages were checked $(checks) times"
said "Configuring the build" || fail "first start did not say it configures"
said "Building Pendrix" || fail "first start did not say it builds"
[ -f "$co/build/release/resources/Bitmaps/map.bmp" ] || fail "first start: the pictures are not beside the program"

built="$(date -r "$co/build/release/pendrix" +%s%N 2>/dev/null || echo none)"
start second
[ "$(checks)" -eq 1 ] || fail "second start with nothing changed checked the packages"
if said "Checking the packages" || said "Building" || said "Configuring"; then
  fail "second start with nothing changed: $(cat "$tmp/said")"
fi
said "Pendrix runs in" || fail "second start did not say where Pendrix runs"
[ "$(date -r "$co/build/release/pendrix" +%s%N)" = "$built" ] || fail "second start linked the program again"

# A changed source is built again, without a new configure.
sleep 1
echo "// changed" >>"$co/app/AboutDlg.cpp"
start after-a-changed-source
[ "$(checks)" -eq 2 ] || fail "start after a changed source: the packages were not checked"
said "Building Pendrix" || fail "start after a changed source did not build"
! said "Configuring" || fail "start after a changed source configured again"
[ "$(date -r "$co/build/release/pendrix" +%s%N)" != "$built" ] || fail "the changed source was not built into the program"

# A changed picture arrives beside the program.
printf 'x' >>"$co/resources/Bitmaps/map.bmp"
start after-a-changed-picture
said "Building Pendrix" || fail "start after a changed picture did not build"
cmp -s "$co/resources/Bitmaps/map.bmp" "$co/build/release/resources/Bitmaps/map.bmp" ||
  fail "the changed picture was not copied beside the program"

# A new source file (the sources are globbed) configures and builds again.
echo "// new" >"$co/app/NewlyAdded.cpp"
start after-a-new-source
said "Building Pendrix" || fail "start after a new source did not build"
[ -f "$co/build/release/CMakeFiles/pendrix_gui.dir/app/NewlyAdded.cpp.o" ] || fail "the new source was not built"

start nothing-changed-again
if said "Checking the packages" || said "Building"; then
  fail "start with nothing changed after the builds: $(cat "$tmp/said")"
fi
exit $failed
