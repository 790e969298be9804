#!/usr/bin/env bash
# Installs the Debian packages one job needs, only those missing, and says in one line what it
# installs (apt's own output goes to a log, shown only if apt fails).
#
#   scripts/deps.sh play   build the game and play it (./play)
#   scripts/deps.sh test   that, and run every test (./run-tests; the default)
#   scripts/deps.sh page   that of play, and build the browser version (./play-web)
#   scripts/deps.sh web    all that CI runs (.ci/run): the tests, the page and its test in
#                          headless Chromium, and the fuzzers
#   scripts/deps.sh dev    a developer's extras: Xvfb and ImageMagick (a real window and its
#                          screenshots), gnuplot (tools/plot-stats)
set -euo pipefail

job=${1:-test}
play=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libtinyxml2-dev nlohmann-json3-dev
  libmpg123-dev  # sound effects decoded ahead, off the mixer's lock
  zlib1g-dev
  libpng-dev  # pictures decoded straight into their texture's format
  libcairo2-dev espeak-ng sox libsox-fmt-mp3 lame  # the generated pack: pictures and voices
  festival festvox-us-slt-hts festival-hi festival-mr festival-te  # the voices (assetgen)
  file  # cpack's Debian package (the README's install)
)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  git dpkg-dev desktop-file-utils appstream lintian  # the package and its checks
  openjdk-17-jdk-headless  # the JNI library, tested against a real Java VM
)
page=(emscripten libstb-dev)
page_test=(chromium)
# Node.js may come from elsewhere than Debian, with its own npm.
command -v node >/dev/null || page_test+=(nodejs)
command -v npm >/dev/null || page_test+=(npm)
fuzz=(clang-14 libclang-rt-14-dev)
dev=(xvfb xauth imagemagick gnuplot-nox)

case "$job" in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" "${test[@]}") ;;
  page) packages=("${play[@]}" "${page[@]}") ;;
  web) packages=("${play[@]}" "${test[@]}" "${page[@]}" "${page_test[@]}" "${fuzz[@]}") ;;
  dev) packages=("${play[@]}" "${dev[@]}") ;;
  *)
    echo "usage: scripts/deps.sh [play|test|page|web|dev]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
log=$(mktemp "${TMPDIR:-/tmp}/chaatcart-apt.XXXXXX.log")
echo "scripts/deps.sh: installing ${missing[*]} (and what they need)"
export DEBIAN_FRONTEND=noninteractive
# The JDK's post-install links its man pages: slim images have no man folder for them.
if ! { $sudo apt-get update -qq && $sudo mkdir -p /usr/share/man/man1 &&
  $sudo apt-get install -y -qq --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}"; } \
  >"$log" 2>&1; then
  tail -n 25 "$log" >&2
  echo "scripts/deps.sh: apt-get failed; its whole log is $log" >&2
  exit 1
fi
rm -f "$log"
