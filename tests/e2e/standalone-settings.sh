#!/bin/sh
# Where the Standalone keeps its settings file (audio device, effect state, window position):
# Palimora.settings in $XDG_CONFIG_HOME/Vexmoor (~/.config/Vexmoor when XDG_CONFIG_HOME is not
# set), beside the window's Palimora.vxmsettings. Earlier versions kept it in
# ~/.config/Palimora.settings whatever XDG_CONFIG_HOME said; such a file is moved once to the new
# place, unless a file is there already, in which case both stay as they are.
#
# Each case starts the Standalone on a private X server in a scratch home, waits for its window,
# quits it as on Ctrl+C (the framework's clean shutdown, which writes the file) and looks at both
# places. The files carry a marker value of their own, which the framework keeps among its keys.
#
# Usage: standalone-settings.sh STANDALONE_BINARY
set -eu

if [ $# -ne 1 ]; then
  sed -n '2,12p' "$0" >&2
  exit 2
fi

standalone=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xvfb.sh source-path=SCRIPTDIR
. "$here/xvfb.sh"

timeout_seconds=${PALIMORA_STATE_TIMEOUT:-30}
work=$(mktemp -d "${TMPDIR:-/tmp}/palimora-settings.XXXXXX")
app_pid=""
failed=0

finish() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  stop_xvfb
  if [ "$failed" -ne 0 ] && [ -f "$work/app.log" ]; then
    echo "--- Standalone output"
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

# A settings file as the framework writes it, holding one marker value.
settings_file() {
  mkdir -p "$(dirname "$1")"
  cat >"$1" <<EOF
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="palimoraTestMarker" val="$2"/>
</PROPERTIES>
EOF
}

has_marker() {
  grep -qF "name=\"palimoraTestMarker\" val=\"$2\"" "$1"
}

# A fresh scratch home per case; CONFIG_HOME is exported as XDG_CONFIG_HOME unless it is "-".
new_home() {
  HOME="$work/$1"
  export HOME
  mkdir -p "$HOME"
  if [ "$2" = - ]; then
    unset XDG_CONFIG_HOME
    config_home=$HOME/.config
  else
    XDG_CONFIG_HOME=$2
    export XDG_CONFIG_HOME
    config_home=$XDG_CONFIG_HOME
  fi
  new_file=$config_home/Vexmoor/Palimora.settings
  old_file=$HOME/.config/Palimora.settings
}

# Starts the Standalone, waits for its window, quits it with SIGINT and waits for status 0.
run_standalone() {
  "$standalone" >"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(timeout "$timeout_seconds" xdotool search --sync --onlyvisible --name '^Palimora$' | head -n 1) || true
  [ -n "$window" ] || fail "$1: the Standalone window never appeared"
  kill -INT "$app_pid"
  deadline=$(($(date +%s) + timeout_seconds))
  while kill -0 "$app_pid" 2>/dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$1: the Standalone did not quit within $timeout_seconds s of SIGINT"
    sleep 0.2
  done
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "$1: the Standalone exited with status $status"
}

start_xvfb || fail "no X server"

# No file anywhere: it is written at the new place only.
new_home fresh -
run_standalone "fresh home"
[ -f "$new_file" ] || fail "fresh home: no $new_file after a run"
grep -q '<VALUE name="windowX"' "$new_file" || { cat "$new_file"; fail "fresh home: the window position was not stored"; }
[ ! -e "$old_file" ] || fail "fresh home: a file was written at the old place $old_file"
echo "ok: a fresh home gets ~/.config/Vexmoor/Palimora.settings and nothing at ~/.config/Palimora.settings"

# An old file only, with XDG_CONFIG_HOME elsewhere: moved into $XDG_CONFIG_HOME/Vexmoor, kept.
new_home moved "$work/moved/config"
settings_file "$old_file" old
run_standalone "old file only"
[ ! -e "$old_file" ] || fail "old file only: $old_file is still there"
[ -f "$new_file" ] || fail "old file only: nothing at $new_file"
has_marker "$new_file" old || { cat "$new_file"; fail "old file only: $new_file lost the old file's values"; }
[ ! -e "$HOME/.config/Vexmoor/Palimora.settings" ] || fail "old file only: a file in ~/.config/Vexmoor despite XDG_CONFIG_HOME"
[ -d "$HOME/.config" ] || fail "old file only: the emptied ~/.config was removed; it is not ours"
echo "ok: the old file is moved to \$XDG_CONFIG_HOME/Vexmoor/Palimora.settings with its values"

# Files at both places: the new one is used and kept, the old one is left alone.
new_home both -
settings_file "$old_file" old
settings_file "$new_file" new
cp "$old_file" "$work/old-before"
run_standalone "both files"
[ -f "$new_file" ] || fail "both files: $new_file is gone"
has_marker "$new_file" new || { cat "$new_file"; fail "both files: $new_file lost its own values"; }
if has_marker "$new_file" old; then
  cat "$new_file"
  fail "both files: $new_file took the old file's values"
fi
cmp -s "$old_file" "$work/old-before" || fail "both files: the old file $old_file was changed or removed"
echo "ok: a file at the new place is kept and the old one left alone"

echo "PASS: the Standalone's settings live in the config home's Vexmoor folder"
