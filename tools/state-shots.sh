#!/usr/bin/env bash
# Screenshots of the window in the states a style change can touch (hover,
# press, mouse and keyboard focus on the control bar, the group radio
# buttons and the tab bars), for comparing the look before and after a
# change: tools/state-shots.sh PROGRAM OUTDIR [SCALE] writes OUTDIR/NN-state.png.
set -euo pipefail
source "$(dirname "$0")/virtual-window.sh"

states() {
  local out=$1 n=0
  shot() { sleep 0.5; n=$((n + 1)); photo "$out/$(printf %02d $n)-$1.png"; }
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
  at 40 74; xdotool click 1; at 150 160; xdotool click 1; park; xdotool key shift+Tab
  shot keyboard-focus-page-tabs
  xdotool key shift+Tab; shot keyboard-focus-before-page-tabs
}

on_virtual_display "$(realpath "$1")" "${3:-1}" states "$(mkdir -p "$2" && cd "$2" && pwd)"
