#!/usr/bin/env bash
# Starts each program in turn on one virtual X display, from /, and saves a
# picture of its window as OUT.png with its standard error as OUT.png.err.
#   window_shots.sh PROGRAM OUT.png [PROGRAM OUT.png ...]
set -euo pipefail
# In the sanitizer build: libxkbcommon-x11, which only a real X display
# brings in, hands strndup a string that the strict string check flags
# inside that library. Every other check stays on.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS=${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}
fi
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
fi
xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash -c '
  while [ $# -gt 0 ]; do
    program=$1; out=$2; shift 2
    (cd / && QT_QPA_PLATFORM=xcb exec "$program" 2>"$out.err") & pid=$!
    id=""
    for i in $(seq 1 100); do
      sleep 0.1
      id=$(xwininfo -root -tree | awk "/\"Brisko Quarnel/ {print \$1; exit}")
      [ -n "$id" ] && break
    done
    sleep 1
    if [ -n "$id" ]; then /usr/bin/import -window "$id" "$out"; fi
    kill $pid; wait $pid 2>/dev/null || true
  done
' _ "$@"
