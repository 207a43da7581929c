#!/bin/sh
# Installs the Debian package the way a user of a bare Debian 12 would, and checks that what apt
# brings along is enough: a minimal root (debootstrap --variant=minbase bookworm) from Debian's
# mirror, `apt-get install ./palimora.deb` inside it, then the Standalone started there against an
# X server outside (its socket bind-mounted in) must show its window with text, and palimora-render
# must render a small WAV file there to the same bytes as outside. Prints how long each part took.
# Needs root (debootstrap, chroot, mount) and the network.
#
# Usage: tests/package/minimal-system-test.sh PATH/palimora_VERSION_ARCH.deb
#   PALIMORA_DEBIAN_MIRROR  the mirror (http://deb.debian.org/debian unless given)
#   PALIMORA_KEEP_SCREENSHOTS=DIR keeps the window's screenshot
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
deb=$(realpath "${1:?usage: minimal-system-test.sh PACKAGE.deb}")
mirror=${PALIMORA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
python=${PALIMORA_PYTHON:-/usr/bin/python3}
# shellcheck source=../support/xvfb.sh source-path=SCRIPTDIR
. "$repo/tests/support/xvfb.sh"

[ "$(id -u)" -eq 0 ] || { echo "minimal-system test: needs root (debootstrap, chroot, mount)" >&2; exit 1; }

# Not under /tmp, which may be a tmpfs mounted nodev (the root's device files would not work).
work=$(mktemp -d "${TMPDIR:-/var/tmp}/palimora-minimal.XXXXXX")
root=$work/root
mounts=""
app_pid=""
failures=0

# Everything mounted into the root is unmounted before the root is removed, on every way out: a
# removal through a bind mount would delete the host's files. A mount still busy is detached
# (lazily unmounted), which takes it out of the tree all the same.
finish() {
  status=$?
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  stop_xvfb
  # Ours, newest first, then whatever else is left under the root (debootstrap's /proc, should it
  # have been stopped half-way).
  for m in $mounts $(awk -v w="$work/" 'index($2, w) == 1 { print $2 }' /proc/mounts | sort -r); do
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
  done
  if grep -q " $work/" /proc/mounts; then
    echo "minimal-system test: $work left in place, something is still mounted in it" >&2
  else
    rm -rf "$work"
  fi
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM
trap 'exit 143' HUP

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# mount ARGS... TARGET, remembered (last mounted first in the list) so that finish undoes it.
mount_in() {
  for target; do :; done
  mount "$@"
  mounts="$target $mounts"
}

in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

now() { date +%s.%N; }
took() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.0f s", b - a }'; }

# The smallest root apt works in: minbase is the packages of priority "required" and apt, without
# recommends, and debootstrap leaves bookworm's package list in it, so no apt-get update is
# needed. Its time goes on resolving, fetching and unpacking some 90 packages one by one, then on
# dpkg installing them; dpkg here writes without syncing every file (force-unsafe-io: a scratch
# root need not survive a power cut), which saves about a tenth of the dpkg part. For that the base
# system is unpacked first (--foreign), the setting placed, and the packages installed from
# inside the root (--second-stage, which mounts /proc and /sys there itself while it runs).
make_root() {
  echo "== minimal Debian 12 root from $mirror"
  started=$(now)
  debootstrap --variant=minbase --foreign bookworm "$root" "$mirror" > "$work/debootstrap.log" 2>&1 ||
    { cat "$work/debootstrap.log"; return 1; }
  echo force-unsafe-io > "$root/etc/dpkg/dpkg.cfg.d/palimora-test-unsafe-io"
  chroot "$root" /debootstrap/debootstrap --second-stage >> "$work/debootstrap.log" 2>&1 ||
    { cat "$work/debootstrap.log"; return 1; }
  time_root=$(took "$started")
  echo "root: $(in_root dpkg-query -W | wc -l) packages, $(du -sm "$root" | cut -f1) MB, $time_root"
}

# As the user would: apt-get install on the file, which fetches what it declares. Recommends stay
# out, so the checks below show that Depends alone make the programs work.
install_package() {
  echo "== apt-get install ./$(basename "$deb")"
  started=$(now)
  mount_in -t proc proc "$root/proc"
  cp "$deb" "$root/tmp/"
  in_root apt-get install -y -q --no-install-recommends "./tmp/$(basename "$deb")" > "$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; return 1; }
  time_install=$(took "$started")
  echo "installed: $(awk '$1 == "Setting" { print $3 }' "$work/apt.log" | paste -sd' ' -)"
  echo "$(grep '^Fetched' "$work/apt.log" || true); $time_install"
}

# The Standalone on an X server outside the root, reached through the server's socket folder
# bind-mounted in. The check: JUCE draws the window's title ("Palimora") itself, centred in its
# title bar on a flat fill; without a usable font that strip holds only the fill and the two
# title-bar buttons at the right. So the centre of the title bar must show a run of ink, smoothed
# glyph edges in many shades (window_text_check below). The Options button's label is checked the
# same way.
check_window() {
  echo "== the Standalone's window"
  start_xvfb || { fail "no X server"; return; }
  mkdir -p "$root/tmp/.X11-unix"
  mount_in --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root DISPLAY="$DISPLAY" /usr/bin/palimora \
    > "$work/palimora.log" 2>&1 &
  app_pid=$!
  # Until the window shows, the program ends, or a minute has gone by.
  window=""
  deadline=$(($(date +%s) + 60))
  while [ -z "$window" ] && kill -0 "$app_pid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do
    sleep 0.2
    window=$(xdotool search --onlyvisible --name '^Palimora$' 2>/dev/null | head -n 1) || true
  done
  if [ -z "$window" ]; then
    fail "the Standalone's window never appeared"
    kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" || echo "it exited with status $?"; app_pid=""; }
    cat "$work/palimora.log"
    return
  fi
  # The window is painted shortly after it maps; until then it is the X server's background.
  report=""
  deadline=$(($(date +%s) + 30))
  while :; do
    if import -window "$window" "$work/window.png" 2>> "$work/import.log" &&
      report=$("$python" "$here/window_text_check.py" "$work/window.png"); then
      echo "$report"
      break
    fi
    [ "$(date +%s)" -lt "$deadline" ] || { echo "$report"; fail "the window shows no text"; break; }
    sleep 0.5
  done
  if [ -n "${PALIMORA_KEEP_SCREENSHOTS:-}" ]; then
    mkdir -p "$PALIMORA_KEEP_SCREENSHOTS"
    cp "$work/window.png" "$PALIMORA_KEEP_SCREENSHOTS/minimal-system-window.png"
  fi
  kill -0 "$app_pid" 2>/dev/null || fail "the Standalone ended by itself: $(cat "$work/palimora.log")"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

# palimora-render on a one-second stereo WAV made here; the same program taken straight from the
# package must render the same bytes outside the root.
check_render() {
  echo "== palimora-render"
  "$python" - "$root/tmp/in.wav" <<'EOF'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2)
    w.setsampwidth(2)
    w.setframerate(44100)
    w.writeframes(b"".join(
        struct.pack("<hh", int(12000 * math.sin(2 * math.pi * 220 * n / 44100) * (1 - n / 44100)),
                    int(9000 * math.sin(2 * math.pi * 331 * n / 44100)))
        for n in range(44100)))
EOF
  set -- --mode millisecond --size 150ms --trigger alternating --quiet
  in_root palimora-render /tmp/in.wav /tmp/out.wav "$@" --plot /tmp/plot.png > "$work/render.log" 2>&1 ||
    { cat "$work/render.log"; fail "palimora-render failed in the minimal root"; return; }
  [ -s "$root/tmp/plot.png" ] || fail "palimora-render wrote no plot"
  mkdir "$work/unpacked"
  dpkg-deb -x "$deb" "$work/unpacked"
  "$work/unpacked/usr/bin/palimora-render" "$root/tmp/in.wav" "$work/out.wav" "$@" > /dev/null 2>&1 ||
    { fail "palimora-render from the package failed outside the root"; return; }
  if cmp -s "$root/tmp/out.wav" "$work/out.wav"; then
    echo "out.wav: $(stat -c %s "$work/out.wav") bytes, the same inside the root and out"
  else
    fail "palimora-render renders other bytes in the minimal root than outside"
  fi
}

started_all=$(now)
make_root
install_package
checks_started=$(now)
check_window
check_render
echo "minimal system: root $time_root, install $time_install, checks $(took "$checks_started"), all $(took "$started_all")"

if [ "$failures" -ne 0 ]; then
  echo "minimal-system test: $failures failed"
  exit 1
fi
echo "minimal-system test: ok"
