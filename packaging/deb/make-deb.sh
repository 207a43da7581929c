#!/bin/sh
# Builds the Debian package of a Release build: the plug-ins where Linux hosts look for them,
# the standalone application with its menu entry and icon, palimora-render with a manual page
# made from its --help, the licence and the changelog. Dependencies are what dpkg-shlibdeps
# finds the binaries linked against, and what they open at run time (see runtime_libraries and
# runtime_files), which dpkg-shlibdeps cannot see.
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

# The libraries the framework opens with dlopen at run time, found in JUCE 7.0.5's sources
# (/usr/share/juce/modules): dpkg-shlibdeps reads only the NEEDED entries, so it never sees them.
# One line each: the soname as the binaries spell it, the field it goes in ("-": none), the
# package, and where it is opened and why it belongs in that field. Whatever soname a binary holds
# beyond its NEEDED ones must have a line here, or the package is not built.
runtime_libraries() {
  cat <<'EOF'
libX11.so.6      Depends    libx11-6     juce_gui_basics/native/x11/juce_linux_X11_Symbols.h, X11Symbols::xLib: every window; without it the Standalone crashes
libXext.so.6     Depends    libxext6     same, xextLib: the MIT-SHM calls (XShm*) that draw the window, made unchecked when the X server offers MIT-SHM
libXcursor.so.1  Depends    libxcursor1  same, xcursorLib (JUCE_USE_XCURSOR=1): mouse cursors made from pictures (the hidden cursor, the dragging hand), called unchecked
libXrandr.so.2   Depends    libxrandr2   same, xrandrLib (JUCE_USE_XRANDR=1): the screens' layout when a window manager publishes a work area, called unchecked
libXinerama.so.1 Depends    libxinerama1 same, xineramaLib (JUCE_USE_XINERAMA=1): the screens' layout when RandR gives none, called unchecked
libXss.so.1      -          -            juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp, setScreenSaverEnabled: checked for null, and only keeps the screen saver off, which Palimora never asks for
libjack.so.0     Recommends libjack-jackd2-0|libjack-0.125 juce_audio_devices/native/juce_linux_JackAudio.cpp: the Standalone's JACK device type (in the build only with JUCE_JACK=1); without it, ALSA only
libjack.so       Recommends libjack-jackd2-0|libjack-0.125 same, the loader's second try
EOF
}

# Files the binaries read at run time: the window's text. JUCE on Linux draws text with FreeType
# from font files it finds itself, in the folders /etc/fonts/fonts.conf names
# (juce_graphics/native/juce_linux_Fonts.cpp; fontconfig the library is not used): that file comes
# with fontconfig-config. The editor asks for Arial, else Liberation Sans (screen/ArialFont.cpp);
# the framework's own texts (the Standalone's title bar, Options button, settings dialog) take
# JUCE's default sans-serif, the first installed of Verdana, Bitstream Vera Sans, Luxi Sans,
# Liberation Sans, DejaVu Sans (same file). Liberation Sans serves both.
runtime_files() {
  echo "fontconfig-config, fonts-liberation | fonts-liberation2"
}

# The packages of one field (Depends, Recommends) in $wanted, as that field lists them.
listed() {
  echo "$wanted" | awk -v f="$1" '$1 == f { print $2 }' | sed 's/|/ | /g' | paste -sd, - | sed 's/,/, /g'
}

# The substitution variables runtime:Depends and runtime:Recommends: the run-time files' packages,
# and those of the libraries the binaries name beyond what they link against.
runtime_substvars() {
  (cd "$work" && for f in $(elf_files); do
    needed=$(objdump -p "$f" | awk '$1 == "NEEDED" { print $2 }')
    strings -a "$f" | grep -E '^lib[A-Za-z0-9_+-]+\.so(\.[0-9]+)*$' | sort -u | while read -r soname; do
      echo "$needed" | grep -qxF "$soname" || echo "$f $soname"
    done
  done) > "$work/opened"
  : > "$work/wanted"
  while read -r f soname; do
    line=$(runtime_libraries | awk -v s="$soname" '$1 == s { print $2, $3 }')
    [ -n "$line" ] || fail "$f opens $soname, which runtime_libraries does not know: find where and add it"
    echo "$line" >> "$work/wanted"
  done < "$work/opened"
  wanted=$(sort -u "$work/wanted")
  depends=$(runtime_files)
  [ -z "$(listed Depends)" ] || depends="$depends, $(listed Depends)"
  echo "runtime:Depends=$depends" >> "$work/debian/palimora.substvars"
  echo "runtime:Recommends=$(listed Recommends)" >> "$work/debian/palimora.substvars"
}

control_and_deb() {
  cp "$here/control" "$here/changelog" "$work/debian/"
  mkdir -p "$root/DEBIAN"
  # What dpkg --verify checks the installed files against.
  (cd "$root" && find usr -type f | sort | xargs md5sum > DEBIAN/md5sums)
  chmod 0644 "$root/DEBIAN/md5sums"
  (cd "$work" && dpkg-shlibdeps -Tdebian/palimora.substvars $(elf_files))
  runtime_substvars
  (cd "$work" && dpkg-gencontrol -ppalimora -Tdebian/palimora.substvars -Pdebian/palimora)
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
