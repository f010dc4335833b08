#!/usr/bin/env bash
# Screenshots of the window in the states a style change can touch (hover,
# press, mouse and keyboard focus on the control bar, the group radio
# buttons and the tab bars), for comparing the look before and after a
# change: tools/state-shots.sh PROGRAM OUTDIR [SCALE] writes OUTDIR/NN-state.png.
set -euo pipefail
program=$(realpath "$1"); out=$(mkdir -p "$2" && cd "$2" && pwd); scale=${3:-1}
# A data folder of its own: no recovery file of an earlier run asks first,
# and the clicks leave none behind.
export XDG_DATA_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
fi
xvfb-run -a -s "-screen 0 2400x1600x24" bash -c '
  program=$1; out=$2; s=$3
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$s "$program" & pid=$!
  id=""
  for i in $(seq 1 50); do
    sleep 0.2
    id=$(xwininfo -root -tree 2>/dev/null | awk "/\"Brisko Quarnel/ {print \$1; exit}")
    [ -n "$id" ] && break
  done
  [ -n "$id" ] || { echo "the window did not appear" >&2; kill $pid; exit 1; }
  sleep 1
  x0=$(xwininfo -id "$id" | awk "/Absolute upper-left X/ {print \$4}")
  y0=$(xwininfo -id "$id" | awk "/Absolute upper-left Y/ {print \$4}")
  n=0
  at() { xdotool mousemove $((x0 + $1 * s)) $((y0 + $2 * s)); }
  shot() { sleep 0.5; n=$((n + 1)); /usr/bin/import -window "$id" "$out/$(printf %02d $n)-$1.png"; }
  park() { at 5 5; }
  park; shot start
  at 165 620; shot hover-control-button
  at 295 620; xdotool mousedown 1; shot pressed-control-button
  park; xdotool mouseup 1; shot mouse-focus-control-button
  xdotool key Tab; shot keyboard-focus-control-button
  at 50 620; xdotool mousedown 1; shot pressed-logo
  park; xdotool mouseup 1; shot after-logo
  at 751 533; shot hover-radio
  xdotool click 1; park; shot checked-radio
  xdotool key Left; shot keyboard-radio
  at 120 120; xdotool click 1; park; shot page-tab-2
  xdotool key Right; shot keyboard-page-tab
  at 110 74; shot hover-main-tab
  xdotool click 1; park; shot main-tab-2
  xdotool key Right; shot keyboard-main-tab
  at 40 74; xdotool click 1; at 150 160; xdotool click 1; park; xdotool key shift+Tab; shot keyboard-focus-page-tabs
  xdotool key shift+Tab; shot keyboard-focus-before-page-tabs
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
' _ "$program" "$out" "$scale"
