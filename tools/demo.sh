#!/bin/sh
# Renders the effect over an example input in a few telling settings and prints where the results are.
# Usage: tools/demo.sh BUILD_DIR      (make demo builds first and passes its build folder)
set -eu

build=${1:?usage: tools/demo.sh BUILD_DIR}
render="$build/tools/palimora-render"
make_input="$build/tools/palimora-demo-input"
out="$build/demo"

for tool in "$render" "$make_input"; do
  [ -x "$tool" ] || { echo "demo: $tool is missing; build first (make build)" >&2; exit 1; }
done

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The example: a drum loop synthesised in code, with a spoken phrase over it when espeak-ng is there,
# since reversed speech is the easiest reversal to hear.
input="$out/drums.wav"
"$make_input" "$input"
voice_input=""
if command -v espeak-ng >/dev/null 2>&1; then
  espeak-ng -s 150 -w "$out/voice.wav" "Palimora plays your sound backwards. Can you hear the words turn around?"
  voice_input="$out/drums-and-voice.wav"
  "$make_input" "$voice_input" "$out/voice.wav"
else
  echo "demo: espeak-ng not found; the demo uses the drum loop alone" >&2
fi
main_input=${voice_input:-$input}

# NAME INPUT OPTIONS...: one render with its plot, named after what it shows.
render_one() {
  name=$1 source=$2
  shift 2
  "$render" "$source" "$out/$name.wav" --plot "$out/$name.png" --seed 1 "$@"
}

echo "Rendering into $out:"
render_one beat-quarter-alternating "$main_input" --mode beat --size-beats 1/4 --trigger alternating --tempo 120
render_one level-drums "$input" --mode level --trigger-level -20 --size 0.25 --trigger all
render_one millisecond-stuck "$main_input" --mode millisecond --size 0.4 --stuck on
render_one beat-half-time-aligned "$main_input" --mode beat --size-beats 1/2 --tempo 120 --time-align on --compensate
if [ -n "$voice_input" ]; then
  render_one voice-random "$out/voice.wav" --mode millisecond --size 0.3 --trigger random
fi

echo
echo "Inputs:"
for f in "$input" ${voice_input:+"$out/voice.wav" "$voice_input"}; do echo "  $f"; done
echo "Renders (WAV) and their plots (PNG):"
for f in "$out"/*.png; do
  echo "  ${f%.png}.wav"
  echo "  $f"
done
if command -v play >/dev/null 2>&1; then
  echo "Listen with: play $out/beat-quarter-alternating.wav"
fi

echo "Built plug-ins:"
artefacts="$(cd "$build" && pwd)/plugin/Palimora_artefacts/Release"
found=0
# A bundle is listed only when a binary is inside: configuring alone leaves empty bundle folders.
for f in "$artefacts/VST/Palimora.so" "$artefacts/VST3/Palimora.vst3" "$artefacts/LV2/Palimora.lv2" \
         "$artefacts/Standalone/Palimora"; do
  if [ -f "$f" ] || { [ -d "$f" ] && find "$f" -name '*.so' | grep -q .; }; then
    echo "  $f"
    found=1
  fi
done
[ "$found" -eq 1 ] || echo "  none yet under $artefacts (make build builds them)"
