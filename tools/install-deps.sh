#!/bin/sh
# Installs the Debian 12 packages the build, the program and its tests need.
# Safe to run again: only missing packages are installed, and the package
# lists are refreshed at most once per run, only when something is missing.
set -eu

# bc, libffi-dev, libxslt1-dev, libvorbis-dev, libogg-dev and valgrind bring
# HTML manuals the tag dialogs and the real program's editing are tried on
# (tests/tagdialogs/PageRoundTripTest.cpp, tests/desktop);
# desktop-file-utils checks the desktop entry the program installs.
PACKAGES="
  build-essential cmake ninja-build pkg-config ccache lld
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libqscintilla2-qt6-dev
  qt6-webengine-dev
  qt6-multimedia-dev libsndfile1-dev
  libhunspell-dev libmythes-dev hunspell-en-us mythes-en-us
  libjpeg62-turbo-dev libgif-dev libpng-dev qt6-image-formats-plugins
  libsecret-1-dev zlib1g-dev
  fonts-liberation2 fonts-dejavu-core
  breeze-icon-theme libqt6svg6
  python3 python3-pyftpdlib libgsf-bin curl libxml2-utils lftp desktop-file-utils
  dbus dbus-x11 gnome-keyring libglib2.0-bin python3-dbus python3-gi
  xvfb xauth
  bc libffi-dev libxslt1-dev libvorbis-dev libogg-dev valgrind
  openbox xdotool x11-utils imagemagick
"
# The last line: the suite that drives the program under a real X server
# (a window manager, the keys and mouse, the screen's pictures).
# `make fuzz` alone needs clang and its libFuzzer runtime: `install-deps.sh fuzz`.
if [ "${1:-}" = fuzz ]; then
  PACKAGES="$PACKAGES clang libclang-rt-14-dev"
fi
# `make bench` races ImageMagick's convert beside the image dialogs, linklint
# beside the link check and the hunspell program beside the spelling check:
# `install-deps.sh bench`.
if [ "${1:-}" = bench ]; then
  PACKAGES="$PACKAGES imagemagick linklint hunspell"
fi

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
