#!/bin/sh
# Runs a command that must fail with a sanitizer report: passes only when the status is not zero
# and the output holds the expected report.
# Usage: expect-report.sh PATTERN COMMAND...
pattern=$1
shift
output=$("$@" 2>&1)
status=$?
echo "$output"
[ "$status" -ne 0 ] || { echo "exited with status 0: the sanitizer did not stop the run"; exit 1; }
echo "$output" | grep -q "$pattern" || { echo "no '$pattern' in the output"; exit 1; }
echo "failed as it must (status $status)"
