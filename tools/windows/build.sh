#!/bin/sh
# Cross-builds the Windows x64 plug-ins and leaves them, checked, as
# build-windows/Palimora.dll (VST 2) and build-windows/Palimora.vst3 (the VST3 bundle).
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
  "-DPALIMORA_FORMATS=VST;VST3" \
  -DPALIMORA_BUILD_TESTS=OFF
cmake --build "$build_dir" --target Palimora_VST Palimora_VST3 -j"$jobs"

built=$(find "$build_dir/plugin" -path '*/VST/Palimora.dll' | head -n1)
[ -n "$built" ] || { echo "windows build: no Palimora.dll was produced" >&2; exit 1; }
cp "$built" "$build_dir/Palimora.dll"

"$here/check-dll.sh" "$build_dir/Palimora.dll"

bundle=$(find "$build_dir/plugin" -type d -path '*/VST3/Palimora.vst3' | head -n1)
vst3=Contents/x86_64-win/Palimora.vst3
[ -n "$bundle" ] && [ -f "$bundle/$vst3" ] || { echo "windows build: no $vst3 was produced" >&2; exit 1; }
rm -rf "$build_dir/Palimora.vst3"
cp -r "$bundle" "$build_dir/Palimora.vst3"
"$here/check-dll.sh" "$build_dir/Palimora.vst3/$vst3" GetPluginFactory InitDll ExitDll

echo "windows build: $build_dir/Palimora.dll, $(stat -c %s "$build_dir/Palimora.dll") bytes;" \
  "$build_dir/Palimora.vst3, $(stat -c %s "$build_dir/Palimora.vst3/$vst3") bytes; $(( $(date +%s) - start )) s"
