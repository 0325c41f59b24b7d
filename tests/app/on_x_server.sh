#!/usr/bin/env bash
# Runs a test program on an X server of its own (Xvfb), with the icewm window manager when it is
# installed, so that what reaches the screen (pointer images, key presses, the window frame) can
# be read back without a display on the machine.
set -euo pipefail

if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed (scripts/install-deps.sh brings it)." >&2
    exit 1
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts connections.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

if command -v icewm >/dev/null; then
    HOME="$work" icewm >"$work/icewm.log" 2>&1 &
    pids+=($!)
    # The manager is ready when it has announced itself on the root window.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    export FOLIOSET_WINDOW_MANAGER=icewm
fi

QT_QPA_PLATFORM=xcb "$@"
