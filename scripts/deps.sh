#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and play, only those missing.
# `scripts/deps.sh web` adds what the browser version needs to build and to be tested
# (emscripten, stb_image, Chromium, Node.js with npm).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libtinyxml2-dev libcairo2-dev nlohmann-json3-dev
  libmpg123-dev  # sound effects decoded ahead, off the mixer's lock
  zlib1g-dev
  espeak-ng sox libsox-fmt-mp3 lame
  festival festvox-us-slt-hts festival-hi festival-mr festival-te  # the voices (assetgen)
  xvfb xauth imagemagick
  gnuplot-nox  # tools/plot-stats
  dpkg-dev desktop-file-utils appstream  # the Debian package, the launcher and metainfo checks
  openjdk-17-jdk-headless
  clang-14 libclang-rt-14-dev
)
if [ "${1:-}" = web ]; then
  packages+=(emscripten libstb-dev chromium)
  # Node.js may come from elsewhere than Debian, with its own npm.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# The JDK's post-install links its man pages: slim images have no man folder for them.
$sudo mkdir -p /usr/share/man/man1
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
