#!/usr/bin/env bash
# Builds the browser version (default in build-web/) and puts the page in its dist/ folder, exactly
# what a web server needs: index.html, chaatcart.js, chaatcart.wasm, the pack (pack-first.bin,
# pack-rest.bin, pack.js), sounds/, the web app manifest with icons/, and the service worker sw.js.
# The pack and the icons come from the native build's asset generator (default build/, built here
# if needed).
#   scripts/build-web.sh [WEB_DIR] [NATIVE_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
web=${1:-build-web}
native=${2:-build}
jobs=${JOBS:-$(nproc)}

if [ ! -f "$native/build.ninja" ]; then
  cmake -S . -B "$native" -G Ninja ${CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$native" -j"$jobs" --target assets icons

# Debian's emscripten finds its JavaScript parser through NODE_PATH.
if [ -z "${NODE_PATH:-}" ] && [ -d /usr/share/nodejs/acorn ]; then
  export NODE_PATH=/usr/share/nodejs
fi
emcmake cmake -S . -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=${WEB_BUILD_TYPE:-MinSizeRel} \
  -DCHAATCART_ASSET_DIR="$(cd "$native" && pwd)/assets" \
  -DCHAATCART_ICON_DIR="$(cd "$native" && pwd)/icons/hicolor" ${WEB_CMAKE_ARGS:-} >/dev/null
cmake --build "$web" -j"$jobs"
