#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need; only the missing ones.
set -euo pipefail
PACKAGES=(build-essential cmake ninja-build ccache pkg-config clang
  libogre-1.12-dev ogre-1.12-tools libcegui-mk2-dev libcegui-mk2-data libois-dev libbullet-dev
  librapidxml-dev libopenal-dev libvorbis-dev fonts-comfortaa
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev x11-utils xvfb xauth libgl1-mesa-dri libglx-mesa0 xdotool)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
