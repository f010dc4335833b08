#!/usr/bin/env bash
# Prints the benchmark figures. Start-up runs the editor and a bare window of
# the same size alternately on one virtual display and compares medians.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-15}
# Qt wants a private runtime folder; a bare root shell or CI has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
fi
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/Mem:/{print $2}') GiB"
"$build/bench_core"
QT_QPA_PLATFORM=offscreen "$build/bench_load"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  build=$1; runs=$2
  measure() {
    local start out
    start=$(date +%s%N)
    out=$("$build/$1")
    painted=${out#painted_ns=}; painted=${painted%% *}
    echo "$(( (painted - start) / 1000 )) ${out##*peak_kib=}"
  }
  for i in $(seq 1 "$runs"); do
    echo "editor $(measure startup_editor)"
    echo "bare $(measure startup_bare)"
  done
' _ "$build" "$runs" > "$build/startup-runs.txt"
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
e_us=$(awk '$1=="editor"{print $2}' "$build/startup-runs.txt" | median)
b_us=$(awk '$1=="bare"{print $2}' "$build/startup-runs.txt" | median)
e_kb=$(awk '$1=="editor"{print $3}' "$build/startup-runs.txt" | median)
b_kb=$(awk '$1=="bare"{print $3}' "$build/startup-runs.txt" | median)
echo "start-up to first paint (median of $runs, Xvfb): editor $((e_us / 1000)) ms, bare window $((b_us / 1000)) ms, ratio $(awk -v e="$e_us" -v b="$b_us" 'BEGIN{printf "%.2f", e/b}')"
echo "peak memory: editor $((e_kb / 1024)) MiB, bare window $((b_kb / 1024)) MiB, ratio $(awk -v e="$e_kb" -v b="$b_kb" 'BEGIN{printf "%.2f", e/b}')"
