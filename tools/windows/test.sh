#!/bin/sh
# Proves the Windows plug-ins under wine: checks the DLLs' format, exports and imports,
# cross-builds the test hosts (tests/windows/vst2host.cpp, vst3host.cpp) and runs them in a
# fresh wine prefix: the VST 2 headless (identity, parameters, state, audio, latency), the
# VST3 headless (classes, buses, parameters, state, latency, and audio against renders of the
# Linux build's palimora-render), the installer (silent install, both plug-ins loaded from where
# it put them, silent uninstall), then the VST 2 on a virtual X display with the editor open.
# The editor's picture is kept as build-windows/editor-wine.bmp (and .png).
# Usage: tools/windows/test.sh LINUX_BUILD_DIR SETUP.exe
#        (after tools/windows/build.sh, packaging/windows/make-installer.sh, and a Linux
#         build of palimora-render and palimora-demo-input)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build_dir=$repo/build-windows
linux_build=$(cd "${1:?usage: test.sh LINUX_BUILD_DIR SETUP.exe}" && pwd)
setup=$(realpath "${2:?usage: test.sh LINUX_BUILD_DIR SETUP.exe}")
dll=$build_dir/Palimora.dll
bundle=$build_dir/Palimora.vst3
host_exe=$build_dir/host/vst2host.exe
vst3_host_exe=$build_dir/host/vst3host.exe
export CCACHE_BASEDIR="$repo"

start=$(date +%s)
"$repo/tools/install-deps.sh" windows test
"$here/check-dll.sh" "$dll"
"$here/check-dll.sh" "$bundle/Contents/x86_64-win/Palimora.vst3" GetPluginFactory InitDll ExitDll

mkdir -p "$build_dir/host"
launcher=$(command -v ccache || true)
compiler="$launcher x86_64-w64-mingw32-g++-posix -std=c++17 -O2"
$compiler -Wall -Wextra -static -o "$host_exe" "$repo/tests/windows/vst2host.cpp" -lgdi32 -luser32

# The VST3 host takes the interfaces from the SDK the framework ships; the SDK's own sources
# are compiled without our warnings.
sdk=/usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK
[ -d "$sdk" ] || { echo "windows test: $sdk is missing (juce-modules-source)" >&2; exit 1; }
sdk_objects=""
for source in pluginterfaces/base/funknown.cpp pluginterfaces/base/coreiids.cpp public.sdk/source/vst/vstinitiids.cpp \
              public.sdk/source/common/memorystream.cpp; do
  object=$build_dir/host/$(basename "$source" .cpp).o
  $compiler -w -I"$sdk" -c -o "$object" "$sdk/$source"
  sdk_objects="$sdk_objects $object"
done
# shellcheck disable=SC2086  # a list of object files
$compiler -Wall -Wextra -static -I"$sdk" -o "$vst3_host_exe" "$repo/tests/windows/vst3host.cpp" $sdk_objects \
  -lole32 -luser32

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
# Runs a host (HOST.exe ARGS...), shows its report and adds its closing "N passed, N failed"
# to the totals.
run_host() {
  log=$build_dir/host/run.log
  timeout 600 "$wine" "$@" > "$log" 2>&1 || status=1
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

# Renders of the Linux build for the VST3 host to match: one float input (the demo's drum
# loop, passed through at Mix 0) and, per setting, the state palimora-render used and its
# output. Leaves the host's arguments in render_args.
linux_renders() {
  renders=$build_dir/host/renders
  rm -rf "$renders"
  mkdir -p "$renders"
  "$linux_build/tools/palimora-demo-input" "$renders/drums.wav"
  input=$renders/input.wav
  "$linux_build/tools/palimora-render" "$renders/drums.wav" "$input" --mix 0 --format float --quiet
  render_args=""
  while read -r name options; do
    # shellcheck disable=SC2086  # the options are words
    "$linux_build/tools/palimora-render" "$input" "$renders/$name.wav" --format float --block 512 \
      --tempo 120 --save-state "$renders/$name.state" --quiet $options
    render_args="$render_args $(windows_path "$input") $(windows_path "$renders/$name.state")"
    render_args="$render_args $(windows_path "$renders/$name.wav")"
  done <<EOF
millisecond-alternating --mode millisecond --size 0.3 --trigger alternating
beat-eighth-all --mode beat --size-beats 1/8 --trigger all
level-all --mode level --trigger-level -20 --size 0.25 --trigger all
time-align-mix --mode millisecond --size 0.4 --time-align on --mix 40 --max-size large
EOF
}

# The files the installer puts down, in the prefix's C: drive.
drive_c=$WINEPREFIX/drive_c
installed_vst3="$drive_c/Program Files/Common Files/VST3/Palimora.vst3"
uninstaller="$drive_c/Program Files/Vexmoor Industries/Palimora/uninstall.exe"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Palimora'

# One check of the installer, counted with the hosts' checks: passes when the command does.
check() {
  what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAILED [installer] $what"
    failed=$((failed + 1))
    status=1
  fi
}

has_uninstall_entry() {
  "$wine" reg query "$uninstall_key" /v QuietUninstallString >/dev/null 2>&1
}

lacks_uninstall_entry() {
  ! has_uninstall_entry
}

# Waits until every program of the wine session has ended.
wait_for_session() {
  timeout 300 "$wineserver" -w || { echo "windows test: wine programs still running after 300 s" >&2; exit 1; }
}

# The uninstaller runs a copy of itself from the temporary folder and returns at once.
uninstall() {
  timeout 300 "$wine" "$uninstaller" /S
  wait_for_session
}

# Installs silently into VST2_FOLDER (a Unix path in the prefix; the default one when empty).
install_silently() {
  if [ -n "$1" ]; then
    timeout 300 "$wine" "$setup" /S "/D=$(echo "C:${1#$drive_c}" | tr / '\\')"
  else
    timeout 300 "$wine" "$setup" /S
  fi
  wait_for_session
}

# Default folders: both plug-ins load from where they were put, and the system lists the
# uninstaller. Then a VST 2 folder of the user's choosing, given as /D.
check_installer() {
  default_vst2="$drive_c/Program Files/VSTPlugins"
  echo "silent install into the default folders"
  install_silently ""
  for f in "$default_vst2/Palimora.dll" "$installed_vst3/Contents/x86_64-win/Palimora.vst3" "$uninstaller"; do
    check "installed: $f" test -f "$f"
  done
  check "the uninstaller is registered" has_uninstall_entry
  run_host "$host_exe" "$(windows_path "$default_vst2/Palimora.dll")"
  run_host "$vst3_host_exe" "$(windows_path "$installed_vst3")"

  echo "silent uninstall"
  uninstall
  for f in "$default_vst2" "$installed_vst3" "$uninstaller" "$(dirname "$uninstaller")"; do
    check "removed: $f" test ! -e "$f"
  done
  check "the uninstaller is no longer registered" lacks_uninstall_entry

  chosen="$drive_c/Audio/VST2"
  echo "silent install with the VST 2 folder chosen, then uninstall"
  install_silently "$chosen"
  check "installed into the chosen folder" test -f "$chosen/Palimora.dll"
  check "nothing in the default folder" test ! -e "$default_vst2/Palimora.dll"
  uninstall
  check "removed from the chosen folder" test ! -e "$chosen/Palimora.dll"
}

echo "== VST 2, headless"
run_host "$host_exe" "$(windows_path "$dll")"

echo "== VST3, headless"
linux_renders
# shellcheck disable=SC2086  # a list of paths without spaces
run_host "$vst3_host_exe" "$(windows_path "$bundle")" $render_args

echo "== installer"
check_installer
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
run_host "$host_exe" "$(windows_path "$dll")" --editor "$(windows_path "$shot")"
if [ -f "$shot" ]; then
  /usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' \
    "$shot" "${shot%.bmp}.png" && echo "editor picture: ${shot%.bmp}.png"
fi

echo "windows test: $(( $(date +%s) - start )) s"
echo "windows: $passed passed, $failed failed"
exit $status
