#!/bin/sh
# Indexes a built plug-in with Ardour's own scanner, as Ardour does before offering it, and checks
# the identity the scanner read from the binary.
# Usage: ardour-scan.sh vst|vst3 PATH
set -eu
kind=$1
plugin=$2
scanner=/usr/lib/ardour7/ardour-$kind-scanner
export LD_LIBRARY_PATH=/usr/lib/ardour7
HOME=$(mktemp -d)
export HOME
trap 'rm -rf "$HOME"' EXIT

output=$(timeout 120 "$scanner" -f -v "$plugin" 2>&1) || { echo "$output"; echo "scanner failed"; exit 1; }
echo "$output"

expect() {
  printf '%s' "$output" | grep -q -- "$1" || { echo "missing from the scan: $1"; exit 1; }
}
expect 'name="Palimora"'
case $kind in
  vst)
    expect 'id="1886154104"'
    expect 'creator="Vexmoor Industries"'
    expect 'category="Effect"'
    expect 'n_inputs="2" n_outputs="2" n_midi_inputs="0" n_midi_outputs="0" is_instrument="0"'
    expect 'can_process_replace="1" has_editor="1"'
    ;;
  vst3)
    expect 'vendor="Vexmoor Industries"'
    expect 'version="1.0.2"'
    ;;
esac
echo "scan ok"
