# shellcheck shell=sh
# Sourced by the window tests: a private X server on a display of its own.
#
# start_xvfb starts Xvfb, waits until it accepts clients and exports DISPLAY; stop_xvfb ends it.
# PALIMORA_XVFB_SCREEN sets the screen's size and depth (1024x768x24 unless given) and
# PALIMORA_XVFB_ARGS adds arguments of the server's own, such as -dpi.
# Xvfb chooses a free display number itself and reports it through -displayfd, so tests running
# in parallel never race each other for a number (as probing for a free one would).

start_xvfb() {
  xvfb_dir=$(mktemp -d "${TMPDIR:-/tmp}/palimora-xvfb.XXXXXX")
  # shellcheck disable=SC2086 # the extra arguments are words of their own
  Xvfb -displayfd 3 -screen 0 "${PALIMORA_XVFB_SCREEN:-1024x768x24}" ${PALIMORA_XVFB_ARGS:-} -nolisten tcp \
    3>"$xvfb_dir/display" 2>"$xvfb_dir/log" &
  xvfb_pid=$!

  # The number is written once the server is ready for clients.
  tries=0
  while [ ! -s "$xvfb_dir/display" ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$tries" -ge 300 ]; then
      echo "Xvfb did not start:" >&2
      cat "$xvfb_dir/log" >&2
      return 1
    fi
    tries=$((tries + 1))
    sleep 0.1
  done

  DISPLAY=":$(cat "$xvfb_dir/display")"
  export DISPLAY
}

stop_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
  [ -n "${xvfb_dir:-}" ] && rm -rf "$xvfb_dir"
  xvfb_dir=""
}
