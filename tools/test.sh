#!/usr/bin/env bash
# Runs every test; ctest's summary is the last thing printed.
set -uo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
cd "$build" && ctest --output-on-failure -j2 --timeout 600
