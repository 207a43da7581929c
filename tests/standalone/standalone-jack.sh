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
# shellcheck source=standalone.sh source-path=SCRIPTDIR
. "$here/standalone.sh"

begin_work jack
show_logs=jackd

# Every JACK program here, the server included, finds its server by this name.
JACK_DEFAULT_SERVER="palimora-standalone-$$-$(date +%s)"
JACK_NO_AUDIO_RESERVATION=1
export JACK_DEFAULT_SERVER JACK_NO_AUDIO_RESERVATION

# A scratch home whose Standalone settings choose JACK's "system" ports for input and output.
scratch_home "$work/home"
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
extra_pids=$!
jack_wait --server "$JACK_DEFAULT_SERVER" --wait --timeout "$state_timeout" >/dev/null 2>&1 ||
  fail "the JACK server did not start"
kill -0 "$extra_pids" 2>/dev/null || fail "the JACK server stopped"
echo "ok: JACK server $JACK_DEFAULT_SERVER (dummy driver) runs"

start_xvfb || fail "no X server"

start_standalone

# Its ports, as JACK lists them with their connections:
#   Palimora:in_1
#      system:capture_1
expected_ports="Palimora:in_1 Palimora:in_2 Palimora:out_1 Palimora:out_2"
deadline=$(($(date +%s) + state_timeout))
while :; do
  jack_lsp -c >"$work/ports" 2>/dev/null || true
  missing=""
  for port in $expected_ports; do
    grep -qx "$port" "$work/ports" || missing="$missing $port"
  done
  [ -z "$missing" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the Standalone ended before its JACK ports appeared"
  [ "$(date +%s)" -lt "$deadline" ] || { cat "$work/ports"; fail "no JACK ports$missing after $state_timeout s"; }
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

quit_standalone "on JACK"
echo "ok: the Standalone quit with status 0"

if jack_lsp 2>/dev/null | grep -q '^Palimora:'; then
  fail "its JACK ports are still there after it quit"
fi
echo "ok: its JACK client left the server"

grep -q 'deviceType="JACK"' "$settings" || { cat "$settings"; fail "the stored audio settings no longer choose JACK"; }
echo "ok: the stored audio settings still choose JACK"

echo "PASS: the Standalone runs on JACK"
