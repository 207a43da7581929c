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
# shellcheck source=standalone.sh source-path=SCRIPTDIR
. "$here/standalone.sh"

begin_work settings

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

# A fresh scratch home per case, with XDG_CONFIG_HOME as given, or unset for "-".
new_home() {
  scratch_home "$work/$1"
  if [ "$2" = - ]; then
    unset XDG_CONFIG_HOME
    config_home=$HOME/.config
  else
    XDG_CONFIG_HOME=$2
    config_home=$XDG_CONFIG_HOME
  fi
  new_file=$config_home/Vexmoor/Palimora.settings
  old_file=$HOME/.config/Palimora.settings
}

# Starts the Standalone, waits for its window and quits it again.
run_standalone() {
  start_standalone
  wait_for_window "$1"
  quit_standalone "$1"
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
