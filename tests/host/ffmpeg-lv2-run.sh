#!/bin/sh
# Runs the LV2 build in ffmpeg's lv2 audio filter, a host that offers the plug-in no options (so no
# maximum block length) and sends it neither transport nor parameters, over three seconds of a
# stereo tone in frames of 10000 samples, longer than what the plug-in then prepares for. The
# output must have the input's length and be sound: every sample finite, and not silence.
# Usage: ffmpeg-lv2-run.sh LV2_BUNDLE_DIR URI
set -eu
bundle_parent=$(dirname "$(realpath "$1")")
uri=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=48000
seconds=3
# ffmpeg's filter syntax needs the colon in the URI escaped, once for the option and once for the graph.
filter_uri=$(printf '%s' "$uri" | sed 's/:/\\\\:/g')

status=0
LV2_PATH="$bundle_parent" timeout 60 ffmpeg -nostdin -hide_banner -loglevel error \
  -f lavfi -i "sine=frequency=220:sample_rate=$rate:duration=$seconds" \
  -af "aformat=channel_layouts=stereo,asetnsamples=n=10000:p=0,lv2=p=$filter_uri" \
  -f f32le -c:a pcm_f32le "$work/out.raw" > "$work/ffmpeg.log" 2>&1 || status=$?
cat "$work/ffmpeg.log"
[ "$status" -eq 0 ] || { echo "ffmpeg failed (status $status)"; exit 1; }

python3 - "$work/out.raw" $((rate * seconds)) <<'PYTHON'
import array
import math
import sys

samples = array.array("f")
with open(sys.argv[1], "rb") as raw:
    samples.frombytes(raw.read())
frames = len(samples) // 2
expected = int(sys.argv[2])
finite = all(math.isfinite(s) for s in samples)
rms = math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))
print(f"{frames} stereo frames (expected {expected}), all finite: {finite}, RMS {rms:.4f}", flush=True)
if frames != expected or not finite or rms < 0.01:
    sys.exit("ffmpeg's output through the plug-in is not the input's length of sound")
PYTHON
echo "ffmpeg ok"
