#!/usr/bin/env bash
# Screenshots of the window's three tabs on a virtual X display, for comparing
# the look before and after a change: tools/tab-shots.sh PROGRAM OUTDIR [SCALE]
# writes OUTDIR/buttons.png, expinput.png and global.png.
set -euo pipefail
source "$(dirname "$0")/virtual-window.sh"

three_tabs() {
  local out=$1 tab
  # The tab texts of the main notebook, in window coordinates at scale 1.
  for tab in "buttons 40" "expinput 110" "global 175"; do
    set -- $tab
    at "$2" 74; xdotool click 1
    park
    sleep 0.7
    photo "$out/$1.png"
  done
}

on_virtual_display "$(realpath "$1")" "${3:-1}" three_tabs "$(mkdir -p "$2" && cd "$2" && pwd)"
