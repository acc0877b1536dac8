#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Cinelark needs.
# Safe to run again: apt-get skips what is already there.
#   install-deps.sh [--bench]   --bench adds the players the benchmarks compare against
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config ninja-build
  libgtest-dev libgmock-dev libbenchmark-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  libx11-dev libxext-dev libxi-dev libxcb-xv0-dev libxcb-shm0-dev libgl-dev qt6-base-dev qt6-base-dev-tools
  libedit-dev libswscale-dev
  clang clang-tidy clang-format libclang-rt-14-dev
  # run time
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-libav gstreamer1.0-x
  # the ASF demuxer (.wma, .wmv)
  gstreamer1.0-plugins-ugly
  # tests and benchmarks
  xvfb xauth x11-utils x11-apps imagemagick ffmpeg gstreamer1.0-tools
  pulseaudio pulseaudio-utils sox
  # packages and the installed tree: Debian packaging, desktop data checks, window resizing
  dpkg-dev file appstream desktop-file-utils xdotool
)
if [ "${1:-}" = --bench ]; then
  # gst-play-1.0 and mpv, measured beside Cinelark; the tests never need them.
  packages+=(gstreamer1.0-plugins-base-apps mpv)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
