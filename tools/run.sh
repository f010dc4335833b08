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
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
fi
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" & pid=$!
  id=""
  for i in $(seq 1 50); do
    sleep 0.2
    id=$(xwininfo -root -tree 2>/dev/null | awk "/\"Brisko Quarnel/ {print \$1; exit}")
    [ -n "$id" ] && break
  done
  sleep 1
  /usr/bin/import -window "${id:-root}" "$2"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
' _ "$program" "$shot"
echo "No display: the editor ran on a virtual display. Screenshot: $shot"
