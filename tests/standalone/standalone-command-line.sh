#!/bin/sh
# The Standalone where it cannot open its window, and its options, none of which needs a display.
#
# Usage: standalone-command-line.sh STANDALONE_BINARY VERSION CASE
#   no-display  DISPLAY unset, and DISPLAY naming a server that does not exist: exit 1 with one
#               line on stderr naming what it tried, nothing on stdout
#   options     --help, -h and --version ("Palimora VERSION") exit 0 and print, with either of
#               those displays; an unknown argument exits 2 with one line on stderr
# Every run must end by itself within its time limit and not by a signal.
set -eu

if [ $# -ne 3 ]; then
  sed -n '2,9p' "$0" >&2
  exit 2
fi

standalone=$1
version=$2
case_name=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/palimora-command-line.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A display number no X server can have (the port would be beyond 65535), so the test never
# reaches another test's private server.
absent_display=:65535
# A scratch home, where no settings file may appear.
HOME="$work/home"
XDG_CONFIG_HOME="$HOME/.config"
export HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run LABEL DISPLAY|- EXPECTED_STATUS ARGUMENT...: runs the Standalone with DISPLAY set as given
# ("-" for unset), its output in $work/out and $work/err, and checks how it ended.
run() {
  label=$1
  display=$2
  expected=$3
  shift 3
  status=0
  if [ "$display" = - ]; then
    env -u DISPLAY timeout 30 "$standalone" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  else
    env DISPLAY="$display" timeout 30 "$standalone" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  fi

  if [ "$status" -eq 124 ]; then
    fail "$label: still running after 30 s"
  elif [ "$status" -gt 128 ]; then
    fail "$label: ended by signal $((status - 128))"
  elif [ "$status" -ne "$expected" ]; then
    fail "$label: exit status $status, expected $expected"
  else
    echo "ok: $label exits $status"
    return 0
  fi
  echo "--- stdout"
  cat "$work/out"
  echo "--- stderr"
  cat "$work/err"
  return 1
}

# expect_text LABEL FILE TEXT: FILE holds exactly TEXT.
expect_text() {
  if [ "$(cat "$2")" = "$3" ]; then
    echo "ok: $1"
  else
    fail "$1: expected \"$3\", got:"
    cat "$2"
  fi
}

expect_empty() {
  if [ -s "$2" ]; then
    fail "$1 is not empty:"
    cat "$2"
  fi
}

# Neither settings file, nor the Vexmoor folder, at the new or the old place.
no_settings_written() {
  found=$(find "$HOME" \( -name Vexmoor -o -name 'Palimora.*' \) -print)
  [ -z "$found" ] || fail "$1 wrote settings: $found"
}

case "$case_name" in
  no-display)
    if run "without DISPLAY" - 1; then
      expect_text "one line naming the missing DISPLAY" "$work/err" "palimora: no display (DISPLAY is not set)"
      expect_empty "stdout without DISPLAY" "$work/out"
    fi
    if run "with DISPLAY=$absent_display" "$absent_display" 1; then
      expect_text "one line naming the display it tried" "$work/err" \
        "palimora: cannot open display \"$absent_display\""
      expect_empty "stdout with an absent display" "$work/out"
    fi
    no_settings_written "the Standalone without a display"
    ;;

  options)
    for display in - "$absent_display"; do
      where="DISPLAY=$display"
      [ "$display" = - ] && where="no DISPLAY"

      if run "--version, $where" "$display" 0 --version; then
        expect_text "--version, $where, prints the name and version" "$work/out" "Palimora $version"
        expect_empty "stderr of --version" "$work/err"
      fi

      if run "--help, $where" "$display" 0 --help; then
        expect_empty "stderr of --help" "$work/err"
        head -n 1 "$work/out" | grep -qx 'Usage: palimora \[--help | --version\]' ||
          fail "--help: the first line is not the usage: $(head -n 1 "$work/out")"
        for option in "-h, --help" "--version" "Palimora.settings" "Palimora.vxmsettings" "ALSA or JACK"; do
          grep -qF -- "$option" "$work/out" || fail "--help does not mention \"$option\""
        done
        # The settings files it names are where the window keeps its own, in the config home.
        grep -qF "$XDG_CONFIG_HOME/Vexmoor/Palimora.settings" "$work/out" ||
          fail "--help does not name $XDG_CONFIG_HOME/Vexmoor/Palimora.settings"
        mv "$work/out" "$work/help"
        if run "-h, $where" "$display" 0 -h; then
          cmp -s "$work/out" "$work/help" || fail "-h prints other than --help"
        fi
      fi

      if run "an unknown argument, $where" "$display" 2 --bogus; then
        expect_text "one line naming the unknown argument" "$work/err" \
          "palimora: unknown argument \"--bogus\" (palimora --help lists the options)"
        expect_empty "stdout of an unknown argument" "$work/out"
      fi
    done
    no_settings_written "the options"
    ;;

  *)
    echo "unknown case \"$case_name\"" >&2
    exit 2
    ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "FAILED: $failures check(s)"
  exit 1
fi
echo "PASS: $case_name"
