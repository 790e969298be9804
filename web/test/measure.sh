#!/usr/bin/env bash
# The page's memory and frames in headless Chromium while the bot plays (measure.mjs): builds the
# page as the page test does, serves it with play-web's server and reports beside the desktop's
# --stats summary.
#   web/test/measure.sh NATIVE_BUILD_DIR [--dish all] [--seed 1] [--unpaced] [--fine-clock]
#                       [--until S] [--every MS]
# The page is built into NATIVE_BUILD_DIR/web-page (the page test's), the report goes to
# NATIVE_BUILD_DIR/web-measure (OUT_DIR names another folder).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
native=$(cd "$1" && pwd)
shift
site=$native/web-page

JOBS=${JOBS:-4} "$root/scripts/build-web.sh" "$site" "$native"

runner=$native/web-runner
mkdir -p "$runner"
cp -p "$here/package.json" "$here/package-lock.json" "$here/measure.mjs" "$runner/"
cd "$runner"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
SITE_DIR=$site/dist SERVE_SCRIPT=$root/web/serve.py OUT_DIR=${OUT_DIR:-$native/web-measure} \
  node measure.mjs "$@"
