#!/usr/bin/env bash
# Screenshots of the window's three tabs on a virtual X display, for comparing
# the look before and after a change: tools/tab-shots.sh PROGRAM OUTDIR [SCALE]
# writes OUTDIR/buttons.png, expinput.png and global.png.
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
  program=$1; out=$2; scale=$3
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$program" & pid=$!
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
  # The tab texts of the main notebook, in window coordinates at scale 1.
  for tab in "buttons 40" "expinput 110" "global 175"; do
    set -- $tab
    xdotool mousemove $((x0 + $2 * scale)) $((y0 + 74 * scale)) click 1
    # Park the pointer on the black title area so that no hover shows.
    xdotool mousemove $((x0 + 5 * scale)) $((y0 + 5 * scale))
    sleep 0.7
    /usr/bin/import -window "$id" "$out/$1.png"
  done
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
' _ "$program" "$out" "$scale"
