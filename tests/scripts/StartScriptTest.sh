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
# A start with nothing changed since the last build: a checkout of its own with
# the start script, a package check that notes each call and a stand-in
# program built by CMake. Only the first start and the one after a change
# check the packages and build; the second start goes straight to the program.
co="$tmp/checkout"
mkdir -p "$co/scripts" "$tmp/started"
cp "$root/scripts/run.sh" "$co/scripts/run.sh"
cat >"$co/scripts/install-deps.sh" <<STUB
#!/usr/bin/env bash
echo checked >>"$tmp/package-checks"
STUB
chmod +x "$co/scripts/install-deps.sh"
cat >"$co/CMakeLists.txt" <<'CML'
cmake_minimum_required(VERSION 3.16)
project(standin CXX)
add_executable(pendrix main.cpp)
CML
cat >"$co/main.cpp" <<'SRC'
#include <cstdio>
#include <unistd.h>
int main(int argc, char** argv) {
    char here[4096];
    std::printf("%s", getcwd(here, sizeof here) ? here : "?");
    for (int i = 1; i < argc; ++i) std::printf(" %s", argv[i]);
    std::printf("\n");
}
SRC
start() { # the start's output; what it said goes to $tmp/said
  (cd "$tmp/started" && env -u PENDRIX_PROGRAM -u PENDRIX_HOME bash "$co/scripts/run.sh" a.dmp 2>"$tmp/said")
}
checks() { [ -f "$tmp/package-checks" ] && wc -l <"$tmp/package-checks" || echo 0; }
expected="$(cd "$tmp/started" && pwd -P) $(cd "$tmp/started" && pwd -P)/a.dmp"
out="$(start)"
[ "$out" = "$expected" ] || { echo "FAIL first start: '$out', expected '$expected'"; failed=1; }
[ "$(checks)" -eq 1 ] || { echo "FAIL first start: the packages were checked $(checks) times"; failed=1; }
grep -q "Configuring the build" "$tmp/said" || { echo "FAIL first start did not say it configures"; failed=1; }
grep -q "Building Pendrix" "$tmp/said" || { echo "FAIL first start did not say it builds"; failed=1; }
begin=$(date +%s%N)
out="$(start)"
end=$(date +%s%N)
[ "$out" = "$expected" ] || { echo "FAIL second start: '$out', expected '$expected'"; failed=1; }
[ "$(checks)" -eq 1 ] || { echo "FAIL second start checked the packages again"; failed=1; }
if grep -q -e "Configuring" -e "Building" "$tmp/said"; then
  echo "FAIL second start with nothing changed configured or built: $(cat "$tmp/said")"; failed=1
fi
echo "second start with nothing changed: $(( (end - begin) / 1000000 )) ms"
# A changed source is built again, after the package check, without a new configure.
sleep 1
echo "// changed" >>"$co/main.cpp"
out="$(start)"
[ "$out" = "$expected" ] || { echo "FAIL start after a change: '$out'"; failed=1; }
[ "$(checks)" -eq 2 ] || { echo "FAIL start after a change: the packages were not checked"; failed=1; }
grep -q "Building Pendrix" "$tmp/said" || { echo "FAIL start after a change did not build"; failed=1; }
! grep -q "Configuring" "$tmp/said" || { echo "FAIL start after a change configured again"; failed=1; }
# A build folder configured for another checkout is configured again.
sed -i "s|^CMAKE_HOME_DIRECTORY:INTERNAL=.*|CMAKE_HOME_DIRECTORY:INTERNAL=/elsewhere|" "$co/build/release/CMakeCache.txt"
start >/dev/null || true
grep -q "Configuring" "$tmp/said" || { echo "FAIL a build folder of another checkout was not configured again"; failed=1; }

# Nothing was written into the checkout.
for f in pendrix.ini database/db00000.dmp; do
  [ ! -e "$root/$f" ] || { echo "FAIL: $root/$f exists"; failed=1; }
done
exit $failed
