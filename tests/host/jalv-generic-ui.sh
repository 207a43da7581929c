#!/bin/sh
# Opens the LV2 build in jalv.gtk3's generic window (-g: drawn from the bundle's description, not
# the plug-in's own editor) against a dummy JACK server on a private X server, and keeps a
# screenshot of it in OUTPUT_DIR. The window must come up with the controls in it and jalv must
# run on without complaint. What jalv draws each control as (a switch for atom:Bool, whole-number
# steps for atom:Int) comes from the description, so the command given last checks that through
# lilv: the switches, choices, units, class, description and presets.
# Usage: jalv-generic-ui.sh LV2_BUNDLE_DIR URI OUTPUT_DIR DESCRIPTION_CHECK [ARGUMENT...]
set -eu
here=$(dirname "$0")
bundle_parent=$(dirname "$(realpath "$1")")
uri=$2
out=$3
shift 3
work=$(mktemp -d)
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
rm -f "$out/jalv-generic-ui.png"
PALIMORA_XVFB_SCREEN=1280x1024x24 start_xvfb

jackd --no-realtime -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
jack_pid=$!
sleep 2

LV2_PATH="$bundle_parent" jalv.gtk3 -g "$uri" < /dev/null > "$work/jalv.log" 2>&1 &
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
  echo "jalv's generic window never showed"; exit 1
fi

# Time to lay the controls out and draw them.
sleep 2
import -window "$window" "$out/jalv-generic-ui.png"
geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry"
echo "screenshot: $out/jalv-generic-ui.png"
cat "$work/jalv.log"

kill -0 "$jalv_pid" 2>/dev/null || { echo "jalv did not keep running"; exit 1; }
if grep -qiE "error|warning|critical|unknown|segmentation|abort" "$work/jalv.log"; then
  echo "jalv complained"; exit 1
fi
# Nine controls fill more than a bare window with a menu bar.
height=$(echo "$geometry" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
[ "${height:-0}" -gt 200 ] || { echo "jalv's window is too small to hold the controls"; exit 1; }
echo "jalv generic window ok"
"$@"
