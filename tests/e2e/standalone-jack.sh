#!/bin/sh
# Runs the Standalone on JACK: a dummy-driver JACK server of the test's own (a private server name,
# so no user's server is ever reached), the Standalone on a private X server with its settings
# choosing JACK, as the audio settings dialog stores that choice. It must appear as the JACK client
# "Palimora" with its two inputs and two outputs connected to the server's system ports, keep its
# JACK choice when it quits, and leave the server when it does.
#
# Usage: standalone-jack.sh STANDALONE_BINARY
set -eu

if [ $# -ne 1 ]; then
  sed -n '2,8p' "$0" >&2
  exit 2
fi

standalone=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xvfb.sh source-path=SCRIPTDIR
. "$here/xvfb.sh"

timeout_seconds=${PALIMORA_STATE_TIMEOUT:-30}
work=$(mktemp -d "${TMPDIR:-/tmp}/palimora-jack.XXXXXX")
jack_pid=""
app_pid=""
failed=0

finish() {
  for pid in $app_pid $jack_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  stop_xvfb
  if [ "$failed" -ne 0 ]; then
    for log in jackd app; do
      if [ -f "$work/$log.log" ]; then
        echo "--- $log output"
        cat "$work/$log.log"
      fi
    done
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

# Every JACK program here, the server included, finds its server by this name.
JACK_DEFAULT_SERVER="palimora-standalone-$$-$(date +%s)"
JACK_NO_AUDIO_RESERVATION=1
export JACK_DEFAULT_SERVER JACK_NO_AUDIO_RESERVATION

# A scratch home whose Standalone settings choose JACK's "system" ports for input and output.
HOME="$work/home"
XDG_CONFIG_HOME="$HOME/.config"
export HOME XDG_CONFIG_HOME
settings=$XDG_CONFIG_HOME/Vexmoor/Palimora.settings
mkdir -p "$(dirname "$settings")"
cat >"$settings" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
</PROPERTIES>
EOF

jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jack_pid=$!
jack_wait --server "$JACK_DEFAULT_SERVER" --wait --timeout "$timeout_seconds" >/dev/null 2>&1 || fail "the JACK server did not start"
kill -0 "$jack_pid" 2>/dev/null || fail "the JACK server stopped"
echo "ok: JACK server $JACK_DEFAULT_SERVER (dummy driver) runs"

start_xvfb || fail "no X server"

"$standalone" >"$work/app.log" 2>&1 &
app_pid=$!

# Its ports, as JACK lists them with their connections:
#   Palimora:in_1
#      system:capture_1
expected_ports="Palimora:in_1 Palimora:in_2 Palimora:out_1 Palimora:out_2"
deadline=$(($(date +%s) + timeout_seconds))
while :; do
  jack_lsp -c >"$work/ports" 2>/dev/null || true
  missing=""
  for port in $expected_ports; do
    grep -qx "$port" "$work/ports" || missing="$missing $port"
  done
  [ -z "$missing" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the Standalone ended before its JACK ports appeared"
  [ "$(date +%s)" -lt "$deadline" ] || { cat "$work/ports"; fail "no JACK ports$missing after $timeout_seconds s"; }
  sleep 0.3
done
echo "ok: the Standalone is the JACK client Palimora with ports $expected_ports"

# The framework connects the ports to those of the device chosen, the server's system client.
connected_to() {
  awk -v port="$1" '/^[^ \t]/ { current = $0; next } current == port { sub(/^[ \t]+/, ""); print }' "$work/ports"
}
for pair in in_1:system:capture_1 in_2:system:capture_2 out_1:system:playback_1 out_2:system:playback_2; do
  port=Palimora:${pair%%:*}
  peer=${pair#*:}
  connected_to "$port" | grep -qx "$peer" || { cat "$work/ports"; fail "$port is not connected to $peer"; }
done
echo "ok: its ports are connected to the system capture and playback ports"

# Quit as on Ctrl+C: the framework's clean shutdown, which stores the audio settings.
kill -INT "$app_pid"
status=0
deadline=$(($(date +%s) + timeout_seconds))
while kill -0 "$app_pid" 2>/dev/null; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "the Standalone did not quit within $timeout_seconds s of SIGINT"
  sleep 0.2
done
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the Standalone exited with status $status"
echo "ok: the Standalone quit with status 0"

if jack_lsp 2>/dev/null | grep -q '^Palimora:'; then
  fail "its JACK ports are still there after it quit"
fi
echo "ok: its JACK client left the server"

grep -q 'deviceType="JACK"' "$settings" || { cat "$settings"; fail "the stored audio settings no longer choose JACK"; }
echo "ok: the stored audio settings still choose JACK"

echo "PASS: the Standalone runs on JACK"
