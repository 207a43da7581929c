#!/bin/sh
# Every case of the VST 2 weight benchmark, each in a process of its own, the window cases on a
# private X server. Usage: bench/host/weight.sh [BUILD_DIR]     (default: build)
set -eu
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build}
bench=$build/bench/host/palimora_vst2_weight_bench
plugin=$build/plugin/Palimora_artefacts/Release/VST/Palimora.so
[ -x "$bench" ] || { echo "weight.sh: build $bench first (cmake --build $build --target palimora_vst2_weight_bench)" >&2; exit 1; }

# The window size the user stored is left out: a settings folder of its own.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

"$bench" "$plugin"
PALIMORA_XVFB_SCREEN=1600x1400x24 "$repo/tests/support/with-xvfb.sh" "$bench" "$plugin" --window 100
PALIMORA_XVFB_SCREEN=1600x1400x24 "$repo/tests/support/with-xvfb.sh" "$bench" "$plugin" --window 200
