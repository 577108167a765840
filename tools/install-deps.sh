#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need; only the missing ones.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl1.2-dev libpng-dev zlib1g-dev libgl-dev libglu1-mesa-dev libopenmpt-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb x11-utils libx11-dev libgl1-mesa-dri libglx-mesa0 tmux
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
