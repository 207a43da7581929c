#!/bin/sh
# Runs a command against a private X server that lives exactly as long as the command.
# Usage: with-xvfb.sh COMMAND [ARGUMENT...]
set -eu
# shellcheck source=xvfb.sh source-path=SCRIPTDIR
. "$(dirname "$0")/xvfb.sh"

trap stop_xvfb EXIT
trap 'exit 130' INT TERM
start_xvfb
status=0
"$@" || status=$?
exit "$status"
