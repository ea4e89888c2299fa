#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own (1280 x 1024, 24 bits) and
# answers its exit status. The server picks a free display number itself
# and says which, so that runs started at the same moment (ctest -j) never
# pick the same one, as they can when the number is chosen before the
# server starts (xvfb-run -a).
#   OnVirtualScreen.sh <command> [arguments...]
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb missing: scripts/install-deps.sh installs it" >&2
    exit 1
fi
work="$(mktemp -d)"
server=""
finish() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/server.log" 2>&1 &
server=$!
display=""
for _ in $(seq 1 600); do
    # The number is written whole with its line end once the server listens.
    if [ "$(tail -c 1 "$work/display" | od -An -c | tr -d ' ')" = '\n' ]; then
        display="$(head -n 1 "$work/display")"
        break
    fi
    if ! kill -0 "$server" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if [ -z "$display" ]; then
    echo "the virtual screen did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
export DISPLAY=":$display"
unset XAUTHORITY
status=0
"$@" || status=$?
exit "$status"
