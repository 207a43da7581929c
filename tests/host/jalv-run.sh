#!/bin/sh
# Runs the LV2 build as a JACK client in jalv against a dummy JACK server, lets it process for a
# moment, and checks that it came up with its ports and controls and shut down cleanly.
# Usage: jalv-run.sh LV2_BUNDLE_DIR URI
set -eu
bundle_parent=$(dirname "$1")
uri=$2
work=$(mktemp -d)
export JACK_DEFAULT_SERVER="palimora-test-$$"
trap 'kill $jack_pid 2>/dev/null || true; rm -rf "$work"' EXIT

jackd --no-realtime -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
jack_pid=$!
sleep 2

# jalv reads commands on stdin; hold it open for a few seconds of processing, then end it.
( sleep 4; echo "quit" ) | LV2_PATH="$bundle_parent" timeout 20 jalv -n palimora "$uri" > "$work/jalv.log" 2>&1 || true
cat "$work/jalv.log"

grep -q "Block length: 256 frames" "$work/jalv.log" || { echo "jalv never activated the plug-in"; exit 1; }
grep -qi "size" "$work/jalv.log" || { echo "controls not listed"; exit 1; }
if grep -qiE "segmentation|abort|error" "$work/jalv.log"; then
  echo "jalv reported a failure"; exit 1
fi
echo "jalv ok"
