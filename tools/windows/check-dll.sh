#!/bin/sh
# Checks that a DLL is what a 64-bit Windows plug-in host can load on a bare system:
# a PE32+ x86-64 image, exporting its format's entry points and nothing else (VSTPluginMain
# for VST 2), importing only DLLs that come with Windows (so no compiler runtime, C++
# library, winpthread or zlib DLL has to sit beside it).
# Usage: tools/windows/check-dll.sh PATH/Palimora.dll [EXPORT...]   (default: VSTPluginMain)
set -eu

dll=$1
shift
[ $# -gt 0 ] || set -- VSTPluginMain
expected_exports=$(printf '%s\n' "$@" | sort | paste -sd ' ' -)
objdump=x86_64-w64-mingw32-objdump

# Windows' own DLLs that a statically linked framework build may import, lower case.
system_dlls="advapi32.dll comctl32.dll comdlg32.dll crypt32.dll dwmapi.dll dxgi.dll gdi32.dll \
imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll opengl32.dll rpcrt4.dll shell32.dll \
shlwapi.dll user32.dll uxtheme.dll version.dll winmm.dll wininet.dll ws2_32.dll wsock32.dll"

fail() {
  echo "check-dll: $dll: $*" >&2
  exit 1
}

[ -f "$dll" ] || fail "no such file"

headers=$($objdump -p "$dll")
echo "$headers" | grep -q '^Magic[[:space:]]*020b[[:space:]]*(PE32+)' || fail "not a PE32+ image"
$objdump -f "$dll" | grep -q 'file format pei-x86-64' || fail "not an x86-64 image"
characteristics=$(echo "$headers" | awk '/^Characteristics/ { print $2; exit }')
[ $(( ${characteristics:-0} & 0x2000 )) -ne 0 ] || fail "not a DLL (characteristics ${characteristics:-none})"

# Export names are listed after "[Ordinal/Name Pointer] Table" as "[   n] name".
exports=$(echo "$headers" | awk '/\[Ordinal\/Name Pointer\] Table/ { t = 1; next }
                                   t && /^[[:space:]]*\[ *[0-9]+\]/ { print $NF; next }
                                   t && NF == 0 { t = 0 }')
exports=$(echo "$exports" | sort | paste -sd ' ' -)
[ "$exports" = "$expected_exports" ] || fail "exports '$exports' instead of '$expected_exports'"

imports=$(echo "$headers" | awk '/DLL Name:/ { print tolower($3) }' | sort -u)
[ -n "$imports" ] || fail "imports nothing (unreadable import table?)"
for imported in $imports; do
  case " $system_dlls " in
    *" $imported "*) ;;
    *) fail "imports $imported, which is not part of Windows" ;;
  esac
done

echo "check-dll: $(basename "$dll"): PE32+ x86-64, exports $exports only, imports $(echo "$imports" | paste -sd ' ' -)"
