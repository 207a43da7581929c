#!/bin/sh
# Installs the Debian package into a scratch root with dpkg, as a user's system would get it,
# and checks it there: lintian finds no error, every file sits where it belongs, the declared
# dependencies cover every library the binaries link against, Ardour's scanners read the installed VST 2
# and VST3, jalv runs the installed LV2, the programs start; then removes it and checks that
# nothing of it is left. Last, minimal-system-test.sh installs it with apt into a bare Debian 12
# and runs it there (as root, through sudo when not run as root; it needs the network).
# Usage: tests/package/deb-test.sh PATH/palimora_VERSION_ARCH.deb
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
deb=$(realpath "${1:?usage: deb-test.sh PACKAGE.deb}")
uri=https://vexmoor.invalid/plugins/palimora

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir "$root"
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Every file the package must install, and nothing else.
expected_files() {
  cat <<'EOF'
/usr/bin/palimora
/usr/bin/palimora-render
/usr/lib/lv2/Palimora.lv2/dsp.ttl
/usr/lib/lv2/Palimora.lv2/libPalimora.so
/usr/lib/lv2/Palimora.lv2/manifest.ttl
/usr/lib/lv2/Palimora.lv2/ui.ttl
/usr/lib/vst/Palimora.so
/usr/lib/vst3/Palimora.vst3/Contents/x86_64-linux/Palimora.so
/usr/share/applications/palimora.desktop
/usr/share/doc/palimora/changelog.gz
/usr/share/doc/palimora/copyright
/usr/share/icons/hicolor/256x256/apps/palimora.png
/usr/share/icons/hicolor/48x48/apps/palimora.png
/usr/share/man/man1/palimora-render.1.gz
/usr/share/man/man1/palimora.1.gz
EOF
}

# dpkg on the scratch root; its messages are shown only when it fails.
dpkg_root() {
  dpkg --root="$root" --log="$work/dpkg.log" --force-not-root "$@" > "$work/dpkg.out" 2>&1 ||
    { cat "$work/dpkg.out"; return 1; }
}

check_lintian() {
  echo "== lintian"
  lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"
}

install_package() {
  echo "== install into $root"
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
  # The scratch root holds no other package; the dependencies are checked against this system below.
  dpkg_root --force-depends --install "$deb"
}

check_file_list() {
  echo "== file list"
  dpkg_root --listfiles palimora
  while read -r f; do [ -d "$root$f" ] || echo "$f"; done < "$work/dpkg.out" | sort > "$work/installed"
  expected_files | diff -u - "$work/installed" || fail "installed files (+) differ from the expected ones (-)"
}

# The package that holds a library on this system (paths under /lib are listed as such).
owner_of() {
  dpkg -S "$1" 2>/dev/null || dpkg -S "$(realpath "$1")" 2>/dev/null || true
}

# Each library an installed binary links against must come from a package named in Depends.
check_dependencies() {
  echo "== dependencies"
  depends=$(dpkg-deb --field "$deb" Depends)
  echo "Depends: $depends"
  packages=$(echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (:].*//')
  for binary in $(find "$root/usr" -type f \( -name '*.so' -o -path '*/usr/bin/*' \)); do
    resolved=$(ldd "$binary")
    for needed in $(objdump -p "$binary" | awk '$1 == "NEEDED" { print $2 }'); do
      # "name => path", or the dynamic loader's own path
      library=$(echo "$resolved" | awk -v n="$needed" '$1 == n { print $3 }
                                                        substr($1, length($1) - length(n)) == "/" n { print $1 }')
      [ -n "$library" ] || { fail "${binary#$root}: $needed not found"; continue; }
      owner=$(owner_of "$library" | cut -d: -f1 | head -n1)
      echo "$packages" | grep -qx "$owner" ||
        fail "${binary#$root} links $needed from '$owner', which Depends does not name"
    done
  done
}

check_programs() {
  echo "== programs"
  "$root/usr/bin/palimora-render" --help >/dev/null || fail "palimora-render --help fails"
  version=$(dpkg-deb --field "$deb" Version)
  # The application answers without a display.
  [ "$(env -u DISPLAY "$root/usr/bin/palimora" --version)" = "Palimora $version" ] ||
    fail "palimora --version does not print \"Palimora $version\""
  env -u DISPLAY "$root/usr/bin/palimora" --help >/dev/null || fail "palimora --help fails"
  for page in palimora palimora-render; do
    manual=$root/usr/share/man/man1/$page.1.gz
    warnings=$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
    zcat "$manual" | grep -q "^\.TH .*$version" || fail "man page $page does not name version $version"
  done
  for size in 48 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/palimora.png
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] || fail "$icon is not $size pixels square"
  done
  desktop-file-validate "$root/usr/share/applications/palimora.desktop" || fail "the .desktop file is invalid"
  grep -qx 'Exec=palimora' "$root/usr/share/applications/palimora.desktop" || fail "the menu entry starts another program"
}

check_in_hosts() {
  echo "== installed plug-ins in hosts"
  "$repo/tests/host/ardour-scan.sh" vst "$root/usr/lib/vst/Palimora.so" || fail "Ardour's VST 2 scan"
  "$repo/tests/host/ardour-scan.sh" vst3 "$root/usr/lib/vst3/Palimora.vst3" || fail "Ardour's VST3 scan"
  "$repo/tests/host/jalv-run.sh" "$root/usr/lib/lv2/Palimora.lv2" "$uri" || fail "jalv"
}

remove_package() {
  echo "== remove"
  dpkg_root --purge palimora
  left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/*")
  [ -z "$left" ] || fail "left behind after removal: $left"
  ! dpkg --root="$root" --status palimora >/dev/null 2>&1 || fail "dpkg still knows the package"
}

# What apt brings along with the package must be enough on a system that has nothing else.
check_on_minimal_system() {
  echo "== on a minimal Debian 12"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo "$here/minimal-system-test.sh" "$deb" || fail "on a minimal Debian 12"
}

check_lintian
install_package
check_file_list
check_dependencies
check_programs
check_in_hosts
remove_package
check_on_minimal_system

if [ "$failures" -ne 0 ]; then
  echo "package test: $failures failed"
  exit 1
fi
echo "package test: ok"
