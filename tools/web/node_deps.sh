#!/usr/bin/env bash
# Installs the browser checks' npm packages (puppeteer-core, from tools/web/package-lock.json) into
# tools/web/node_modules when they are missing or older than the lock file. puppeteer-core drives the
# system's Chromium: nothing is downloaded beside the npm packages.
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null
fi
