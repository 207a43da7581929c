#!/bin/sh
# Both ways the Standalone's window has into its audio settings open ours ("Audio Settings",
# without a MIDI input list; tests/plugin/StandaloneAudioSettingsTest.cpp checks its content), never
# the framework's ("Audio/MIDI Settings"): the options button's first menu item, and the Settings
# button of the bar saying that the input is muted. Each runs in a Standalone of its own on a
# private X server, which is then quit as on Ctrl+C with the dialog still open and must end with
# status 0. Set PALIMORA_KEEP_SCREENSHOTS=DIR to keep the screenshot of a failure.
#
# Usage: standalone-audio-settings.sh STANDALONE_BINARY
set -eu

if [ $# -ne 1 ]; then
  sed -n '2,9p' "$0" >&2
  exit 2
fi

standalone=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=standalone.sh source-path=SCRIPTDIR
. "$here/standalone.sh"

begin_work audio-settings

# A scratch home: fresh settings, so the input starts muted and the bar shows.
scratch_home "$work/home"

start_xvfb || fail "no X server"

# Waits for our dialog and checks the framework's is not there; a failure keeps a screenshot.
expect_our_dialog() {
  dialog=$(timeout "$state_timeout" xdotool search --sync --onlyvisible --name '^Audio Settings$' | head -n 1) || true
  if [ -z "$dialog" ] || xdotool search --name '^Audio/MIDI Settings$' >/dev/null 2>&1; then
    import -window root "$work/$2-failure.png" 2>/dev/null || true
    [ -n "$dialog" ] || fail "$1: no \"Audio Settings\" dialog"
    fail "$1: the framework's \"Audio/MIDI Settings\" dialog opened"
  fi
  echo "ok: $1 opens \"Audio Settings\""
}

# With the dialog open: the window takes it down before the audio devices it refers to.
quit_with_dialog() {
  quit_standalone "$1"
  echo "ok: $1: quit with the dialog open, status 0"
}

# The options button sits at the left of the title bar (8, 6, 60 wide). Its menu is a window of its
# own, named "menu", whose first item spans the top 20 or so pixels. The menu reads the button's
# state by polling, and only from a quarter of a second after it opened: the button is held long
# enough to be seen, and pressed again while the menu stays open.
start_standalone
wait_for_window "the options menu"
xdotool mousemove "$((X + 30))" "$((Y + 12))" click 1
menu=$(timeout "$state_timeout" xdotool search --sync --onlyvisible --name '^menu$' | head -n 1) || true
[ -n "$menu" ] || fail "the options button opened no menu"
eval "$(xdotool getwindowgeometry --shell "$menu")"
xdotool mousemove "$((X + WIDTH / 2))" "$((Y + 12))"
deadline=$(($(date +%s) + state_timeout))
while xdotool search --onlyvisible --name '^menu$' >/dev/null 2>&1 && [ "$(date +%s)" -lt "$deadline" ]; do
  xdotool mousedown 1 sleep 0.5 mouseup 1 sleep 0.5
done
expect_our_dialog "the options menu's Audio Settings" menu
quit_with_dialog "the options menu"

# The bar below the title bar (26 high) is 30 high; its Settings button is its rightmost 70 pixels
# inside a 5-pixel margin.
start_standalone
wait_for_window "the muted-input bar"
xdotool mousemove "$((X + WIDTH - 40))" "$((Y + 26 + 15))" click 1
expect_our_dialog "the muted-input bar's Settings button" bar
quit_with_dialog "the muted-input bar"

echo "PASS: the Standalone's audio settings are ours, from either way in"
