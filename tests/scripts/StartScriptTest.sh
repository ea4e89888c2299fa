#!/usr/bin/env bash
# The start script's choice of the application folder, with a stand-in
# program that tells where it was started and what it was given.
set -euo pipefail
root="$(cd "$1" && pwd -P)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/program" <<'STUB'
#!/usr/bin/env bash
echo "$(pwd -P) $*"
STUB
chmod +x "$tmp/program"
mkdir -p "$tmp/sketches" "$tmp/data"
failed=0
check() { # name, folder to start in, expected output, [arguments...]
  local name="$1" from="$2" expected="$3"
  shift 3
  local out
  out="$(cd "$from" && env -u PENDRIX_HOME XDG_DATA_HOME="$tmp/data" PENDRIX_PROGRAM="$tmp/program" \
         bash "$root/scripts/run.sh" "$@" 2>"$tmp/said")"
  if [ "$out" != "$expected" ]; then
    echo "FAIL $name: started as '$out', expected '$expected'"
    failed=1
  fi
  local folder="${expected%% *}"
  if ! grep -qF "Pendrix runs in $folder" "$tmp/said"; then
    echo "FAIL $name: the script did not say where: $(cat "$tmp/said")"
    failed=1
  fi
}
check "from the checkout: the user's data folder" "$root" "$tmp/data/pendrix "
check "from a folder of the checkout" "$root/database" "$tmp/data/pendrix "
check "from elsewhere: that folder" "$tmp/sketches" "$tmp/sketches "
check "a sketch named relative to the start" "$tmp/sketches" "$tmp/sketches $tmp/sketches/harbour.dmp" harbour.dmp
check "an absolute sketch path and an option" "$root" "$tmp/data/pendrix /x/a.dmp -v" /x/a.dmp -v
out="$(cd "$root" && PENDRIX_HOME="$tmp/home" PENDRIX_PROGRAM="$tmp/program" bash "$root/scripts/run.sh" 2>/dev/null)"
if [ "$out" != "$tmp/home " ]; then
  echo "FAIL PENDRIX_HOME: started as '$out'"
  failed=1
fi
[ -d "$tmp/home" ] || { echo "FAIL PENDRIX_HOME: the folder was not made"; failed=1; }
# Nothing was written into the checkout.
for f in pendrix.ini database/db00000.dmp; do
  [ ! -e "$root/$f" ] || { echo "FAIL: $root/$f exists"; failed=1; }
done
exit $failed
