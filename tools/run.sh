#!/usr/bin/env bash
# Starts the editor. Without a display it runs on a virtual one, saves a
# screenshot of the window into the build folder and ends.
set -euo pipefail
build=${1:-build}
program="$build/brisko-quarnel"
if [ ! -x "$program" ]; then
  echo "The editor has not been built: $program is missing." >&2
  exit 1
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi
shot="$(cd "$build" && pwd)/screenshot.png"
source "$(dirname "$0")/virtual-window.sh"
screenshot() { photo "$1"; }
on_virtual_display "$program" 1 screenshot "$shot"
echo "No display: the editor ran on a virtual display. Screenshot: $shot"
