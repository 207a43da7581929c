#!/bin/sh
# Checks every Turtle file of the built LV2 bundle against the LV2 vocabularies installed with
# lv2-dev. lv2_validate exits 0 even when a file does not parse, so its report is read instead:
# any error line, or a count of errors other than zero, fails.
# Usage: lv2-validate.sh LV2_BUNDLE_DIR
set -eu
bundle=$1
set -- "$bundle"/*.ttl
[ -f "$1" ] || { echo "no .ttl files in $bundle"; exit 1; }

report=$(lv2_validate "$@" 2>&1) || true
echo "$report"
if echo "$report" | grep -q '^error' || ! echo "$report" | grep -q '^Found 0 errors'; then
  echo "lv2_validate found errors in $bundle"; exit 1
fi
echo "lv2_validate ok"
