#!/usr/bin/env bash
# The boxes the program shows as it starts (the question about sketches kept
# at the last end, the complaint about a file named on the command line that
# cannot be opened) stand over the middle of the main window, as every other
# box does, also under a window manager, which maps the main window a moment
# after the program has shown it. Run by ctest under its own Xvfb screen:
#   StartBoxesUnderAWindowManager.sh <pendrix binary> <fixture .dmp> <screenshot folder>
set -euo pipefail
binary="$(realpath "$1")"
fixture="$(realpath "$2")"
shots="$3"
if ! command -v openbox >/dev/null || ! command -v xwininfo >/dev/null; then
    echo "openbox or xwininfo missing: scripts/install-deps.sh installs them"
    exit 1
fi
mkdir -p "$shots"
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 1
failed=0
screen_w=$(xwininfo -root | awk '/Width:/ {print $2}')
screen_h=$(xwininfo -root | awk '/Height:/ {print $2}')

# case name, then the program's arguments
check() {
    local name="$1"
    shift
    local folder
    folder="$(mktemp -d)"
    if [ "$name" = kept-sketch-question ]; then
        mkdir -p "$folder/Recovery"
        cp "$fixture" "$folder/Recovery/Sketch9.dmp"
    fi
    # Its recent-file profile goes into the folder too, not the user's.
    (cd "$folder" && HOME="$folder" ASAN_OPTIONS=detect_leaks=0 exec "$binary" "$@" >/dev/null 2>&1) &
    local program=$!
    # The box: the program's window that is smaller than the screen, once
    # it is there (a program built with the sanitizers starts slowly).
    local box=""
    find_box() {
        xwininfo -root -tree | awk -v w="$screen_w" '/"Pendrix": \("pendrix"/ {
                  split($0, a, /  +/); geometry = a[3]; where = a[4]
                  split(geometry, g, /[x+]/); split(where, p, /\+/)
                  if (g[1] + 0 < w / 2 && g[1] + 0 > 50) print g[1], g[2], p[2], p[3] }' | head -1
    }
    for _ in $(seq 1 600); do
        box=$(find_box)
        [ -n "$box" ] && break
        sleep 0.1
    done
    # Where it stands once the window manager has placed it: the place of
    # its first moment can be the one before, on a busy machine.
    sleep 0.5
    local settled
    settled=$(find_box)
    [ -n "$settled" ] && box=$settled
    import -window root "$shots/start-box-under-window-manager-$name.png" >/dev/null 2>&1 || true
    kill -TERM $program 2>/dev/null || true
    wait $program 2>/dev/null || true
    rm -rf "$folder"
    if [ -z "$box" ]; then
        echo "$name: no box was shown"
        failed=1
        return
    fi
    read -r w h x y <<<"$box"
    local mx=$((x + w / 2)) my=$((y + h / 2))
    local dx=$((mx - screen_w / 2)) dy=$((my - screen_h / 2))
    echo "$name: box ${w}x${h} at $x,$y, its middle $dx,$dy from the screen's (the main window fills the screen)"
    if [ ${dx#-} -gt 60 ] || [ ${dy#-} -gt 60 ]; then
        echo "$name: the box does not stand over the middle of the main window"
        failed=1
    fi
}

check kept-sketch-question
check missing-start-file /nonexistent/sketch.dmp
exit $failed
