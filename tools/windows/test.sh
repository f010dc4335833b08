#!/usr/bin/env bash
# make test-windows: the suite built with the cross toolchain and run under
# Wine on a virtual display, then the shipped zip and installer end to end
# (tests/windows). ctest's summary is the last thing printed.
# Usage: test.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-build-windows}
linux_build=$(cd "${2:-build}" && pwd)
# Every target: the programs, the zip, the installer and the tests.
"$here/build.sh" "$build" all || exit 1
build=$(cd "$build" && pwd)
export BQ_WINDOWS_QT=$("$here/build-qt.sh")
export BQ_WINDOWS_RTMIDI=$("$here/build-rtmidi.sh")
export LINUX_BUILD=$linux_build
export WINEPREFIX="$build/wine-prefix"
"$here/wine-prefix.sh" "$WINEPREFIX" || exit 1
display=""
for n in $(seq 60 90); do [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }; done
Xvfb "$display" -screen 0 3000x2200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
# One wine server for the whole run, or every test pays for starting it.
# Its output stays out of the test log: it dumps its whole object table
# there each time a simulated serial line goes away (megabytes per test).
wineserver -p >/dev/null 2>&1
# Wine's device services start with the first program and would inherit
# ctest's pipes, which then never close; start them here instead.
timeout 120 wine cmd /c exit >/dev/null 2>&1 </dev/null
# The device tests' simulated controller, on COM7, started as they ask.
broker_dir="$build/sim-broker"
rm -rf "$broker_dir"
"$root/tests/windows/sim_broker.sh" "$broker_dir" "$linux_build/tests/sim/stk500_sim" COM7 &
broker=$!
export BQ_SIM_BROKER="Z:${broker_dir//\//\\}"
avr=$("$here/build-avrdude.sh")
export BQ_AVRDUDE="Z:${avr//\//\\}\\bin\\avrdude.exe"
status=0
(cd "$build" && ctest --output-on-failure --timeout 900) || status=$?
kill "$broker" 2>/dev/null
WINEPREFIX="$build/wine-prefix" wineserver -k 2>/dev/null
kill "$xvfb" 2>/dev/null
exit $status
