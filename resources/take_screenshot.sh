#!/usr/bin/env bash
# Takes docs/screenshot.png: the real window under a virtual X display, with a window manager
# that draws a classic frame (icewm, when installed), cropped to the window and its frame.
# Usage: resources/take_screenshot.sh [path/to/folioset]
set -euo pipefail
cd "$(dirname "$0")/.."
exe=$(realpath "${1:-build/dev/bin/folioset}")
out=$(realpath docs)/screenshot.png

if [ -z "${FOLIOSET_SCREENSHOT_INNER:-}" ]; then
    exec env FOLIOSET_SCREENSHOT_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$exe"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
if command -v icewm >/dev/null; then
    mkdir -p "$home/.icewm"
    echo 'Theme="win95/default.theme"' >"$home/.icewm/theme"
    printf 'ShowTaskBar=0\nShowMenuButtonIcon=0\n' >"$home/.icewm/preferences"
    HOME="$home" icewm >/dev/null 2>&1 &
    sleep 2
fi
"$exe" &
app=$!
sleep 3
read -r x y w h < <(xwininfo -name Folioset |
    awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print x, y, w, h}')
read -r l r t b < <(xprop -name Folioset _NET_FRAME_EXTENTS 2>/dev/null | tr -d ',' |
    awk '/=/{print $3, $4, $5, $6; found=1} END{if (!found) print 0, 0, 0, 0}')
import -window root -crop "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))" +repage "$out"
kill "$app"
echo "wrote $out"
