#!/usr/bin/env bash
# The page test (CTest runs it): builds the page with emscripten, installs playwright-core from
# the lock file, and runs page_test.mjs against Debian's chromium.
#   web/test/run.sh NATIVE_BUILD_DIR
# The page is built into NATIVE_BUILD_DIR/web-page and the test runs from NATIVE_BUILD_DIR/web-runner
# (with its node_modules); screenshots and the report (sizes, timings, comparisons) go to
# NATIVE_BUILD_DIR/web-test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
native=$(cd "$1" && pwd)
site=$native/web-page

JOBS=${JOBS:-4} "$root/scripts/build-web.sh" "$site" "$native"

runner=$native/web-runner
mkdir -p "$runner"
cp -p "$here/package.json" "$here/package-lock.json" "$here/page_test.mjs" "$runner/"
cd "$runner"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
SITE_DIR=$site/dist SERVE_SCRIPT=$root/web/serve.py DESKTOP_PROGRAM=$native/desktop/chaatcart OUT_DIR=$native/web-test \
  node --test --test-reporter=tap page_test.mjs
