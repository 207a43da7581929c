#!/bin/sh
# Opens the Standalone build with the user's window size stored at 200 % on an X server whose screen
# is too small for that window, and checks that its top-level window, title bar included, lies
# inside the screen at the size the screen allows (the editor cut down to the largest scale that
# fits, with the Standalone's own bars around it). Run it under with-xvfb.sh, which gives the
# private X server (PALIMORA_XVFB_SCREEN sets its screen).
#
# Usage: standalone-fit.sh STANDALONE_BINARY EXPECTED_WIDTHxEXPECTED_HEIGHT
#   Set PALIMORA_KEEP_SCREENSHOTS=DIR to keep a screenshot of the window.
set -eu

if [ $# -ne 2 ] || [ -z "${DISPLAY:-}" ]; then
  sed -n '2,9p' "$0" >&2
  exit 2
fi

standalone=$1
expected=$2
timeout_seconds=${PALIMORA_STATE_TIMEOUT:-30}
work=$(mktemp -d "${TMPDIR:-/tmp}/palimora-standalone-fit.XXXXXX")
app_pid=""

cleanup() {
  [ -z "$app_pid" ] || { kill "$app_pid" 2>/dev/null || true; }
  if [ -n "${PALIMORA_KEEP_SCREENSHOTS:-}" ]; then
    mkdir -p "$PALIMORA_KEEP_SCREENSHOTS"
    cp "$work"/*.png "$PALIMORA_KEEP_SCREENSHOTS"/ 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A scratch home holding only the user's window size, as the screen's menu stores it (the plain
# properties form the framework reads besides its compressed one): "window_size" = "200".
HOME="$work/home"
XDG_CONFIG_HOME="$HOME/.config"
export HOME XDG_CONFIG_HOME
mkdir -p "$XDG_CONFIG_HOME/Vexmoor"
printf 'PROP\001\000\000\000window_size\000200\000' >"$XDG_CONFIG_HOME/Vexmoor/Palimora.vxmsettings"

# The screen, as the X server reports it: "WIDTH HEIGHT".
read -r screen_width screen_height <<EOF
$(xwininfo -root | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w, h }')
EOF

"$standalone" >"$work/app.log" 2>&1 &
app_pid=$!

window=$(timeout "$timeout_seconds" xdotool search --sync --onlyvisible --name '^Palimora$' | head -n 1) || true
[ -n "$window" ] || { cat "$work/app.log"; echo "FAIL: the Standalone window never appeared"; exit 1; }

# The top-level window as the X server has it: "X Y WIDTH HEIGHT" (the window and its title bar
# are one X window while no window manager frames it).
geometry() {
  xwininfo -id "$window" | awk '
    /Absolute upper-left X/ { x = $NF }
    /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}

# The window takes its final place and size right after it is shown: wait until it holds still at
# the expected size.
deadline=$(($(date +%s) + timeout_seconds))
last=""
while :; do
  now=$(geometry)
  read -r x y width height <<EOF
$now
EOF
  [ "$now" != "$last" ] || [ "${width}x${height}" != "$expected" ] || break
  if [ "$(date +%s)" -ge "$deadline" ]; then
    echo "FAIL: the window is ${width}x${height} at $x,$y, not $expected"
    exit 1
  fi
  last=$now
  sleep 0.3
done
echo "window ${width}x${height} at $x,$y on a ${screen_width}x${screen_height} screen"

if [ -n "${PALIMORA_KEEP_SCREENSHOTS:-}" ]; then
  sleep "${PALIMORA_SCREENSHOT_DELAY:-10}" # painted by then, on a busy machine too
  import -window "$window" "$work/window-on-${screen_width}x${screen_height}.png" 2>/dev/null || true
fi

if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + width)) -gt "$screen_width" ] ||
  [ $((y + height)) -gt "$screen_height" ]; then
  echo "FAIL: the window leaves the screen"
  exit 1
fi

echo "PASS: the Standalone window at 200 % lies on the ${screen_width}x${screen_height} screen"
