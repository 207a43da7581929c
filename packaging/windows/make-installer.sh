#!/bin/sh
# Builds the Windows installer from the cross-built plug-ins (tools/windows/build.sh): the VST 2
# Palimora.dll and the Palimora.vst3 bundle, with an icon drawn by the window's image generator.
# Usage: packaging/windows/make-installer.sh [BUILD_DIR]
#        (default build-windows; writes BUILD_DIR/Palimora-VERSION-setup.exe)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build_dir=$(cd "${1:-$repo/build-windows}" && pwd)

fail() {
  echo "make-installer: $*" >&2
  exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || fail "$build_dir is not configured: run tools/windows/build.sh first"
for built in "$build_dir/Palimora.dll" "$build_dir/Palimora.vst3/Contents/x86_64-win/Palimora.vst3"; do
  [ -f "$built" ] || fail "$built is missing: run tools/windows/build.sh first"
done

icon=$build_dir/installer/palimora.ico
mkdir -p "$build_dir/installer"
(cd "$repo/images" && PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m generator.icon "$icon" 256 48 32 16)

setup=$build_dir/Palimora-$version-setup.exe
makensis -V2 -NOCD \
  -DVERSION="$version" \
  -DVST2_DLL="$build_dir/Palimora.dll" \
  -DVST3_BUNDLE="$build_dir/Palimora.vst3" \
  -DICON="$icon" \
  -DLICENSE="$repo/LICENSE" \
  -DOUTFILE="$setup" \
  "$here/palimora.nsi"
echo "make-installer: $setup, $(stat -c %s "$setup") bytes"
