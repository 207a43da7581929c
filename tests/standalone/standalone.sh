# shellcheck shell=sh
# Sourced by the tests that run the Standalone on a private X server (it sources xvfb.sh): a work
# folder of their own, and whatever they started stopped again however they end.
#
#   begin_work NAME        makes $work and sets the traps that end the run: the Standalone, the
#                          processes listed in $extra_pids and the X server are stopped, the
#                          screenshots in $work are kept in PALIMORA_KEEP_SCREENSHOTS when that is
#                          set and, after a failure, the Standalone's output ($work/app.log) and the
#                          logs named in $show_logs ($work/NAME.log) are printed
#   fail MESSAGE           says what failed and exits 1
#   scratch_home DIR       HOME=DIR and XDG_CONFIG_HOME=DIR/.config, exported: no user's settings
#                          come in and nothing is left
#   start_standalone       starts $standalone (set by the test), its output in $work/app.log
#   wait_for_window LABEL  waits for its window and sets window, X, Y, WIDTH and HEIGHT (without a
#                          window manager the window has no frame)
#   quit_standalone LABEL  quits it as on Ctrl+C, the framework's clean shutdown that writes the
#                          settings file, and expects status 0
# Every wait ends after $state_timeout seconds (PALIMORA_STATE_TIMEOUT, 30 unless given): generous,
# because the machine may be busy; a passing run takes a fraction of it.

# shellcheck source=../support/xvfb.sh source-path=SCRIPTDIR
. "$(dirname "$0")/../support/xvfb.sh"

state_timeout=${PALIMORA_STATE_TIMEOUT:-30}
app_pid=""
extra_pids=""
show_logs=""
failed=0

end_work() {
  if [ -n "${PALIMORA_KEEP_SCREENSHOTS:-}" ]; then
    mkdir -p "$PALIMORA_KEEP_SCREENSHOTS"
    cp "$work"/*.png "$PALIMORA_KEEP_SCREENSHOTS"/ 2>/dev/null || true
  fi
  for pid in $app_pid $extra_pids; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  stop_xvfb
  if [ "$failed" -ne 0 ]; then
    for log in app $show_logs; do
      if [ -f "$work/$log.log" ]; then
        if [ "$log" = app ]; then
          echo "--- Standalone output"
        else
          echo "--- $log output"
        fi
        cat "$work/$log.log"
      fi
    done
  fi
  rm -rf "$work"
}

begin_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/palimora-$1.XXXXXX")
  trap end_work EXIT
  trap 'exit 130' INT TERM
}

fail() {
  failed=1
  echo "FAIL: $*"
  exit 1
}

scratch_home() {
  HOME=$1
  XDG_CONFIG_HOME=$HOME/.config
  export HOME XDG_CONFIG_HOME
  mkdir -p "$HOME"
}

start_standalone() {
  # shellcheck disable=SC2154 # the binary, set by the test
  "$standalone" >"$work/app.log" 2>&1 &
  app_pid=$!
}

wait_for_window() {
  window=$(timeout "$state_timeout" xdotool search --sync --onlyvisible --name '^Palimora$' | head -n 1) || true
  [ -n "$window" ] || fail "$1: the Standalone window never appeared"
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

quit_standalone() {
  kill -INT "$app_pid"
  deadline=$(($(date +%s) + state_timeout))
  while kill -0 "$app_pid" 2>/dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$1: the Standalone did not quit within $state_timeout s of SIGINT"
    sleep 0.2
  done
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "$1: the Standalone exited with status $status"
}
