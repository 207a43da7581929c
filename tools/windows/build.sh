#!/bin/sh
# Cross-builds the Windows x64 VST 2 plug-in and leaves it, checked, as
# build-windows/Palimora.dll.
# Usage: tools/windows/build.sh
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build_dir=$repo/build-windows
jobs=${JOBS:-2}
export CCACHE_BASEDIR="$repo"

start=$(date +%s)
"$repo/tools/install-deps.sh" build windows
"$here/build-deps.sh" "$build_dir"

cmake -S "$repo" -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/windows/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DPALIMORA_WINDOWS_DEPS="$build_dir/deps" \
  -DPALIMORA_FORMATS=VST \
  -DPALIMORA_BUILD_TESTS=OFF
cmake --build "$build_dir" --target Palimora_VST -j"$jobs"

built=$(find "$build_dir/plugin" -path '*/VST/Palimora.dll' | head -n1)
[ -n "$built" ] || { echo "windows build: no Palimora.dll was produced" >&2; exit 1; }
cp "$built" "$build_dir/Palimora.dll"

"$here/check-dll.sh" "$build_dir/Palimora.dll"
echo "windows build: $build_dir/Palimora.dll, $(stat -c %s "$build_dir/Palimora.dll") bytes, $(( $(date +%s) - start )) s"
