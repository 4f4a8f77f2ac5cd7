#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need. Idempotent and quiet when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  g++ clang clang-format libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libbullet-dev libglm-dev nlohmann-json3-dev
  liblzma-dev xz-utils libcurl4-openssl-dev curl
  libzip-dev zipcmp zipmerge ziptool
  libstb-dev libfreetype-dev libtinygltf-dev libopenal-dev libvorbis-dev libimgui-dev
  libspdlog-dev libfmt-dev libcli11-dev libcpp-httplib-dev libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  default-jdk-headless
  xvfb xauth mesa-utils libgl1-mesa-dri libx11-dev
  fonts-dejavu-core fonts-noto-core fonts-lato fonts-wqy-microhei librsvg2-bin sox
  emscripten chromium dpkg-dev ccache
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
