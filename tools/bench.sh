#!/usr/bin/env bash
# Prints the benchmark figures. Start-up runs the real program and a bare Qt
# window with one label alternately, run by run, on one virtual display, each
# watched from outside: exec to the first drawing into its window, and the
# peak memory of the run, which ends right after that first drawing.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-21}
# Qt wants a private runtime folder; a bare root shell or CI has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
fi
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/Mem:/{print $2}') GiB"
"$build/bench_core"
"$build/bench_gear"
"$build/bench_midi"
QT_QPA_PLATFORM=offscreen "$build/bench_load"
[ -x "$build/bench_midi_window" ] && "$build/bench_midi_window"
"$(dirname "$0")/bench_send.sh" "$build"
if [ ! -x "$build/paint_watch" ]; then
  echo "start-up: not measured (paint_watch needs libxcb-damage0-dev: tools/install-deps.sh)"
  exit 0
fi
# The editor starts with an empty gear library, not the user's; and, to see
# what a large one costs, with the whole made-up database (396 devices).
export BQ_GEAR_FOLDER="$build/bench-gear-empty"
rm -rf "$BQ_GEAR_FOLDER" "$build/bench-gear-full"
mkdir -p "$BQ_GEAR_FOLDER"
"$build/make_gear_library" "$build/bench-gear-full"
# -noreset: the server stays up between the runs instead of resetting.
xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash -c '
  build=$1; runs=$2
  measure() { "$build/paint_watch" "$@" | sed "s/[a-z_]*=//g"; }
  for i in $(seq 1 "$runs"); do
    echo "editor $(measure "$build/brisko-quarnel")"
    echo "bare $(measure "$build/startup_bare")"
  done
  # The editor builds its hidden tabs right after the first paint: memory
  # is also taken a second later, with the whole window built.
  for i in $(seq 1 7); do
    echo "editor-settled $(measure --settle 1000 "$build/brisko-quarnel")"
    echo "bare-settled $(measure --settle 1000 "$build/startup_bare")"
    echo "editor-gear-settled $(BQ_GEAR_FOLDER="$build/bench-gear-full" measure --settle 1000 "$build/brisko-quarnel")"
  done
' _ "$build" "$runs" > "$build/startup-runs.txt"
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
column() { awk -v who="$1" -v col="$2" '$1==who && NF==4 {print $col}' "$build/startup-runs.txt" | median; }
ratio() { awk -v e="$1" -v b="$2" 'BEGIN{printf "%.2f", e/b}'; }
mib() { awk -v k="$1" 'BEGIN{printf "%.1f", k/1024}'; }
e_us=$(column editor 2); b_us=$(column bare 2)
e_map=$(column editor 4); b_map=$(column bare 4)
e_kb=$(column editor 3); b_kb=$(column bare 3)
e_settled=$(column editor-settled 3); b_settled=$(column bare-settled 3)
echo "start-up, exec to first painted window (median of $runs alternating runs, Xvfb): brisko-quarnel $((e_us / 1000)) ms, bare Qt window $((b_us / 1000)) ms, ratio $(ratio "$e_us" "$b_us")"
echo "start-up, exec to window mapped (the same runs): brisko-quarnel $((e_map / 1000)) ms, bare Qt window $((b_map / 1000)) ms, ratio $(ratio "$e_map" "$b_map")"
echo "peak memory (the run ended at its first paint): brisko-quarnel $(mib "$e_kb") MiB, bare Qt window $(mib "$b_kb") MiB, ratio $(ratio "$e_kb" "$b_kb")"
echo "peak memory (the run ended 1 s after its first paint): brisko-quarnel $(mib "$e_settled") MiB, bare Qt window $(mib "$b_settled") MiB, ratio $(ratio "$e_settled" "$b_settled")"
g_settled=$(column editor-gear-settled 3)
echo "peak memory with a gear library of 396 devices (1 s after the first paint): brisko-quarnel $(mib "$g_settled") MiB, $(mib $((g_settled - e_settled))) MiB more than with none (at most 2 MiB)"
