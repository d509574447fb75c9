#!/usr/bin/env bash
# Installs the missing Debian packages for one purpose: "play" (build and run the game) or "test" (also the
# test framework, benchmarks, the fuzzing compiler and the virtual display the window tests use; the default).
# Usage: scripts/install-deps.sh [play|test]
set -euo pipefail
purpose="${1:-test}"
PLAY=(build-essential cmake ninja-build ccache pkg-config
  libogre-1.12-dev libcegui-mk2-dev libcegui-mk2-data libois-dev libbullet-dev
  librapidxml-dev libopenal-dev libvorbis-dev fonts-comfortaa libgl1-mesa-dri libglx-mesa0)
TEST=(clang ogre-1.12-tools libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev x11-utils xvfb xauth xdotool)
case "$purpose" in
  play) PACKAGES=("${PLAY[@]}") ;;
  test) PACKAGES=("${PLAY[@]}" "${TEST[@]}") ;;
  *) echo "usage: $0 [play|test]" >&2; exit 2 ;;
esac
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
