#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Nothing is asked of apt when every package is installed already; otherwise
# apt waits for another apt or dpkg that holds its locks (up to
# PLUMO_APT_LOCK_WAIT seconds, default 1800) instead of failing at once.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite
  qtmultimedia5-dev libqt5multimedia5-plugins
  libqt5webkit5-dev libquazip1-qt5-dev
  qttools5-dev qttools5-dev-tools qttranslations5-l10n
  libavformat-dev libavcodec-dev libswresample-dev libavfilter-dev libavutil-dev
  libtag1-dev libsqlite3-dev sqlite3 libfftw3-dev libssl-dev
  ffmpeg fonts-wqy-microhei xvfb xauth openbox
  pulseaudio pulseaudio-utils
  clang-format clang libclang-rt-14-dev
  nginx-light aria2 curl
)

# The packages that are not installed, from dpkg's own record in one call (no
# lock needed; an unknown package is simply not listed as installed).
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
declare -A is_installed=()
while read -r name status; do
  [ "$status" = installed ] && is_installed[$name]=1
done <<<"$installed"
missing=()
for package in "${packages[@]}"; do
  [ -n "${is_installed[$package]:-}" ] || missing+=("$package")
done
if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
# apt-get update takes the lists lock, apt-get install the dpkg lock as well;
# both wait while another apt or dpkg holds them.
wait=${PLUMO_APT_LOCK_WAIT:-1800}
$SUDO apt-get -o DPkg::Lock::Timeout="$wait" update -q
$SUDO apt-get -o DPkg::Lock::Timeout="$wait" install -y -q --no-install-recommends "${missing[@]}"
