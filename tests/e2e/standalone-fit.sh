#!/bin/sh
# Opens the Standalone build with the user's window size stored at 200 % on a private X server whose
# screen is too small for that window, and checks that its top-level window, title bar included,
# lies inside the screen at the size the screen allows (the editor cut down to the largest scale
# that fits, with the Standalone's own bars around it).
#
# Usage: standalone-fit.sh STANDALONE_BINARY WIDTHxHEIGHT EXPECTED_WIDTHxEXPECTED_HEIGHT
#   Set PALIMORA_KEEP_SCREENSHOTS=DIR to keep a screenshot of the screen.
set -eu

if [ $# -ne 3 ]; then
  sed -n '2,10p' "$0" >&2
  exit 2
fi

standalone=$1
screen=$2
expected=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xvfb.sh source-path=SCRIPTDIR
. "$here/xvfb.sh"

timeout_seconds=${PALIMORA_STATE_TIMEOUT:-30}
work=$(mktemp -d "${TMPDIR:-/tmp}/palimora-standalone-fit.XXXXXX")
app_pid=""
failed=0

finish() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  stop_xvfb
  if [ -n "${PALIMORA_KEEP_SCREENSHOTS:-}" ]; then
    mkdir -p "$PALIMORA_KEEP_SCREENSHOTS"
    cp "$work"/*.png "$PALIMORA_KEEP_SCREENSHOTS"/ 2>/dev/null || true
  fi
  if [ "$failed" -ne 0 ] && [ -f "$work/app.log" ]; then
    echo "--- Standalone output ---"
    cat "$work/app.log"
  fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

fail() {
  failed=1
  echo "FAIL: $*"
  exit 1
}

# A scratch home holding only the user's window size, as the screen's menu stores it (the plain
# properties form the framework reads besides its compressed one): "window_size" = "200".
HOME="$work/home"
XDG_CONFIG_HOME="$HOME/.config"
export HOME XDG_CONFIG_HOME
mkdir -p "$XDG_CONFIG_HOME/Vexmoor"
printf 'PROP\001\000\000\000window_size\000200\000' >"$XDG_CONFIG_HOME/Vexmoor/Palimora.vxmsettings"

PALIMORA_XVFB_SCREEN="${screen}x24"
export PALIMORA_XVFB_SCREEN
start_xvfb || fail "no X server"
screen_width=${screen%x*}
screen_height=${screen#*x}

"$standalone" >"$work/app.log" 2>&1 &
app_pid=$!

window=$(timeout "$timeout_seconds" xdotool search --sync --onlyvisible --name '^Palimora$' | head -n 1) || true
[ -n "$window" ] || fail "the Standalone window never appeared"

# The top-level window as the X server has it, frame and all: "X Y WIDTH HEIGHT" of the outermost
# window below the root that holds it (the window itself while no window manager frames it).
geometry() {
  xwininfo -id "$window" | awk '
    /Absolute upper-left X/ { x = $NF }
    /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}

# The window takes its final place and size right after it is shown; wait until it holds still at
# the expected size.
deadline=$(($(date +%s) + timeout_seconds))
last=""
while :; do
  now=$(geometry)
  # shellcheck disable=SC2086 # four numbers, split into the positional parameters
  set -- $now
  if [ "$now" = "$last" ] && [ "${3}x${4}" = "$expected" ]; then
    break
  fi
  if [ "$(date +%s)" -ge "$deadline" ]; then
    fail "the window is ${3}x${4} at $1,$2, not $expected"
  fi
  last=$now
  sleep 0.3
done
x=$1 y=$2 width=$3 height=$4
echo "window ${width}x${height} at $x,$y on a ${screen_width}x${screen_height} screen"
if [ -n "${PALIMORA_KEEP_SCREENSHOTS:-}" ]; then
  sleep "${PALIMORA_SCREENSHOT_DELAY:-10}" # painted by then, on a busy machine too
  import -window "$window" "$work/window-on-$screen.png" 2>/dev/null || true
fi

if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + width)) -gt "$screen_width" ] ||
  [ $((y + height)) -gt "$screen_height" ]; then
  fail "the window leaves the screen"
fi

echo "PASS: the Standalone window at 200 % lies on the ${screen_width}x${screen_height} screen"
