#!/bin/sh
# Builds the Debian package of a Release build: the plug-ins where Linux hosts look for them,
# the standalone application with its menu entry and icon, palimora-render with a manual page
# made from its --help, the licence and the changelog. Dependencies are what dpkg-shlibdeps
# finds the binaries linked against.
# Usage: packaging/deb/make-deb.sh BUILD_DIR      (writes BUILD_DIR/palimora_VERSION_ARCH.deb)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: make-deb.sh BUILD_DIR}" && pwd)
artefacts=$build/plugin/Palimora_artefacts/Release
work=$build/deb
root=$work/debian/palimora

fail() {
  echo "make-deb: $*" >&2
  exit 1
}

# The changelog names the version; it must be the one the build was configured with.
check_version() {
  version=$(dpkg-parsechangelog -l"$here/changelog" -SVersion)
  built=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  [ "$version" = "$built" ] || fail "packaging/deb/changelog is at $version, the build at $built"
}

# install(1) with the modes Debian expects: programs 0755, everything else 0644.
put() {
  mode=$1 from=$2 to=$root$3
  [ -e "$from" ] || fail "$from is missing: build it first (make build)"
  install -D -m "$mode" "$from" "$to"
}

# A plug-in bundle, whole, with the same modes: hosts load its binary, nobody runs it.
put_bundle() {
  from=$1 to=$root$2
  find "$from" -name '*.so' | grep -q . || fail "$from holds no binary: build it first (make build)"
  mkdir -p "$(dirname "$to")"
  cp -r "$from" "$to"
  find "$to" -type d -exec chmod 0755 {} +
  find "$to" -type f -exec chmod 0644 {} +
}

# The binaries, relative to the work folder, where the dpkg tools expect to be run.
elf_files() {
  (cd "$work" && find debian/palimora -type f \( -name '*.so' -o -path '*/usr/bin/*' \) | sort)
}

# Debian ships binaries without symbols; the plug-ins keep those a host calls.
strip_binaries() {
  for f in $(elf_files); do
    case $f in
      */usr/bin/*) strip --remove-section=.comment --remove-section=.note "$work/$f" ;;
      *) strip --remove-section=.comment --remove-section=.note --strip-unneeded "$work/$f" ;;
    esac
  done
}

gzip_into() {
  mkdir -p "$(dirname "$root$2")"
  gzip -9n < "$1" > "$root$2"
  chmod 0644 "$root$2"
}

manual_pages() {
  help2man --no-info --version-string="$version" \
    --name="run the Palimora effect over audio files" \
    --output="$work/palimora-render.1" "$root/usr/bin/palimora-render"
  gzip_into "$work/palimora-render.1" /usr/share/man/man1/palimora-render.1.gz
  # The page of the application names the version and month of the changelog's latest entry.
  sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$(date -u -d "@$SOURCE_DATE_EPOCH" '+%B %Y')/" \
    "$here/palimora.1" > "$work/palimora.1"
  gzip_into "$work/palimora.1" /usr/share/man/man1/palimora.1.gz
}

# The icon in the sizes menus use most, drawn by the window's own image generator.
icons() {
  for size in 48 256; do
    dir=$root/usr/share/icons/hicolor/${size}x$size/apps
    mkdir -p "$dir"
    (cd "$repo/images" && PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m generator.icon "$dir/palimora.png" "$size")
    chmod 0644 "$dir/palimora.png"
  done
}

control_and_deb() {
  cp "$here/control" "$here/changelog" "$work/debian/"
  mkdir -p "$root/DEBIAN"
  # What dpkg --verify checks the installed files against.
  (cd "$root" && find usr -type f | sort | xargs md5sum > DEBIAN/md5sums)
  chmod 0644 "$root/DEBIAN/md5sums"
  (cd "$work" && dpkg-shlibdeps -Tdebian/palimora.substvars $(elf_files) &&
    dpkg-gencontrol -ppalimora -Tdebian/palimora.substvars -Pdebian/palimora)
  deb=$build/palimora_${version}_$(dpkg --print-architecture).deb
  dpkg-deb --root-owner-group --build "$root" "$deb" >/dev/null
}

check_version
# Dates inside the package (manual page, file times) come from the changelog, so the same
# sources give the same package.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l"$here/changelog" -STimestamp)
export SOURCE_DATE_EPOCH

rm -rf "$work"
mkdir -p "$work/debian"
put 0644 "$artefacts/VST/Palimora.so" /usr/lib/vst/Palimora.so
put_bundle "$artefacts/VST3/Palimora.vst3" /usr/lib/vst3/Palimora.vst3
put_bundle "$artefacts/LV2/Palimora.lv2" /usr/lib/lv2/Palimora.lv2
put 0755 "$artefacts/Standalone/Palimora" /usr/bin/palimora
put 0755 "$build/tools/palimora-render" /usr/bin/palimora-render
strip_binaries
manual_pages
put 0644 "$here/palimora.desktop" /usr/share/applications/palimora.desktop
icons
put 0644 "$here/copyright" /usr/share/doc/palimora/copyright
gzip_into "$here/changelog" /usr/share/doc/palimora/changelog.gz
control_and_deb

echo "make-deb: $deb, $(stat -c %s "$deb") bytes"
