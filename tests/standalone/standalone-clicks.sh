#!/bin/sh
# Runs the Standalone build on a private X server, works its window with real X pointer and key
# events (xdotool) and checks each result on a screenshot of the window. Every expected picture
# is the editor as palimora-screenshot paints it in-process for the parameters the clicks should
# have set, so the checks follow the artwork instead of hard-coded colours.
#
# Usage: standalone-clicks.sh STANDALONE_BINARY SCREENSHOT_TOOL IMAGE_DIR [PYTHON [SCALE_SOURCE]]
#   IMAGE_DIR holds the catalogue's PNGs (the refusal picture is looked up there); PYTHON needs
#   numpy and Pillow. SCALE_SOURCE opens the window at 200 %: "desktop" through the desktop's
#   window scaling factor (XSETTINGS), or "user" through the user's window size in the settings
#   file; the clicks then go to the scaled places. Set
#   PALIMORA_KEEP_SCREENSHOTS=DIR to keep the screenshots of a run.
set -eu

if [ $# -lt 3 ]; then
  sed -n '2,13p' "$0" >&2
  exit 2
fi

standalone=$1
tool=$2
image_dir=$3
python=${4:-python3}
scale_source=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=standalone.sh source-path=SCRIPTDIR
. "$here/standalone.sh"

# $state_timeout (standalone.sh) is also how long one expected picture may take to appear.
begin_work standalone

check() {
  "$python" "$here/window_check.py" "$@"
}

reference() {
  name=$1
  shift
  "$tool" --defaults --wrapper standalone --scale "$scale" "$@" "$work/expected-$name.png" ||
    fail "could not paint the $name picture"
}

snap() {
  import -window "$window" "$work/$1.png" 2>>"$work/import.log"
}

# Screenshots until the window shows the expected picture, or fails after the timeout.
# Arguments: STEP EXPECTED [PREVIOUS NAME=X,Y,W,H ...] (see window_check.py match).
wait_for() {
  step=$1
  expected=$2
  shift 2
  if [ $# -gt 0 ]; then
    previous=$1
    shift
    set -- --previous "$work/expected-$previous.png" "$@"
  fi
  deadline=$(($(date +%s) + state_timeout))

  while :; do
    status=0
    if snap "$step"; then
      report=$(check match "$work/$step.png" "$dx" "$dy" "$work/expected-$expected.png" "$@") || status=$?
    else
      report="  no screenshot of the window"
      status=1
    fi
    if [ "$status" -eq 0 ]; then
      echo "ok: $step"
      echo "$report"
      return 0
    fi
    if [ "$status" -eq 2 ] || [ "$(date +%s)" -ge "$deadline" ]; then
      echo "$report"
      fail "$step: the window does not show the expected picture"
    fi
    sleep 0.3
  done
}

# Pointer actions at panel coordinates, where the scaled window shows them.
at() {
  xdotool mousemove --window "$window" $((dx + ($1 * percent + 50) / 100)) $((dy + ($2 * percent + 50) / 100))
}

click() {
  at "$1" "$2"
  xdotool click 1
}

# A scratch home: no saved Standalone settings or user preference come in, and nothing is left.
scratch_home "$work/home"

percent=100
refusal_picture="$image_dir/fuckoff_invalid.png"
case "$scale_source" in
  "") ;;
  desktop) percent=200 ;;
  user)
    percent=200
    # The user's window size as the screen's menu stores it: a properties file (the uncompressed
    # form JUCE reads as well as its compressed one) holding "window_size" = "200".
    mkdir -p "$XDG_CONFIG_HOME/Vexmoor"
    printf 'PROP\001\000\000\000window_size\000200\000' >"$XDG_CONFIG_HOME/Vexmoor/Palimora.vxmsettings"
    ;;
  *) fail "unknown scale source \"$scale_source\"" ;;
esac
# Above 100 % the window draws the twice-as-dense twin of each picture, rendered beside the
# panel-density set (IMAGE_DIR's name with 2x added).
[ "$percent" -eq 100 ] || refusal_picture="${image_dir%/}2x/fuckoff_invalid.png"
scale=$((percent / 100)).$((percent % 100))
if [ "$percent" -ne 100 ]; then
  PALIMORA_XVFB_SCREEN=1600x1400x24
  export PALIMORA_XVFB_SCREEN
fi

start_xvfb || fail "no X server"
if [ "$scale_source" = desktop ]; then
  # A desktop at 200 % as GNOME or Xfce sets it up: the window scaling factor published through
  # XSETTINGS, which JUCE reads for a standalone window once a window manager has published the
  # desktop's work area. The settings daemon stays connected, so the X server keeps the root
  # window's properties from then on (it clears them when its last client leaves).
  printf 'Gdk/WindowScalingFactor 2\n' >"$work/xsettingsd.conf"
  xsettingsd -c "$work/xsettingsd.conf" >"$work/xsettingsd.log" 2>&1 &
  extra_pids=$!
  # It says so once it owns the settings selection of the screen.
  tries=0
  until grep -q "Created window" "$work/xsettingsd.log"; do
    [ "$tries" -lt 100 ] || fail "xsettingsd did not start: $(cat "$work/xsettingsd.log")"
    tries=$((tries + 1))
    sleep 0.1
  done
  xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1600, 1400"
fi

reference start
reference alternating --set "trigger type=1"
reference level --set "trigger type=1" --set mode=2
reference final --set "trigger type=1" --set mode=2 --set "time range=2" --set "Time Align=1"
reference millisecond --set "trigger type=1" --set mode=0 --set "time range=2" --set "Time Align=1"
reference latched --set "trigger type=1" --set mode=2 --set "time range=2" --set "Time Align=1" --set Stuck=1

start_standalone
wait_for_window "opening"

# The editor sits below the Standalone's own bars; find it by its picture, not by a fixed offset.
offset=""
deadline=$(($(date +%s) + state_timeout))
until snap located && offset=$(check locate "$work/located.png" "$work/expected-start.png"); do
  [ "$(date +%s)" -lt "$deadline" ] || { echo "$offset"; fail "no editor found in the window"; }
  sleep 0.3
done
dx=${offset% *}
dy=${offset#* }
echo "editor found at $dx,$dy inside the window"

# Fresh parameters: Beat mode, trigger All, Max Size Medium (hidden under the cover), Time Align off.
wait_for opened start

# In Beat mode the cover lies over the Max Size keys and takes their clicks: the click on Large
# must change nothing, which shows once Level mode lifts the cover.
click 526 460
click 485 185
wait_for alternating-clicked alternating start \
  "All plate=429,53,113,88" "Alternating plate=430,142,111,86"

# Outside Level mode the trigger-level knob refuses: its refusal picture shows while the button is
# held, and goes again on release without the knob having moved.
at 344 361
xdotool mousedown 1
deadline=$(($(date +%s) + state_timeout))
until snap refusal-held && check shows "$work/refusal-held.png" "$dx" "$dy" "$refusal_picture" \
  $(((311 * percent + 50) / 100)) $(((321 * percent + 50) / 100)); do
  [ "$(date +%s)" -lt "$deadline" ] || { xdotool mouseup 1; fail "no refusal picture while the knob is held"; }
  sleep 0.3
done
echo "ok: refusal picture while held"
xdotool mouseup 1
wait_for refusal-released alternating

click 348 271
wait_for level-clicked level alternating \
  "Beat plate=294,141,110,84" "Level plate=292,228,112,86" "trigger-level knob=319,336,50,50" \
  "trigger light=370,317,35,68" "size knob=355,379,123,122" "Max Size keys=498,393,58,90"

click 526 460
click 487 352
wait_for large-and-align-clicked final level \
  "Medium key=516,430,20,20" "Large key=516,450,20,20" "Time Align switch=443,336,88,32"

# Stuck is momentary, but a release with Shift held latches it on; the next plain click frees it.
at 528 514
xdotool mousedown 1
xdotool keydown shift
xdotool mouseup 1
xdotool keyup shift
wait_for stuck-latched latched final "Stuck button=508,485,40,58"

click 528 514
wait_for stuck-released final latched "Stuck button=508,485,40,58"

# From Level back to Millisecond the Size knob stays in place and must change its face.
click 349 97
wait_for millisecond-clicked millisecond final \
  "Level plate=292,228,112,86" "Millisecond plate=295,56,108,82" "size knob=355,379,123,122" \
  "trigger-level knob=319,336,50,50" "trigger light=370,317,35,68"

echo "PASS: the Standalone window follows real clicks"
