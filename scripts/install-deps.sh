#!/usr/bin/env bash
# Installs the Debian packages the engine builds, runs and is tested with; only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ git python3 ccache
  clang libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libegl1 libgles2
  libluajit-5.1-dev libpugixml-dev libspng-dev libjpeg62-turbo-dev libfreetype-dev libvorbis-dev libopenal-dev
  zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
  xvfb xauth
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
