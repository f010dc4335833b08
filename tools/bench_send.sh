#!/usr/bin/env bash
# Sends to a simulated Tavik with the write timing of a stock USBasp (9.6 ms
# per EEPROM byte), through the real program and the real avrdude: a
# one-button change, a page swap, a whole new image, beside avrdude alone
# writing the whole image, and a whole write of the one-button change. Prints
# wall time and the bytes the controller wrote, and checks each time that it
# holds exactly the image sent. Twice: over the serial simulator (avrdude's
# "arduino" programmer), then with the editor's default programmer options
# through avrdude's own USBasp driver and the simulated USBasp (1 ms per USB
# control transfer, see docs/performance.md).
# Usage: bench_send.sh BUILD
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
program=$build/brisko-quarnel
sim=$build/tests/sim/stk500_sim
usbasp_lib=$build/tests/sim/libusbasp_sim.so
command -v avrdude >/dev/null || { echo "send: not measured (avrdude missing)"; exit 0; }
[ -x "$sim" ] || { echo "send: not measured (no $sim)"; exit 0; }

work=$(mktemp -d)
sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME=$work/data
link=$work/tty
wine_prefix="" # set for the Windows build's run
programmer=(-c arduino -P "$link" -b 115200)
avrdude_programmer=("${programmer[@]}")

# EEPROM images: the template as the editor writes it, and edits of it made
# on the record text here (one name; pages 1 and 2 of buttons swapped; every
# byte changed).
"$program" show "$src/bin/default.hex" --json > "$work/t.json"
"$program" import "$work/t.json" --onto "$src/bin/default.hex" -o "$work/base.hex"
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
def load(path):
    data = bytearray(b'\xff' * 4096)
    for line in open(path):
        line = line.strip()
        if len(line) > 10 and line[7:9] == '00':
            n, a = int(line[1:3], 16), int(line[3:7], 16)
            data[a:a + n] = bytes.fromhex(line[9:9 + 2 * n])
    return data
def save(path, data):
    with open(path, 'w') as f:
        for a in range(0, 4096, 32):
            rec = bytes([32, a >> 8, a & 0xFF, 0]) + bytes(data[a:a + 32])
            f.write(':%s%02X\n' % (rec.hex().upper(), (-sum(rec)) & 0xFF))
        f.write(':00000001FF\n')
base = load(work + '/base.hex')
one = bytearray(base); one[24:28] = b'Bnch'
swap = bytearray(base); swap[0:192], swap[192:384] = base[192:384], base[0:192]
other = bytearray((b ^ 0x5A) for b in base)
save(work + '/one.hex', one); save(work + '/swap.hex', swap); save(work + '/other.hex', other)
PY

# The simulated USBasp needs no process: an avrdude first in PATH that
# preloads it, and its chip's files.
mkdir -p "$work/usbasp-bin"
cat > "$work/usbasp-bin/avrdude" <<EOF
#!/bin/sh
export BQ_USBASP_EEPROM='$work/eeprom.hex' BQ_USBASP_WRITTEN='$work/written' LD_PRELOAD='$usbasp_lib'
exec /usr/bin/avrdude "\$@"
EOF
chmod +x "$work/usbasp-bin/avrdude"
via=serial

start_sim() {
    cp "$1" "$work/eeprom.hex"
    if [ "$via" = usbasp ]; then echo 0 > "$work/written"; return; fi
    : > "$work/sim.out"
    "$sim" --link "$link" --eeprom "$work/eeprom.hex" --usbasp-timing --written "$work/written" > "$work/sim.out" 2>&1 &
    sim_pid=$!
    for _ in $(seq 50); do
        # Under Wine the same pseudo-terminal is COM5.
        grep -qx ready "$work/sim.out" && { [ -z "$wine_prefix" ] || ln -sfn "$(readlink -f "$link")" "$wine_prefix/dosdevices/com5"; return 0; }
        sleep 0.1
    done
    echo "simulator did not start"; exit 1
}
stop_sim() {
    [ "$via" = usbasp ] && return
    kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true; sim_pid=""
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# measure LABEL START IMAGE COMMAND...: the controller starts holding START.
measure() {
    local label=$1 start=$2 image=$3; shift 3
    start_sim "$start"
    local t0 t1 rc=0
    t0=$(now_ms)
    "$@" > "$work/run.log" 2>&1 || rc=$?
    t1=$(now_ms)
    stop_sim
    local held=differs
    srec_cmp "$work/eeprom.hex" -intel "$image" -intel > /dev/null 2>&1 && held="holds the image"
    last_ms=$((t1 - t0))
    printf 'send %s, %-48s %5.1f s  %4d bytes written  (exit %d, Tavik %s)\n' "$via" "$label" \
        "$(awk -v ms="$last_ms" 'BEGIN{print ms/1000}')" "$(cat "$work/written")" "$rc" "$held"
}
base=$work/base.hex
all_sends() {
    measure "one-button change" "$base" "$work/one.hex" "$program" send "$work/one.hex" "${programmer[@]}"
    measure "page swap (buttons of pages 1 and 2)" "$base" "$work/swap.hex" "$program" send "$work/swap.hex" "${programmer[@]}"
    # Every byte differs: Tavik holds the template with each byte changed.
    measure "whole new image" "$work/other.hex" "$base" "$program" send "$base" "${programmer[@]}"
    whole_ms=$last_ms
    measure "whole new image, avrdude alone" "$work/other.hex" "$base" \
        avrdude -p m1284p "${avrdude_programmer[@]}" -U "eeprom:w:$base:i"
    alone_ms=$last_ms
    # What one avrdude run that reads everything costs here; a send makes two.
    measure "avrdude alone reading the whole EEPROM" "$base" "$base" \
        avrdude -p m1284p "${avrdude_programmer[@]}" -U "eeprom:r:$work/read.hex:i"
    measure "one-button change, send --full (a whole write)" "$base" "$work/one.hex" \
        "$program" send --full "$work/one.hex" "${programmer[@]}"
    echo "send $via, whole new image against avrdude alone: $(awk -v a="$whole_ms" -v b="$alone_ms" 'BEGIN{printf "%.2f", a/b}') x"
}
all_sends
# The same one-button send by the Windows build under Wine, beside the Linux
# one: brisko-quarnel-cli.exe (the window's DeviceTransfer) and its shipped
# avrdude.exe, on COM5 mapped to the same simulated controller.
win_app=$(ls -d "$src"/build-windows/brisko-quarnel-*-windows-x64 2>/dev/null | head -1 || true)
if [ -n "$win_app" ] && command -v wine >/dev/null \
    && WINEPREFIX=$work/wine "$src/tools/windows/wine-prefix.sh" "$work/wine" >/dev/null 2>&1; then
    wine_prefix=$work/wine
    export WINEPREFIX=$wine_prefix
    wineserver -p >/dev/null 2>&1 || true; timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    measure "one-button change, Windows build under Wine" "$base" "$work/one.hex" \
        "$src/tools/windows/wine-run.sh" "$win_app/brisko-quarnel-cli.exe" send "Z:$work/one.hex" -c arduino -P COM5 -b 115200
    wineserver -k 2>/dev/null || true
    unset WINEPREFIX; wine_prefix=""
else
    echo "send, one-button change, Windows build under Wine: not measured (make windows first, and Wine)"
fi
if [ -f "$usbasp_lib" ]; then
    via=usbasp
    programmer=()
    avrdude_programmer=(-c usbasp -P usb)
    PATH=$work/usbasp-bin:$PATH all_sends
else
    echo "send usbasp: not measured (no $usbasp_lib)"
fi
