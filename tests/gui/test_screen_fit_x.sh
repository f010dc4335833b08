#!/usr/bin/env bash
# The editor on real X displays of several sizes and scales, each with a
# window manager (openbox) and a taskbar that reserves its strip (tint2), as
# a user meets it: the window's whole frame lies in the work area, the
# control bar's controls lie in it and are drawn, the pictures are drawn from
# the double-size set where the scale is above 1, and at 100 % on a large
# screen nothing has changed. Screenshots are kept in the folder given.
#   test_screen_fit_x.sh <editor executable> <bin folder> <screenshot folder>
set -uo pipefail
editor=$(realpath "$1")
bin=$(realpath "$2")
shots=$3
for tool in Xvfb xdotool xwininfo xprop xrdb openbox tint2 import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
mkdir -p "$shots"
work=$(mktemp -d)
pids=()
stop_all() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  pids=()
}
trap 'stop_all; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# In the sanitized build: libxkbcommon-x11 reads its strings with strndup
# past their end, so the X editor runs without the strict string and leak
# checks (the offscreen tests keep both).
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}:detect_leaks=0"
fi
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR

failures=0
fail() { echo "FAIL $row: $*"; failures=$((failures + 1)); }

# One number from ImageMagick about a region of the screenshot.
measure() { # file geometry fx
  convert "$1" -crop "$2" +repage -colorspace gray -format "%[fx:$3]" info: 2>/dev/null
}
# How much fine detail a picture holds: the mean of its edges' strength,
# whatever its exact place.
detail() { convert "$1" -background black -flatten -colorspace gray -morphology Convolve Laplacian:0 \
  -format "%[fx:mean]" info: 2>/dev/null; }

# name width height dpi panel-side panel-height expected-scale(or -) scrolls
rows=(
  "1920x1080-100 1920 1080 96 bottom 40 1 no"
  "1920x1080-125 1920 1080 120 bottom 40 1.25 no"
  "1920x1080-150-taskbar72 1920 1080 144 bottom 72 - no"
  "2560x1440-200-toppanel 2560 1440 192 top 60 - no"
  "1366x768-100-taskbar40 1366 768 96 bottom 40 1 no"
  "1024x600-100 1024 600 96 bottom 40 1 yes"
)
for line in "${rows[@]}"; do
  read -r row w h dpi side panel want scrolls <<<"$line"
  Xvfb -displayfd 3 -screen 0 "${w}x${h}x24" -dpi "$dpi" -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
  : >"$work/display"
  printf 'Xft.dpi: %s\n' "$dpi" >"$work/xres"
  xrdb -nocpp -merge "$work/xres"
  openbox >/dev/null 2>&1 &
  pids+=($!)
  cat >"$work/tint2rc" <<RC
panel_items = T
panel_position = $side center horizontal
panel_size = 100% $panel
strut_policy = follow_size
panel_layer = top
background_color = #304050 100
RC
  tint2 -c "$work/tint2rc" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q ", $((h - panel))" && break
    sleep 0.1
  done
  QT_QPA_PLATFORM=xcb "$editor" >"$work/editor.log" 2>&1 &
  pids+=($!)
  # Until the window has stood still for two seconds: it settles its frame
  # and scale a moment after it shows.
  id="" last="" same=0
  for _ in $(seq 60); do
    sleep 0.5
    [ -z "$id" ] && id=$(xdotool search --onlyvisible --class brisko-quarnel 2>/dev/null | head -n1)
    [ -z "$id" ] && continue
    now=$(xwininfo -id "$id" 2>/dev/null | grep -E "Absolute|Width|Height" | tr -d ' \n')
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; last=$now; fi
    [ "$same" -ge 4 ] && break
  done
  if [ -z "$id" ]; then fail "the window did not show"; cat "$work/editor.log"; stop_all; continue; fi
  shot="$shots/$row.png"
  import -window root "$shot"
  info=$(xwininfo -id "$id")
  cx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  cy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  cw=$(sed -n 's/^ *Width: *//p' <<<"$info")
  ch=$(sed -n 's/^ *Height: *//p' <<<"$info")
  read -r fl fr ft fb < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r wx wy ww wh < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | cut -d' ' -f1-4)
  echo "$row: inside ${cw}x${ch} at ($cx,$cy), frame $fl $fr $ft $fb, work area ${ww}x${wh} at ($wx,$wy)"
  # The whole frame, title bar included, in the work area.
  if [ $((cx - fl)) -lt "$wx" ] || [ $((cy - ft)) -lt "$wy" ] || [ $((cx + cw + fr)) -gt $((wx + ww)) ] \
     || [ $((cy + ch + fb)) -gt $((wy + wh)) ]; then
    fail "the frame leaves the work area"
  fi
  scale=$(awk -v w="$cw" 'BEGIN { printf "%.3f", w / 880 }')
  desktop=$(awk -v d="$dpi" 'BEGIN { printf "%.3f", d / 96 }')
  if [ "$scrolls" = yes ]; then
    [ "$cw" -le 880 ] && [ "$ch" -lt 670 ] || fail "expected a window smaller than the design, got ${cw}x${ch}"
    scale=1
  else
    awk -v s="$scale" -v h="$ch" 'BEGIN { exit !(h >= 670 * s - 2 && h <= 670 * s + 2) }' \
      || fail "the design's proportions are lost: ${cw}x${ch}"
    awk -v s="$scale" -v d="$desktop" 'BEGIN { exit !(s >= 1 && s <= d + 0.005) }' \
      || fail "scale $scale is outside 1 to the desktop's $desktop"
    if [ "$want" != - ]; then
      awk -v s="$scale" -v t="$want" 'BEGIN { exit !(s - t < 0.005 && t - s < 0.005) }' \
        || fail "scale $scale, expected $want"
    fi
  fi
  if [ "$row" = 1920x1080-100 ]; then
    [ "$((cx - fl)),$((cy - ft)) ${cw}x${ch}" = "520,165 880x670" ] \
      || fail "at 100 % the window moved or changed: frame at ($((cx - fl)),$((cy - ft))), ${cw}x${ch}"
  fi
  # The control bar's five buttons and the logo: in the work area and drawn
  # (not one flat colour). Where the window scrolls they lie below its view.
  if [ "$scrolls" = no ]; then
    for bx in 100 230 410 540 730; do
      x=$(awk -v c="$cx" -v s="$scale" -v b="$bx" 'BEGIN { printf "%d", c + (10 + b) * s }')
      y=$(awk -v c="$cy" -v s="$scale" 'BEGIN { printf "%d", c + 595 * s }')
      bw=$(awk -v s="$scale" 'BEGIN { printf "%d", 110 * s }')
      bh=$(awk -v s="$scale" 'BEGIN { printf "%d", 50 * s }')
      [ $((y + bh)) -le $((wy + wh)) ] || fail "the button at $bx reaches below the work area"
      spread=$(measure "$shot" "${bw}x${bh}+$x+$y" standard_deviation)
      awk -v v="$spread" 'BEGIN { exit !(v > 0.05) }' || fail "the button at $bx is not drawn (spread $spread)"
    done
    # The logo: with more fine detail than the small picture blown up.
    lw=$(awk -v s="$scale" 'BEGIN { printf "%d", 80 * s }')
    lx=$(awk -v c="$cx" -v s="$scale" 'BEGIN { printf "%d", c + 11 * s }')
    ly=$(awk -v c="$cy" -v s="$scale" 'BEGIN { printf "%d", c + 582 * s }')
    convert "$shot" -crop "${lw}x${lw}+$lx+$ly" +repage "$work/logo-shown.png"
    convert "$bin/logo.png" -background black -flatten -resize "${lw}x${lw}!" "$work/logo-blurred.png"
    convert "$bin/logo@2x.png" -background black -flatten -resize "${lw}x${lw}!" "$work/logo-sharp.png"
    shown=$(detail "$work/logo-shown.png")
    blurred=$(detail "$work/logo-blurred.png")
    sharp=$(detail "$work/logo-sharp.png")
    echo "$row: logo detail $shown (from the small picture $blurred, from the double-size $sharp)"
    if awk -v s="$scale" 'BEGIN { exit !(s > 1.2) }'; then
      awk -v a="$shown" -v b="$blurred" -v c="$sharp" 'BEGIN { exit !(a > (b + c) / 2) }' \
        || fail "the logo is blurred"
    fi
  fi
  stop_all
done
echo "Screenshots: $shots"
[ "$failures" -eq 0 ]
