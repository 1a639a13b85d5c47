#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Pasture needs.
# Idempotent and non-interactive: it only calls apt-get when something is missing,
# and uses sudo only when it is not already running as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libglm-dev nlohmann-json3-dev
  libbullet-dev librecast-dev
  libsdl2-dev xvfb xauth xdotool x11-apps imagemagick
  libssl-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri glslang-tools libstb-dev
  libharfbuzz-dev libfreetype-dev libharfbuzz-bin fonts-noto-core fonts-noto-cjk
  libopenal-dev libsndfile1-dev
  libimgui-dev
  python3
  clang libclang-rt-14-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
