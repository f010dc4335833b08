# Sourced by the screenshot tools: runs the editor on a virtual X display and
# hands its window to a bash function.
#
#   on_virtual_display PROGRAM SCALE STEPS [ARGS...]
#
# starts PROGRAM at QT_SCALE_FACTOR=SCALE, waits for its window, and calls
# the function STEPS with ARGS. STEPS finds `id` (the window), `x0` and `y0`
# (its place on the screen) and `s` (the scale) set, and may use
# `at X Y` (the pointer to window coordinates at scale 1), `park` (the
# pointer on the black title, where no hover shows) and `photo FILE`.
# The run gets a data folder of its own: no recovery file of an earlier run
# asks first, and the clicks leave none behind.

at() { xdotool mousemove $((x0 + $1 * s)) $((y0 + $2 * s)); }
park() { at 5 5; }
photo() { /usr/bin/import -window "$id" "$1"; }

on_virtual_display() {
  local program=$1 scale=$2 steps=$3
  shift 3
  local data
  data=$(mktemp -d)
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$(mktemp -d)
    chmod 700 "$XDG_RUNTIME_DIR"
  fi
  # xvfb-run is a POSIX shell script, which drops exported bash functions:
  # the session gets their text instead.
  XDG_DATA_HOME=$data xvfb-run -a -s "-screen 0 2400x1600x24" bash -c "$(declare -f at park photo "$steps")"'
    set -euo pipefail
    program=$1; s=$2; steps=$3; shift 3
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
    "$steps" "$@"
    kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
  ' _ "$program" "$scale" "$steps" "$@"
  local status=$?
  rm -rf "$data"
  return $status
}
