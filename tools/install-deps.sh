#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite
  qtmultimedia5-dev libqt5multimedia5-plugins
  libqt5webkit5-dev libquazip1-qt5-dev
  qttools5-dev qttools5-dev-tools
  libavformat-dev libavcodec-dev libswresample-dev libavfilter-dev libavutil-dev
  libtag1-dev libsqlite3-dev sqlite3 libfftw3-dev libssl-dev
  ffmpeg fonts-wqy-microhei xvfb xauth
  pulseaudio pulseaudio-utils
  clang-format clang libclang-rt-14-dev
  nginx-light aria2 curl
)
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"
