#!/bin/sh
# Runs one stage of the build or the tests, printing when it started and how long it took, so a
# CI log shows where the time goes.
# Usage: tools/timed-stage.sh NAME COMMAND [ARGUMENT...]
set -u
name=$1
shift
started=$(date +%s)
echo "=== $name: started at $(date -u +%H:%M:%S)"
status=0
"$@" || status=$?
result=passed
[ "$status" -eq 0 ] || result="FAILED (status $status)"
echo "=== $name: $result in $(( $(date +%s) - started )) s"
exit "$status"
