#!/usr/bin/env bash
# Runs the shipped Windows build under Wine on a 1920x1080 virtual screen, in
# a fresh prefix, from the unpacked zip (no DLL from the build folder) and
# from a silent install: the console program, and the window's "load from
# Tavik" and "send to Tavik", run by the window itself through avrdude.exe
# on a COM port that Wine maps to a simulated controller: what it wrote,
# byte for byte, and what it left behind. The user is "Łukasz 田中", a name
# outside the ANSI code page, with the zip unpacked in the profile's
# Downloads and both programs started from the profile's Documents.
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
unset BQ_WINDOWS_QT BQ_WINDOWS_RTMIDI WINEPATH
# Wine names the profile after $USER and reads Unix names as UTF-8 only in a
# UTF-8 locale; its ANSI code page stays the Western one.
export USER='Łukasz 田中' LOGNAME='Łukasz 田中' LANG=C.UTF-8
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

profile="$WINEPREFIX/drive_c/users/$USER"
win_profile="C:\\users\\$USER"
documents="$profile/Documents"
[ -d "$profile" ] || { echo "no profile folder for $USER"; exit 1; }
mkdir -p "$profile/Downloads" "$documents"
(cd "$profile/Downloads" && cmake -E tar xf "$zip")
app="$profile/Downloads/brisko-quarnel-$version-windows-x64"
win_app="$win_profile\\Downloads\\brisko-quarnel-$version-windows-x64"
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
# Wine has no MIDI device: the ports say so, with a hint, and succeed.
out=$(cli midi ports 2>"$work/midi-ports.err" | tr -d '\r'); status=$?
if [ $status -eq 0 ] && [ "$(echo "$out" | head -1)" = "no MIDI ports" ] && echo "$out" | grep -q "USB MIDI interface"; then
  pass "midi ports without MIDI"
else
  fail "midi ports without MIDI: exit $status, said: $out $(cat "$work/midi-ports.err")"
fi
cli midi send gear pc 5 >/dev/null 2>&1; [ $? -eq 1 ] && pass "midi send to no port is refused" || fail "midi send to no port not refused"
cli midi send gear pc 128 >/dev/null 2>&1; [ $? -eq 2 ] && pass "midi send of PC 128 is a usage error" || fail "midi send pc 128 not a usage error"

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

start_editor() { # folder [args...]: the zip's editor, started in that folder
  local folder=$1; shift
  (cd "$folder" && BQ_WINE_TIMEOUT=600 "$root/tools/windows/wine-run.sh" "$win_app\\brisko-quarnel.exe" "$@") >"$work/editor.log" 2>&1 &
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

# Settings that differ from the template in one button's name.
"$linux_build/brisko-quarnel" show "$app/bin/default.hex" --json >"$work/b.json"
python3 - "$work/b.json" <<'PY'
import json, sys
p = sys.argv[1]; d = json.load(open(p))
d["buttons"][0]["name"] = "SEND"
json.dump(d, open(p, "w"), indent=1)
PY
# In the user's Documents, named outside the ANSI code page too.
chosen="$documents/Tavik Łódź.hex"
"$linux_build/brisko-quarnel" import "$work/b.json" --onto "$app/bin/default.hex" -o "$chosen"
sed -i 's/"name": "SEND"/"name": "ZWEI"/' "$work/b.json"
second="$documents/zweite 田中.hex"
"$linux_build/brisko-quarnel" import "$work/b.json" --onto "$app/bin/default.hex" -o "$second"
# Controller: the simulator on a pseudo-terminal that Wine calls COM5.
sim="$work/stk500_sim"
g++ -std=c++17 -O1 -o "$sim" "$root/tests/sim/stk500_sim.cpp" "$root/tests/sim/avr_chip.cpp" -lpthread \
  || fail "simulator build"
start_sim() { # eeprom file [simulator options...]
  local eeprom=$1; shift
  rm -f "$work/tty" "$work/written"
  "$sim" --link "$work/tty" --eeprom "$eeprom" --written "$work/written" "$@" >"$work/sim.out" 2>&1 & sim_pid=$!; pids+=($sim_pid)
  for _ in $(seq 50); do grep -qx ready "$work/sim.out" && break; sleep 0.1; done
  ln -sfn "$(readlink -f "$work/tty")" "$WINEPREFIX/dosdevices/com5"
}
stop_sim() { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; }
written() { cat "$work/written" 2>/dev/null || echo 0; }
# An independent reading of Intel HEX: every byte a holds is b's.
same_bytes() { # a.hex b.hex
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
# Bytes in the 8-byte EEPROM pages where a and b differ.
page_bytes() { # a.hex b.hex
  python3 - "$1" "$2" <<'PY'
import sys
def load(p):
    m = {}
    for line in open(p, newline=None):
        line = line.strip()
        if line.startswith(":") and line[7:9] == "00":
            n, a = int(line[1:3], 16), int(line[3:7], 16)
            for i in range(n):
                m[a + i] = int(line[9 + 2 * i: 11 + 2 * i], 16)
    return m
a, b = load(sys.argv[1]), load(sys.argv[2])
print(8 * len({k // 8 for k in set(a) | set(b) if a.get(k, 0xFF) != b.get(k, 0xFF)}))
PY
}
# Waits until the editor shows a box beside its window and leaves it there:
# the progress window shares the editor's title but goes when avrdude ends,
# and no run under Wine here takes 15 seconds, so a second window that stays
# 15 seconds is a box waiting for the user.
wait_for_box() { # seconds
  local steady=0
  for _ in $(seq $(($1 * 2))); do
    if [ "$(windows_of_editor)" -gt 1 ]; then steady=$((steady + 1)); else steady=0; fi
    [ "$steady" -ge 30 ] && return 0
    sleep 0.5
  done
  return 1
}
answer_box() { xdotool key --clearmodifiers Return; sleep 1; }
# Every box answered with its default button.
answer_all() { for _ in $(seq 5); do wait_for_box 20 || return 0; answer_box; done; }
# What a run left in the program's folder beyond what was shipped and what this check put there.
left_in() { (cd "$1" && find . -type f -newer "$work/shipped-mark" | head -5); }
exchange_of_user() { find "$WINEPREFIX/drive_c/users" -ipath '*/AppData/Local/brisko-quarnel/temp.hex' 2>/dev/null | head -1; }
# The window's sends and load. The editor holds `held` unchanged; Tavik starts
# with `other`, one button's name apart.
window_transfers() { # label held.hex other.hex
  local label=$1 held=$2 tavik="$work/tavik.hex"
  cp "$3" "$tavik" && sed -i 's/\r$//' "$tavik"
  local pages; pages=$(page_bytes "$tavik" "$held")
  start_sim "$tavik"
  click $((10 + 540 + 55)) $((580 + 15 + 25))    # "send to Tavik": read, review, write, verify
  wait_for_box 120 && { /usr/bin/import -window root "$shots/$label-review.png" 2>/dev/null; answer_box; }
  wait_for_box 120 && { /usr/bin/import -window root "$shots/$label-sent.png" 2>/dev/null; answer_box; }
  same_bytes "$held" "$tavik" && [ "$(written)" = "$pages" ] \
    && pass "$label: a one-button send wrote only its pages ($pages bytes), every byte as chosen" \
    || fail "$label: one-button send wrote $(written) bytes, not $pages"
  click $((10 + 540 + 55)) $((580 + 15 + 25))    # the same again: Tavik holds it already
  wait_for_box 60 && answer_box
  [ "$(written)" = "$pages" ] && pass "$label: an unchanged send wrote nothing" || fail "$label: an unchanged send wrote $(written) bytes"
  stop_sim
  printf ':00000001FF\n' >"$work/other.hex"
  start_sim "$work/other.hex" --signature 1E9702
  click $((10 + 540 + 55)) $((580 + 15 + 25))
  wait_for_box 60 && { /usr/bin/import -window root "$shots/$label-wrong-chip.png" 2>/dev/null; answer_box; }
  [ "$(written)" = 0 ] && [ "$(cat "$work/other.hex")" = ":00000001FF" ] \
    && pass "$label: a chip that is not an ATmega1284P is refused, nothing written" || fail "$label: wrong chip: $(written) bytes written"
  stop_sim
  cp "$root/bin/default.hex" "$tavik" && sed -i 's/\r$//' "$tavik"
  start_sim "$tavik"
  # No exchange file from an earlier run may pass for this load's.
  find "$WINEPREFIX/drive_c/users" -ipath '*/AppData/Local/brisko-quarnel/temp.hex' -delete 2>/dev/null
  click $((10 + 410 + 55)) $((580 + 15 + 25))    # "load from Tavik"
  sleep 5
  answer_all
  local exchange; exchange=$(exchange_of_user)
  [ -n "$exchange" ] && same_bytes "$tavik" "$exchange" >/dev/null && [ "$(written)" = 0 ] \
    && pass "$label: load from Tavik read the controller into the user's data folder" \
    || fail "$label: load from Tavik (exchange file: ${exchange:-none})"
  stop_sim
}
export BQ_PROGRAMMER="-c arduino -P COM5 -b 115200"
touch "$work/shipped-mark"
# Started from another folder, as from a command prompt there: its own
# files found beside it, so no box (a missing one would be named in one).
if start_editor "$documents"; then
  /usr/bin/import -window root "$shots/from-documents.png" 2>/dev/null
  [ "$size" = "880x670" ] && [ "$(windows_of_editor)" -eq 1 ] && pass "started from another folder: the template, no box" \
    || fail "started from another folder, the editor showed a message"
  stop_editor
fi
# The same with a file named relative to that folder, as "Open with" and a
# drop on the icon start it: the sends below write what it opened.
if start_editor "$documents" "$(basename "$chosen")"; then
  [ "$(windows_of_editor)" -eq 1 ] && pass "started from another folder with a file: no box" \
    || fail "started from another folder with a file, the editor showed a message"
  [ "$size" = "880x670" ] && pass "window 880 x 670" || fail "window is $size"
  # Windows places the frame at 520, 165; the X window is its client area,
  # below the caption Wine draws.
  px=${pos%,*}; py=${pos#*,}
  [ "$px" -eq 520 ] && [ "$py" -ge 165 ] && [ "$py" -le 200 ] && pass "window at 520, 165" || fail "window at $pos"
  /usr/bin/import -window root "$shots/window.png" 2>/dev/null
  window_transfers zip "$chosen" "$root/bin/default.hex"
  stop_editor
  left=$(left_in "$app")
  [ -z "$left" ] && pass "nothing left in the program's folder" || fail "left in the program's folder: $left"
fi
unset BQ_PROGRAMMER

# --- The console program's transfers for this user, started in Documents
# with names relative to it: a send, a read into a file there, a firmware
# update from a file in Downloads (its backup lands in Documents) and a
# second send. avrdude.conf, the exchange file and the backup all lie under
# the profile.
console() { (cd "$documents" && wine_run "$win_app\\brisko-quarnel-cli.exe" "$@" -c arduino -P COM5 -b 115200) >"$work/console.log" 2>&1; }
firmware="$profile/Downloads/Tavik Firmware Łódź.hex"
python3 - "$firmware" "$work/firmware.bin" <<'PY'
import sys
data = bytes((i * 7 + 3) & 0xFF for i in range(512))
open(sys.argv[2], "wb").write(data)
with open(sys.argv[1], "w", newline="\r\n") as f:
    for a in range(0, len(data), 16):
        row = bytes([16, a >> 8, a & 0xFF, 0]) + data[a:a + 16]
        f.write(":%s%02X\n" % (row.hex().upper(), -sum(row) & 0xFF))
    f.write(":00000001FF\n")
PY
cp "$root/bin/default.hex" "$work/tavik.hex" && sed -i 's/\r$//' "$work/tavik.hex"
start_sim "$work/tavik.hex" --flash-out "$work/flash.bin"
console send "$(basename "$chosen")" && same_bytes "$chosen" "$work/tavik.hex" \
  && pass "console, profile outside the code page: send exact" || { fail "console send"; tail -5 "$work/console.log"; }
console read -o "gelesen 田中.hex" && same_bytes "$work/tavik.hex" "$documents/gelesen 田中.hex" \
  && same_bytes "$documents/gelesen 田中.hex" "$work/tavik.hex" \
  && pass "console: read into a file in Documents exact" || { fail "console read"; tail -5 "$work/console.log"; }
find "$documents" -name 'Tavik settings backup *.hex' -delete
# The simulated chip has no EESAVE: the flash's chip erase clears its EEPROM,
# so the backup is compared with what it held before.
cp "$work/tavik.hex" "$work/before-firmware.hex"
console firmware "..\\Downloads\\$(basename "$firmware")"; status=$?
stop_sim  # the flash is written out when avrdude leaves programming mode
backup=$(find "$documents" -name 'Tavik settings backup *.hex' | head -1)
[ "$status" -eq 0 ] && cmp -s "$work/flash.bin" "$work/firmware.bin" && [ -n "$backup" ] && same_bytes "$work/before-firmware.hex" "$backup" \
  && pass "console: firmware from Downloads written exact, settings backup in Documents" \
  || { fail "console firmware (backup: ${backup:-none})"; tail -5 "$work/console.log"; }
start_sim "$work/tavik.hex"
console send "$(basename "$second")" && same_bytes "$second" "$work/tavik.hex" \
  && pass "console: a second send exact" || { fail "console second send"; tail -5 "$work/console.log"; }
stop_sim

# --- The installer. The user already has a program for .hex files: it stays
# the default, the editor is only offered under "Open with".
reg_query() { timeout_s=60 wine_run reg query "$@" 2>/dev/null | tr -d '\r'; }
other_default() { reg_query 'HKLM\Software\Classes\.hex' /ve | grep -q 'OtherEditor.hex'; }
open_with_entries() { # how many of the editor's "Open with" entries the registry holds
  local n=0
  reg_query 'HKLM\Software\Classes\.hex\OpenWithProgids' /v BriskoQuarnel.hex | grep -q BriskoQuarnel.hex && n=$((n + 1))
  reg_query 'HKLM\Software\Classes\BriskoQuarnel.hex\shell\open\command' /ve | grep -qF 'brisko-quarnel.exe" "%1"' && n=$((n + 1))
  reg_query 'HKLM\Software\Classes\Applications\brisko-quarnel.exe\SupportedTypes' /v .hex | grep -q '\.hex' && n=$((n + 1))
  reg_query 'HKLM\Software\Classes\Applications\brisko-quarnel.exe\shell\open\command' /ve | grep -qF 'brisko-quarnel.exe" "%1"' && n=$((n + 1))
  echo $n
}
timeout_s=60 wine_run reg add 'HKLM\Software\Classes\.hex' /ve /d OtherEditor.hex /f >/dev/null 2>&1
timeout_s=120 wine_run "$setup" /S
installed="$WINEPREFIX/drive_c/Program Files/Brisko Quarnel"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Brisko Quarnel"
[ -f "$installed/brisko-quarnel.exe" ] && [ -f "$installed/uninstall.exe" ] && pass "silent install" || fail "silent install"
[ -f "$menu/Brisko Quarnel.lnk" ] && pass "Start-menu shortcut" || fail "no Start-menu shortcut"
[ "$(open_with_entries)" = 4 ] && other_default && pass "under Open with for .hex, the default left as it was" \
  || fail "Open with: $(open_with_entries) of 4 entries; default kept: $(other_default && echo yes || echo no)"
# Started through its shortcut, as a user does: the shortcut's working folder
# must be the program's, or it finds nothing.
touch "$work/shipped-mark"
export BQ_PROGRAMMER="-c arduino -P COM5 -b 115200"
(wine_run start "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Brisko Quarnel\\Brisko Quarnel.lnk") >/dev/null 2>&1 &
if id=$(window_id "$title"); then
  sleep 3
  read -r pos size <<<"$(geometry_of "$id")"
  wx=${pos%,*}; wy=${pos#*,}
  /usr/bin/import -window root "$shots/installed.png" 2>/dev/null
  # Its template loaded: no error box beside the window.
  boxes=$(windows_of_editor)
  [ "$boxes" -eq 1 ] && pass "the installed program starts from its shortcut" || fail "the installed program showed a message"
  # The installed program holds its template; Tavik starts with the chosen settings.
  window_transfers installed "$installed/bin/default.hex" "$chosen"
  close_window "$id" || fail "the installed program did not close"
  left=$(left_in "$installed")
  [ -z "$left" ] && pass "installed: nothing left in the program's folder" || fail "installed: left in the program's folder: $left"
else
  fail "the installed program did not start from its shortcut"
fi
timeout_s=120 wine_run "$installed/uninstall.exe" /S
# The uninstaller runs on from a copy of itself in the temporary folder.
for _ in $(seq 60); do [ ! -e "$installed" ] && [ ! -e "$menu" ] && break; sleep 0.5; done
unset BQ_PROGRAMMER
[ "$(open_with_entries)" = 0 ] && other_default && pass "uninstall: Open with entries gone, the default kept" \
  || fail "uninstall left $(open_with_entries) Open with entries; default kept: $(other_default && echo yes || echo no)"
[ ! -e "$installed" ] && [ ! -e "$menu" ] && pass "silent uninstall leaves nothing behind" \
  || { fail "uninstall left files"; find "$installed" "$menu" -maxdepth 1 2>/dev/null | head -20 | sed 's/^/  left: /'; }

[ "$failures" -eq 0 ]
