#!/usr/bin/env bash
# Runs the real avrdude against the simulated controller: EEPROM and flash
# round trips, chip-erase semantics, and the failure modes the editor must
# report (stall, no target, wrong chip).
# Usage: sim_smoke.sh PATH/TO/stk500_sim
set -euo pipefail

sim=${1:?usage: sim_smoke.sh PATH/TO/stk500_sim}
command -v avrdude >/dev/null || { echo "avrdude not installed"; exit 1; }
command -v srec_cmp >/dev/null || { echo "srecord not installed"; exit 1; }

work=$(mktemp -d)
link=$work/tty
sim_pid=""
failures=0

cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

start_sim() {
    : > "$work/sim.out"
    "$sim" --link "$link" "$@" > "$work/sim.out" 2> "$work/sim.err" &
    sim_pid=$!
    for _ in $(seq 50); do
        grep -qx ready "$work/sim.out" && return 0
        sleep 0.1
    done
    echo "simulator did not start: $(cat "$work/sim.err")"
    exit 1
}

stop_sim() {
    kill -TERM "$sim_pid"
    wait "$sim_pid" || true
    sim_pid=""
    [ ! -e "$link" ] && [ ! -L "$link" ] || fail "link $link left behind after SIGTERM"
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# avrdude LOGNAME [args...]: sets rc and elapsed_ms; output goes to $work/LOGNAME.log
avrdude_run() {
    local log=$work/$1.log
    shift
    local t0
    t0=$(now_ms)
    rc=0
    timeout 100 avrdude -p m1284p -c arduino -P "$link" -b 115200 "$@" > "$log" 2>&1 || rc=$?
    elapsed_ms=$(( $(now_ms) - t0 ))
}

expect_ok() {
    if [ "$rc" -eq 0 ]; then pass "$1 (${elapsed_ms} ms)"; else fail "$1: avrdude exit $rc"; tail -n 15 "$work/$2.log"; fi
}

# Test images. A 13-byte repeat does not line up with 8-byte EEPROM or
# 256-byte flash pages, so an address mix-up cannot go unnoticed.
srec_cat -generate 0 0x1000 -repeat-string 'Tavik-EEPROM!' -o "$work/ee.hex" -intel
srec_cat "$work/ee.hex" -intel -o "$work/ee.bin" -binary
srec_cat -generate 0 10000 -repeat-string 'Tavik-firmware' -o "$work/fw.hex" -intel
srec_cat "$work/fw.hex" -intel -o "$work/fw.bin" -binary
head -c 4096 /dev/zero | tr '\0' '\377' > "$work/blank.bin"

echo "== normal mode, raw EEPROM file"
start_sim --eeprom "$work/dev-ee.bin" --flash-out "$work/dev-flash.bin"

avrdude_run connect
expect_ok "plain connect" connect
grep -q "device signature = 0x1e9705" "$work/connect.log" || fail "signature not reported as 1e9705"

avrdude_run ee-write -U "eeprom:w:$work/ee.hex:i"
expect_ok "eeprom write + verify" ee-write
cmp -s "$work/dev-ee.bin" "$work/ee.bin" && pass "device EEPROM file holds the written image" \
    || fail "device EEPROM file differs from the written image"

avrdude_run ee-read -U "eeprom:r:$work/back.hex:i"
expect_ok "eeprom read in a second avrdude run" ee-read
srec_cmp "$work/back.hex" -intel "$work/ee.hex" -intel && pass "read-back matches" || fail "read-back differs"

avrdude_run flash-write -U "flash:w:$work/fw.hex:i"
expect_ok "flash write (with chip erase)" flash-write
sleep 0.3
cmp -s "$work/dev-flash.bin" "$work/fw.bin" && pass "flash-out holds the firmware" || fail "flash-out differs"
cmp -s "$work/dev-ee.bin" "$work/blank.bin" && pass "chip erase cleared EEPROM (no EESAVE)" \
    || fail "EEPROM survived a chip erase without --eesave"
stop_sim

echo "== EESAVE, Intel HEX EEPROM file"
cp "$work/ee.hex" "$work/dev-ee.hex"
start_sim --eeprom "$work/dev-ee.hex" --eesave
avrdude_run flash-eesave -U "flash:w:$work/fw.hex:i" -U "eeprom:r:$work/back2.hex:i"
expect_ok "flash write then eeprom read" flash-eesave
srec_cmp "$work/back2.hex" -intel "$work/ee.hex" -intel && pass "EEPROM from .hex survived chip erase" \
    || fail "EEPROM lost with --eesave or .hex not loaded"
srec_cat -generate 0 0x1000 -repeat-string 'second image' -o "$work/ee2.hex" -intel
avrdude_run ee-write-hex -U "eeprom:w:$work/ee2.hex:i"
expect_ok "eeprom write to a .hex-backed device" ee-write-hex
srec_cmp "$work/dev-ee.hex" -intel "$work/ee2.hex" -intel && pass "device .hex file rewritten" \
    || fail "device .hex file not rewritten with the new image"
stop_sim

echo "== slow mode"
start_sim --eeprom "$work/ee.bin" --mode slow
avrdude_run slow-read -U "eeprom:r:$work/back3.hex:i"
expect_ok "slow eeprom read" slow-read
srec_cmp "$work/back3.hex" -intel "$work/ee.hex" -intel || fail "slow read-back differs"
[ "$elapsed_ms" -ge 3500 ] && pass "slow mode is slow" || fail "slow read took only ${elapsed_ms} ms"
stop_sim

echo "== stall mode"
start_sim --mode stall --stall-after 3
avrdude_run stall -U "eeprom:r:$work/stall.hex:i"
if [ "$rc" -ne 0 ]; then pass "stall: avrdude gave up with exit $rc after ${elapsed_ms} ms"
else fail "stall: avrdude succeeded"; fi
grep -q "not responding" "$work/stall.log" || fail "stall: no timeout reported"
tail -n 6 "$work/stall.log" | sed 's/^/    /'
stop_sim

echo "== refuse mode"
start_sim --mode refuse
avrdude_run refuse
# The programmer answers and the chip does not: avrdude must say so at once,
# not wait for a timeout as it does when nothing answers (stall mode).
if [ "$rc" -eq 1 ] && grep -q "unable to enter programming mode" "$work/refuse.log" \
    && ! grep -q "not responding" "$work/refuse.log"; then pass "refuse: initialization failed (${elapsed_ms} ms)"
else fail "refuse: exit $rc"; tail -n 8 "$work/refuse.log"; fi
stop_sim

echo "== wrong chip"
start_sim --signature 1E9702
avrdude_run wrong-sig
if [ "$rc" -ne 0 ] && grep -qi "expected signature" "$work/wrong-sig.log"; then pass "wrong signature refused"
else fail "wrong signature: exit $rc"; tail -n 5 "$work/wrong-sig.log"; fi
stop_sim

echo "== corrupt mode: verification finds the flipped cell"
start_sim --eeprom "$work/dev-ee3.bin" --mode corrupt
avrdude_run corrupt -U "eeprom:w:$work/ee.hex:i"
if [ "$rc" -ne 0 ] && grep -q "at addr 0x0123" "$work/corrupt.log"; then pass "verification mismatch at 0x0123"
else fail "corrupt: exit $rc"; tail -n 5 "$work/corrupt.log"; fi
stop_sim

echo "== erase on flash: a flash write wipes EEPROM even with EESAVE and -D"
cp "$work/ee.bin" "$work/dev-ee4.bin"
start_sim --eeprom "$work/dev-ee4.bin" --eesave --erase-on-flash
avrdude_run erase-on-flash -D -U "flash:w:$work/fw.hex:i"
expect_ok "flash write without chip erase" erase-on-flash
cmp -s "$work/dev-ee4.bin" "$work/blank.bin" && pass "EEPROM wiped by the flash write" \
    || fail "EEPROM survived a flash write with --erase-on-flash"
stop_sim

echo "== stall after flash"
start_sim --stall-after-flash
avrdude_run flash-then -U "flash:w:$work/fw.hex:i"
expect_ok "flash write" flash-then
avrdude_run after-flash -U "eeprom:r:$work/after.hex:i"
if [ "$rc" -ne 0 ]; then pass "no answer after the flash run (exit $rc)"; else fail "answered after the flash run"; fi
stop_sim

echo "== stale link is replaced"
ln -sf /nonexistent "$link"
start_sim
avrdude_run stale
expect_ok "connect through a replaced stale link" stale
stop_sim

if [ "$failures" -eq 0 ]; then echo "sim_smoke: all passed"; else echo "sim_smoke: $failures failed"; fi
[ "$failures" -eq 0 ]
