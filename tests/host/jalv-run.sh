#!/bin/sh
# Runs the LV2 build as a JACK client in jalv against a dummy JACK server, lets it process for a
# moment, and checks that it came up, processed and shut down cleanly.
# Usage: jalv-run.sh LV2_BUNDLE_DIR URI
set -eu
bundle_parent=$(dirname "$(realpath "$1")")
uri=$2
work=$(mktemp -d)
export JACK_DEFAULT_SERVER="palimora-test-$$"
trap 'kill $jack_pid 2>/dev/null || true; rm -rf "$work"' EXIT

jackd --no-realtime -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
jack_pid=$!
sleep 2

# jalv reads commands on stdin and exits when it closes: hold it open for a few seconds of processing.
status=0
sleep 4 | LV2_PATH="$bundle_parent" timeout 20 jalv -n palimora "$uri" > "$work/jalv.log" 2>&1 || status=$?
cat "$work/jalv.log"

grep -q "Block length: 256 frames" "$work/jalv.log" || { echo "jalv never activated the plug-in"; exit 1; }
grep -q "Exiting" "$work/jalv.log" || { echo "jalv did not shut down cleanly (status $status)"; exit 1; }
if [ "$status" -ne 0 ] || grep -qiE "segmentation|abort|error" "$work/jalv.log"; then
  echo "jalv reported a failure (status $status)"; exit 1
fi
echo "jalv ok"
