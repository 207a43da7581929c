#!/bin/sh
# Installs the Debian packages a build or test step needs, skipping those already present.
# Usage: tools/install-deps.sh GROUP...   (groups: build test host render package windows installer)
set -eu

pkgs_build="cmake g++ make ccache pkg-config dpkg-dev juce-modules-source fst-dev \
  libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libx11-dev \
  libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libgl-dev \
  lv2-dev liblilv-dev libgtest-dev libgmock-dev libbenchmark-dev python3 python3-pil python3-numpy \
  fonts-liberation zlib1g-dev libpng-dev patch"
pkgs_test="clang clang-format libclang-rt-14-dev xvfb xauth xdotool x11-utils xsettingsd imagemagick lintian desktop-file-utils \
  debootstrap"
pkgs_host="ardour audacity jalv jackd2 sordi ffmpeg"
pkgs_render="espeak-ng sox libflac-dev"
pkgs_package="dpkg-dev help2man"
pkgs_installer="nsis"
pkgs_windows="g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine wine64 dpkg-dev"

want=""
for group in "$@"; do
  eval "want=\"\$want \$pkgs_$group\""
done

missing=""
for p in $want; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends $missing
