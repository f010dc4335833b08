#!/usr/bin/env bash
# The simulated controller for the Windows device tests under Wine, which
# cannot start a Linux program themselves (tests/common/sim_process.h): a
# test writes "start" (the simulator's extra arguments, one a line) or
# "stop" into FOLDER; this starts or ends tests/sim/stk500_sim there, maps
# its pseudo-terminal to PORT in WINEPREFIX, and answers "ready" or "stopped".
# Usage: sim_broker.sh FOLDER SIMULATOR [PORT]   (until killed)
set -u
dir=${1:?usage: sim_broker.sh FOLDER SIMULATOR [PORT]}
sim=${2:?}
port=${3:-COM7}
: "${WINEPREFIX:?}"
mkdir -p "$dir"
printf '%s\n' "$port" >"$dir/port"
device="$WINEPREFIX/dosdevices/$(printf '%s' "$port" | tr 'A-Z' 'a-z')"
pid=""
stop() {
  [ -n "$pid" ] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  pid=""
}
trap 'stop; exit 0' TERM INT
while sleep 0.05; do
  if [ -f "$dir/stop" ]; then
    rm -f "$dir/stop"
    stop
    : >"$dir/stopped"
  fi
  if [ -f "$dir/start" ]; then
    extra=()
    while IFS= read -r line || [ -n "$line" ]; do [ -n "$line" ] && extra+=("$line"); done <"$dir/start"
    rm -f "$dir/start"
    stop
    rm -f "$dir/tty" "$dir/written" "$dir/flash.bin" "$dir/sim.out"
    "$sim" --link "$dir/tty" --eeprom "$dir/eeprom.bin" --flash-out "$dir/flash.bin" --written "$dir/written" \
      "${extra[@]}" >"$dir/sim.out" 2>&1 &
    pid=$!
    for _ in $(seq 100); do grep -qx ready "$dir/sim.out" 2>/dev/null && break; sleep 0.05; done
    ln -sfn "$(readlink -f "$dir/tty")" "$device"
    : >"$dir/ready"
  fi
done
