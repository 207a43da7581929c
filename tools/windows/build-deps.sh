#!/bin/sh
# Builds the static image libraries the Windows plug-in links against, into
# build-windows/deps (include/, lib/). The framework's PNG and JPEG loaders and its
# zip streams expect the system's zlib, libpng and libjpeg, and a Windows DLL that must
# load on a bare system cannot bring them as DLLs:
#   zlib          - Debian's mingw build (libz-mingw-w64-dev), copied in;
#   libpng        - Debian's source package, built static with the cross toolchain;
#   libjpeg-turbo - Debian's source package, built static, plus the private headers the
#                   framework reads (it defines JPEG_INTERNALS).
# Sources come through apt from the deb-src twins of the machine's own apt sources, so no
# archive address is kept here. A finished prefix is reused until this script or the
# toolchain file changes.
#
# Usage: tools/windows/build-deps.sh [BUILD_DIR]   (default: build-windows in the repo)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build_dir=${1:-$repo/build-windows}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)

prefix=$build_dir/deps
work=$build_dir/deps-work
toolchain=$repo/cmake/windows/mingw-w64-x86_64.cmake
mingw_root=/usr/x86_64-w64-mingw32
stamp=$prefix/.built-by
recipe=$(cat "$0" "$toolchain" | sha256sum | cut -d' ' -f1)

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
  echo "windows deps: up to date in $prefix"
  exit 0
fi

rm -rf "$prefix" "$work"
mkdir -p "$prefix/include" "$prefix/lib" "$work/src"

# ---------------------------------------------------------------------------------------
# A private apt configuration whose only sources are deb-src copies of the machine's
# enabled sources for this release; the system's own apt state is left untouched.
apt_dir=$work/apt

codename=$(. /etc/os-release && echo "$VERSION_CODENAME")

# deb822 stanzas: keep those of this release (its own suites and its -updates/-security
# companions), turned into source stanzas.
derive_deb822() {
  awk -v rel="$codename" '
    function flush() {
      if (keep && isdeb && !disabled) printf "%s\n", stanza
      stanza = ""; keep = 0; isdeb = 0; disabled = 0
    }
    /^[ \t]*$/ { flush(); next }
    /^Types:/ { isdeb = ($0 ~ /(^|[ \t])deb([ \t]|$)/); $0 = "Types: deb-src" }
    /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == rel || index($i, rel "-") == 1) keep = 1 }
    /^Enabled:[ \t]*no/ { disabled = 1 }
    { stanza = stanza $0 "\n" }
    END { flush() }' "$1"
}

# One-line entries: "deb [options] URI SUITE COMPONENTS..." of this release.
derive_one_line() {
  awk -v rel="$codename" '
    $1 != "deb" { next }
    {
      i = 2
      if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      suite = $(i + 1)
      if (suite == rel || index(suite, rel "-") == 1) { sub(/^deb/, "deb-src"); print }
    }' "$1"
}

derive_sources() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  cat > "$apt_dir/apt.conf" <<CONF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "root";
CONF
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && derive_one_line "$f"
  done > "$apt_dir/sources.list.d/derived.list"
  n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    derive_deb822 "$f" > "$apt_dir/sources.list.d/derived-$n.sources"
  done
  if ! grep -qs . "$apt_dir"/sources.list.d/*; then
    echo "windows deps: no apt source for '$codename' to derive a deb-src entry from" >&2
    exit 1
  fi
}

# Fetches and unpacks a source package, newest version first: a mirror may list a
# version whose files it no longer (or not yet) serves.
fetch_source() {
  package=$1
  versions=$(apt-cache showsrc "$package" | awk '/^Version:/ { print $2 }' |
             sort -u | sort -r -V)
  for v in $versions; do
    if (cd "$work/src" && apt-get source -qq "$package=$v" >/dev/null 2>&1); then
      echo "windows deps: $package $v"
      return 0
    fi
  done
  echo "windows deps: could not fetch a source of $package" >&2
  exit 1
}

# The unpacked tree of a fetched source package.
source_dir() {
  find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n1
}

# Configures and builds one target of a source tree; prints the build folder.
cmake_build() {
  src=$1
  target=$2
  shift 2
  out=$work/build/$(basename "$src")
  mkdir -p "$work/build"
  cmake -S "$src" -B "$out" -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_COMPILER_LAUNCHER="$(command -v ccache || true)" \
    "$@" > "$out.configure.log"
  cmake --build "$out" --target "$target" -j2 > "$out.build.log"
  echo "$out"
}

derive_sources
export APT_CONFIG="$apt_dir/apt.conf"
apt-get update -qq
fetch_source libpng1.6
fetch_source libjpeg-turbo

# zlib: the archive and its two headers, so the prefix is complete on its own.
cp "$mingw_root/include/zlib.h" "$mingw_root/include/zconf.h" "$prefix/include/"
cp "$mingw_root/lib/libz.a" "$prefix/lib/"

png_src=$(source_dir libpng1.6)
cmake_build "$png_src" install \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" > /dev/null

# Only the library: the source's install step would first build its command-line tools.
jpeg_src=$(source_dir libjpeg-turbo)
jpeg_build=$(cmake_build "$jpeg_src" jpeg-static \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF)
cp "$jpeg_build/libjpeg.a" "$prefix/lib/"
cp "$jpeg_build/jconfig.h" "$prefix/include/"
# jpegint.h is read too, because the framework defines JPEG_INTERNALS.
for header in jpeglib.h jmorecfg.h jerror.h jpegint.h; do
  cp "$jpeg_src/$header" "$prefix/include/"
done
# windows.h defines boolean outside the namespace the framework wraps jpeglib.h in, so
# the guarded typedef would leave the namespace without one.
sed -i '/^#ifndef __RPCNDR_H__/{N;N;s/^[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
  "$prefix/include/jconfig.h"
grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"

for lib in libz.a libpng16.a libjpeg.a; do
  [ -f "$prefix/lib/$lib" ] || { echo "windows deps: $lib missing" >&2; exit 1; }
done
echo "$recipe" > "$stamp"
echo "windows deps: built into $prefix"
