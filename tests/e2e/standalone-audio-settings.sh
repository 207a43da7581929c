#!/bin/sh
# Both ways the Standalone's window has into its audio settings open ours ("Audio Settings",
# without a MIDI input list; tests/plugin/StandaloneAudioSettingsTest.cpp checks its content), never
# the framework's ("Audio/MIDI Settings"): the options button's first menu item, and the Settings
# button of the bar saying that the input is muted. Each runs in a Standalone of its own on a
# private X server, which is then quit as on Ctrl+C with the dialog still open and must end with
# status 0. Set PALIMORA_KEEP_SCREENSHOTS=DIR to keep a screenshot of a failure.
#
# Usage: standalone-audio-settings.sh STANDALONE_BINARY
set -eu

if [ $# -ne 1 ]; then
  sed -n '2,9p' "$0" >&2
  exit 2
fi

standalone=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xvfb.sh source-path=SCRIPTDIR
. "$here/xvfb.sh"

timeout_seconds=${PALIMORA_STATE_TIMEOUT:-30}
work=$(mktemp -d "${TMPDIR:-/tmp}/palimora-audio-settings.XXXXXX")
app_pid=""
failed=0

finish() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  stop_xvfb
  if [ "$failed" -ne 0 ]; then
    if [ -n "${PALIMORA_KEEP_SCREENSHOTS:-}" ]; then
      mkdir -p "$PALIMORA_KEEP_SCREENSHOTS"
      cp "$work/failure.png" "$PALIMORA_KEEP_SCREENSHOTS"/ 2>/dev/null || true
    fi
    if [ -f "$work/app.log" ]; then
      echo "--- Standalone output"
      cat "$work/app.log"
    fi
  fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

fail() {
  failed=1
  echo "FAIL: $*"
  import -window root "$work/failure.png" 2>/dev/null || true
  exit 1
}

# A scratch home: fresh settings, so the input starts muted and the bar shows.
HOME="$work/home"
XDG_CONFIG_HOME="$HOME/.config"
export HOME XDG_CONFIG_HOME
mkdir -p "$HOME"

start_xvfb || fail "no X server"

# Starts the Standalone and sets X, Y, WIDTH for its window (no window manager: no frame).
open_window() {
  "$standalone" >"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(timeout "$timeout_seconds" xdotool search --sync --onlyvisible --name '^Palimora$' | head -n 1) || true
  [ -n "$window" ] || fail "$1: the Standalone window never appeared"
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

# Waits for our dialog and checks the framework's is not there.
expect_our_dialog() {
  dialog=$(timeout "$timeout_seconds" xdotool search --sync --onlyvisible --name '^Audio Settings$' | head -n 1) || true
  [ -n "$dialog" ] || fail "$1: no \"Audio Settings\" dialog"
  if xdotool search --name '^Audio/MIDI Settings$' >/dev/null 2>&1; then
    fail "$1: the framework's \"Audio/MIDI Settings\" dialog opened"
  fi
  echo "ok: $1 opens \"Audio Settings\""
}

quit_standalone() {
  kill -INT "$app_pid"
  deadline=$(($(date +%s) + timeout_seconds))
  while kill -0 "$app_pid" 2>/dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$1: the Standalone did not quit within $timeout_seconds s of SIGINT"
    sleep 0.2
  done
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "$1: the Standalone exited with status $status with the dialog open"
  echo "ok: $1: quit with the dialog open, status 0"
}

# The options button sits at the left of the title bar (8, 6, 60 wide); the menu opens where the
# pointer pressed it, its first item just below that point.
open_window "the options menu"
xdotool mousemove "$((X + 30))" "$((Y + 12))" click 1
sleep 1
xdotool mousemove "$((X + 70))" "$((Y + 24))" click 1
expect_our_dialog "the options menu's Audio Settings"
quit_standalone "the options menu"

# The bar below the title bar (26 high) is 30 high; its Settings button is its rightmost 70 pixels
# inside a 5-pixel margin.
open_window "the muted-input bar"
xdotool mousemove "$((X + WIDTH - 40))" "$((Y + 26 + 15))" click 1
expect_our_dialog "the muted-input bar's Settings button"
quit_standalone "the muted-input bar"

echo "PASS: the Standalone's audio settings are ours, from either way in"
