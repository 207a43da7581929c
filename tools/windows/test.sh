#!/bin/sh
# Proves the Windows plug-in under wine: checks the DLL's format, exports and imports,
# cross-builds the test host (tests/windows/vst2host.cpp) and runs it in a fresh wine
# prefix, first headless (identity, parameters, state, audio, latency), then on a virtual
# X display with the editor open. The editor's picture is kept as
# build-windows/editor-wine.bmp (and .png).
# Usage: tools/windows/test.sh          (after tools/windows/build.sh)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build_dir=$repo/build-windows
dll=$build_dir/Palimora.dll
host_exe=$build_dir/host/vst2host.exe
export CCACHE_BASEDIR="$repo"

start=$(date +%s)
"$repo/tools/install-deps.sh" windows test
"$here/check-dll.sh" "$dll"

mkdir -p "$build_dir/host"
launcher=$(command -v ccache || true)
$launcher x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -Wall -Wextra -static \
  -o "$host_exe" "$repo/tests/windows/vst2host.cpp" -lgdi32 -luser32

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko install dialogs while the prefix is created, and no debugger waiting on
# a crash (the host reports crashes itself).
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY || true

xvfb_pid=""
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

windows_path() {
  echo "Z:$1" | tr / '\\'
}

# Wine's display driver is chosen per session from the registry: "null" runs windows
# without any display, "x11" needs one. A new session (wineserver killed) picks it up.
use_display_driver() {
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$1" /f >/dev/null
  "$wineserver" -k 2>/dev/null || true
}

rm -rf "$WINEPREFIX"
"$wine" wineboot -i >/dev/null 2>&1
use_display_driver null

status=0
passed=0
failed=0
# Runs the host, shows its report and adds its closing "N passed, N failed" to the totals.
run_host() {
  log=$build_dir/host/run.log
  timeout 600 "$wine" "$host_exe" "$@" > "$log" 2>&1 || status=1
  cat "$log"
  counts=$(tail -n1 "$log" | sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed.*$/\1 \2/p')
  if [ -z "$counts" ]; then
    echo "windows test: the host stopped before its report" >&2
    status=1
    failed=$((failed + 1))
    return
  fi
  passed=$((passed + ${counts% *}))
  failed=$((failed + ${counts#* }))
}

echo "== headless"
run_host "$(windows_path "$dll")"
use_display_driver x11

echo "== editor on a virtual display"
display_file=$build_dir/host/xvfb-display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "windows test: Xvfb did not start" >&2; exit 1; }
shot=$build_dir/editor-wine.bmp
rm -f "$shot"
DISPLAY=":$(cat "$display_file")"
export DISPLAY
run_host "$(windows_path "$dll")" --editor "$(windows_path "$shot")"
if [ -f "$shot" ]; then
  /usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' \
    "$shot" "${shot%.bmp}.png" && echo "editor picture: ${shot%.bmp}.png"
fi

echo "windows test: $(( $(date +%s) - start )) s"
echo "windows: $passed passed, $failed failed"
exit $status
