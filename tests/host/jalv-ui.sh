#!/bin/sh
# Opens the LV2 build in jalv.gtk3 against a dummy JACK server on a private X server, and keeps a
# screenshot of its window in OUTPUT_DIR; jalv must run on without complaint.
# - generic: jalv's generic window (-g: drawn from the bundle's description, not the plug-in's own
#   editor) must come up with the controls in it. What jalv draws each control as (a switch for
#   atom:Bool, whole-number steps for atom:Int) comes from the description, so the command given
#   last checks that through lilv: the switches, choices, units, class, description and presets.
# - own: the plug-in's own window, whose screen must animate while jalv serves it (its ticks come
#   through the host's idle calls).
# Usage: jalv-ui.sh generic LV2_BUNDLE_DIR URI OUTPUT_DIR DESCRIPTION_CHECK [ARGUMENT...]
#        jalv-ui.sh own LV2_BUNDLE_DIR URI OUTPUT_DIR
set -eu
here=$(dirname "$0")
kind=$1
bundle_parent=$(dirname "$(realpath "$2")")
uri=$3
out=$4
shift 4
work=$(mktemp -d)
picture="$out/jalv-$kind-ui.png"
# shellcheck source=../support/xvfb.sh
. "$here/../support/xvfb.sh"
export JACK_DEFAULT_SERVER="palimora-ui-test-$$"
jack_pid=""
jalv_pid=""
cleanup() {
  [ -n "$jalv_pid" ] && kill "$jalv_pid" 2>/dev/null || true
  [ -n "$jack_pid" ] && kill "$jack_pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$out"
rm -f "$picture"
PALIMORA_XVFB_SCREEN=1280x1024x24 start_xvfb

jackd --no-realtime -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
jack_pid=$!
sleep 2

# The plug-in's user settings in a scratch home: their defaults, the screen animating.
generic=""
[ "$kind" = generic ] && generic=-g
HOME="$work" XDG_CONFIG_HOME="$work/.config" LV2_PATH="$bundle_parent" jalv.gtk3 $generic "$uri" < /dev/null \
  > "$work/jalv.log" 2>&1 &
jalv_pid=$!

window=""
tries=0
while [ -z "$window" ] && [ "$tries" -lt 200 ]; do
  kill -0 "$jalv_pid" 2>/dev/null || break
  window=$(xdotool search --onlyvisible --name '^Palimora' 2>/dev/null | head -n 1 || true)
  tries=$((tries + 1))
  sleep 0.1
done
if [ -z "$window" ]; then
  cat "$work/jalv.log"
  echo "jalv's $kind window never showed"; exit 1
fi

# Time to lay the controls out and draw them.
sleep 2
import -window "$window" "$picture"
geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry"
echo "screenshot: $picture"
if [ "$kind" = own ]; then
  # The screen's column of the window (below jalv's menu bar), a second apart.
  sleep 1
  import -window "$window" "$work/later.png"
  changed=$(compare -metric AE -crop 216x400+29+60 "$picture" "$work/later.png" null: 2>&1 || true)
  echo "screen pixels changed in a second: $changed"
  [ "${changed%%[!0-9]*}" -gt 1000 ] 2>/dev/null || { echo "the screen did not move while jalv served the window"; exit 1; }
fi
cat "$work/jalv.log"

kill -0 "$jalv_pid" 2>/dev/null || { echo "jalv did not keep running"; exit 1; }
if grep -qiE "error|warning|critical|unknown|segmentation|abort" "$work/jalv.log"; then
  echo "jalv complained"; exit 1
fi
[ "$kind" = own ] && { echo "jalv own window ok"; exit 0; }
# Nine controls fill more than a bare window with a menu bar.
height=$(echo "$geometry" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
[ "${height:-0}" -gt 200 ] || { echo "jalv's window is too small to hold the controls"; exit 1; }
echo "jalv generic window ok"
"$@"
