#!/usr/bin/env bash
# Installs every Debian package the build, the player, the tests and the
# benchmarks need. Does nothing when all of them are already there.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ ccache
  qt6-base-dev libgl-dev qt6-translations-l10n
  libfluidsynth-dev fluid-soundfont-gm timgm6mb-soundfont
  libmpg123-dev libsndfile1-dev libsdl2-dev libsoxr-dev libtag1-dev
  fonts-ipafont-gothic libfontconfig-dev
  libgtest-dev libgmock-dev
  python3-mido sox lame ffmpeg mediainfo fluidsynth
  xvfb xauth python3-xlib openbox x11-utils
  dbus-daemon dbus-bin playerctl
  at-spi2-core python3-pyatspi
  pulseaudio pulseaudio-utils
  desktop-file-utils appstream shared-mime-info dpkg-dev
  clang libclang-rt-14-dev llvm python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
