#!/usr/bin/env bash
# Runs the shipped Windows build under Wine on a 1920x1080 virtual screen, in
# a fresh prefix, from the unpacked zip (no DLL from the build folder) and
# from a silent install: the console program, the window, and "send to
# Tavik" / "load from Tavik" through cmd, the scripts and avrdude.exe on a COM
# port that Wine maps to a simulated controller.
# Usage: as_shipped.sh BUILD_DIR   (LINUX_BUILD: the Linux build, default build/)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: as_shipped.sh BUILD_DIR}" && pwd)
linux_build=${LINUX_BUILD:-$root/build}
version=1.01
title="Brisko Quarnel v 1.01 - build 230702"
zip="$build/brisko-quarnel-$version-windows-x64.zip"
setup="$build/brisko-quarnel-$version-setup.exe"
shots="$build/shots"
work=$(mktemp -d)
failures=0
pids=()

cleanup() {
  wineserver -k 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
unset BQ_WINDOWS_QT WINEPATH
wine_run() { BQ_WINE_TIMEOUT=${timeout_s:-120} "$root/tools/windows/wine-run.sh" "$@"; }

for f in "$zip" "$setup"; do [ -f "$f" ] || { echo "missing $f: run make windows"; exit 1; }; done
mkdir -p "$shots"
export WINEPREFIX="$work/prefix"
"$root/tools/windows/wine-prefix.sh" "$WINEPREFIX" || { echo "no Wine prefix"; exit 1; }

# A virtual screen of its own.
for n in $(seq 91 140); do [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }; done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
wineserver -p >"$work/wineserver.log" 2>&1
timeout 120 wine cmd /c exit >/dev/null 2>&1 </dev/null

mkdir -p "$work/app" && (cd "$work/app" && cmake -E tar xf "$zip")
app="$work/app/brisko-quarnel-$version-windows-x64"
cli() { (cd "$app" && wine_run brisko-quarnel-cli.exe "$@"); }

# --- The console program.
out=$(cli --version | tr -d '\r')
[ "$out" = "Brisko Quarnel 1.01 build 230702" ] && pass "--version" || fail "--version said '$out'"
cli show 'bin\default.hex' --json >"$work/win.json"
if [ -x "$linux_build/brisko-quarnel" ]; then
  "$linux_build/brisko-quarnel" show "$app/bin/default.hex" --json >"$work/linux.json"
  tr -d '\r' <"$work/win.json" | cmp -s - "$work/linux.json" && pass "show --json as on Linux" \
    || fail "show --json differs from the Linux program's"
fi
tr -d '\r' <"$work/win.json" >"$work/settings.json"
sed -i 's/"name": "[^"]*"/"name": "WINE"/' "$work/settings.json"
cp "$work/settings.json" "$app/settings.json"
if cli import settings.json --onto 'bin\default.hex' -o imported.hex; then
  if [ -x "$linux_build/brisko-quarnel" ]; then
    "$linux_build/brisko-quarnel" import "$work/settings.json" --onto "$app/bin/default.hex" -o "$work/linux-imported.hex"
    tr -d '\r' <"$app/imported.hex" | cmp -s - "$work/linux-imported.hex" && pass "import as on Linux" \
      || fail "import wrote other records than the Linux program"
  fi
  [ "$(grep -c $'\r$' "$app/imported.hex")" = "$(wc -l <"$app/imported.hex")" ] && pass "import writes CR LF" \
    || fail "import's lines do not all end in CR LF"
else
  fail "import"
fi
cli sheet 'bin\default.hex' -o sheet.pdf && head -c 5 "$app/sheet.pdf" | grep -q '%PDF-' && pass "sheet" || fail "sheet"
cli show nothing.hex >/dev/null 2>&1; [ $? -eq 1 ] && pass "a missing file is refused" || fail "missing file not refused"

# --- The window.
window_id() {
  for _ in $(seq 1 ${2:-450}); do
    id=$(xdotool search --name "^$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
# The editor's visible windows: the main window, and its boxes when open.
windows_of_editor() { xdotool search --onlyvisible --classname 'brisko-quarnel' 2>/dev/null | wc -l; }
geometry_of() { xdotool getwindowgeometry "$1" | awk '/Position/{print $2} /Geometry/{print $2}' | tr '\n' ' '; }
click() { xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1; }

start_editor() { # folder [args...]
  local folder=$1; shift
  (cd "$folder" && BQ_WINE_TIMEOUT=600 "$root/tools/windows/wine-run.sh" brisko-quarnel.exe "$@") >"$work/editor.log" 2>&1 &
  editor=$!
  id=$(window_id "$title") || { fail "the window did not appear"; sed 's/^/  editor: /' "$work/editor.log" | tail -20; return 1; }
  sleep 2
  read -r pos size <<<"$(geometry_of "$id")"
  wx=${pos%,*}; wy=${pos#*,}
  return 0
}
# Closed as a user closes it (Alt+F4), so the program really ends: a
# destroyed X window would leave it running, its files in use.
close_window() {
  xdotool windowfocus --sync "$1" key alt+F4 2>/dev/null
  for _ in $(seq 50); do xdotool search --name "^$title" >/dev/null 2>&1 || return 0; sleep 0.2; done
  return 1
}
stop_editor() { close_window "$id"; kill "$editor" 2>/dev/null; wait "$editor" 2>/dev/null; sleep 1; }

# Settings that differ from the template in a name and a command.
"$linux_build/brisko-quarnel" show "$app/bin/default.hex" --json >"$work/b.json"
python3 - "$work/b.json" <<'PY'
import json, sys
p = sys.argv[1]; d = json.load(open(p))
d["buttons"][0]["name"] = "SEND"; d["buttons"][7]["name"] = "WINE"
json.dump(d, open(p, "w"), indent=1)
PY
"$linux_build/brisko-quarnel" import "$work/b.json" --onto "$app/bin/default.hex" -o "$app/chosen.hex"

export BQ_PROGRAMMER="-c arduino -P COM5 -b 115200"
if start_editor "$app" chosen.hex; then
  [ "$size" = "880x670" ] && pass "window 880 x 670" || fail "window is $size"
  # Windows places the frame at 520, 165; the X window is its client area,
  # below the caption Wine draws.
  px=${pos%,*}; py=${pos#*,}
  [ "$px" -eq 520 ] && [ "$py" -ge 165 ] && [ "$py" -le 200 ] && pass "window at 520, 165" || fail "window at $pos"
  /usr/bin/import -window root "$shots/window.png" 2>/dev/null
  # Controller: the simulator on a pseudo-terminal that Wine calls COM5.
  sim="$work/stk500_sim"
  g++ -std=c++17 -O1 -o "$sim" "$root/tests/sim/stk500_sim.cpp" -lpthread || fail "simulator build"
  start_sim() { # eeprom file
    rm -f "$work/tty"
    "$sim" --link "$work/tty" --eeprom "$1" >"$work/sim.out" 2>&1 & sim_pid=$!; pids+=($sim_pid)
    for _ in $(seq 50); do grep -qx ready "$work/sim.out" && break; sleep 0.1; done
    ln -sfn "$(readlink -f "$work/tty")" "$WINEPREFIX/dosdevices/com5"
  }
  stop_sim() { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; }
  same_bytes() { # a.hex b.hex: every byte a holds is b's
    python3 - "$1" "$2" <<'PY'
import sys
def load(p):
    m = {}
    for line in open(p, newline=None):
        line = line.strip()
        if not line.startswith(":") or line[7:9] != "00":
            continue
        n, a = int(line[1:3], 16), int(line[3:7], 16)
        for i in range(n):
            m[a + i] = int(line[9 + 2 * i: 11 + 2 * i], 16)
    return m
a, b = load(sys.argv[1]), load(sys.argv[2])
bad = [k for k in sorted(a) if b.get(k) != a[k]]
if bad:
    print("first difference at 0x%04X" % bad[0]); sys.exit(1)
PY
  }
  printf ':00000001FF\n' >"$work/blank.hex"
  start_sim "$work/blank.hex"
  click $((10 + 540 + 55)) $((580 + 15 + 25))    # "send to Tavik"
  for _ in $(seq 60); do same_bytes "$app/chosen.hex" "$work/blank.hex" >/dev/null && break; sleep 0.5; done
  same_bytes "$app/chosen.hex" "$work/blank.hex" && pass "send to Tavik wrote the settings" || fail "send to Tavik"
  stop_sim
  # Tavik now holds other settings: load them, then send them to a blank one.
  cp "$root/bin/default.hex" "$work/tavik.hex"
  sed -i 's/\r$//' "$work/tavik.hex"
  start_sim "$work/tavik.hex"
  # avrdude under Wine reads this link in about 5 seconds, past the fixed
  # 4-second wait: the editor waits on for the file.
  click $((10 + 410 + 55)) $((580 + 15 + 25))    # "load from Tavik"
  for _ in $(seq 60); do same_bytes "$work/tavik.hex" "$app/temp.hex" >/dev/null 2>&1 && break; sleep 0.5; done
  sleep 3
  /usr/bin/import -window root "$shots/after-load.png" 2>/dev/null
  boxes=$(windows_of_editor)
  loaded=""
  [ "$boxes" -le 1 ] && same_bytes "$work/tavik.hex" "$app/temp.hex" >/dev/null 2>&1 && loaded=1
  [ "$boxes" -gt 1 ] && { xdotool key Return; sleep 1; }
  [ -n "$loaded" ] && pass "load from Tavik read the controller" || fail "load from Tavik"
  stop_sim
  printf ':00000001FF\n' >"$work/blank2.hex"
  start_sim "$work/blank2.hex"
  click $((10 + 540 + 55)) $((580 + 15 + 25))
  # With settings read from Tavik to compare with, the editor asks first.
  for _ in $(seq 20); do [ "$(windows_of_editor)" -gt 1 ] && break; sleep 0.25; done
  [ "$(windows_of_editor)" -gt 1 ] && pass "the send is reviewed first" && xdotool key Return
  for _ in $(seq 120); do same_bytes "$work/tavik.hex" "$work/blank2.hex" >/dev/null && break; sleep 0.5; done
  same_bytes "$work/tavik.hex" "$work/blank2.hex" && pass "what was loaded from Tavik is what is sent" \
    || { fail "the loaded settings did not reach the editor"; /usr/bin/import -window root "$shots/after-send.png" 2>/dev/null; }
  stop_sim
  stop_editor
fi
unset BQ_PROGRAMMER

# --- The installer.
timeout_s=120 wine_run "$setup" /S
installed="$WINEPREFIX/drive_c/Program Files/Brisko Quarnel"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Brisko Quarnel"
[ -f "$installed/brisko-quarnel.exe" ] && [ -f "$installed/uninstall.exe" ] && pass "silent install" || fail "silent install"
[ -f "$menu/Brisko Quarnel.lnk" ] && pass "Start-menu shortcut" || fail "no Start-menu shortcut"
# Started through its shortcut, as a user does: the shortcut's working folder
# must be the program's, or it finds nothing.
(wine_run start "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Brisko Quarnel\\Brisko Quarnel.lnk") >/dev/null 2>&1 &
if id=$(window_id "$title"); then
  sleep 3
  /usr/bin/import -window root "$shots/installed.png" 2>/dev/null
  # Its template loaded: no error box beside the window.
  boxes=$(windows_of_editor)
  [ "$boxes" -eq 1 ] && pass "the installed program starts from its shortcut" || fail "the installed program showed a message"
  close_window "$id" || fail "the installed program did not close"
else
  fail "the installed program did not start from its shortcut"
fi
timeout_s=120 wine_run "$installed/uninstall.exe" /S
# The uninstaller runs on from a copy of itself in the temporary folder.
for _ in $(seq 60); do [ ! -e "$installed/brisko-quarnel.exe" ] && [ ! -e "$menu" ] && break; sleep 0.5; done
[ ! -e "$installed/brisko-quarnel.exe" ] && [ ! -e "$menu" ] && pass "silent uninstall" \
  || { fail "uninstall left files"; find "$installed" "$menu" -maxdepth 1 2>/dev/null | head -20 | sed 's/^/  left: /'; }

[ "$failures" -eq 0 ]
