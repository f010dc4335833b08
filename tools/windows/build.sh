#!/usr/bin/env bash
# make windows: the Windows programs, built here with MinGW-w64 against a Qt
# built from Debian's source, then the zip and the installer.
# Usage: build.sh BUILD_DIR [targets...]   (default: the two programs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-build-windows}
shift || true
targets=("${@:-brisko-quarnel brisko-quarnel-cli}")
"$here/install-deps.sh"
qt=$("$here/build-qt.sh")
avr=$("$here/build-avrdude.sh")
rtmidi=$("$here/build-rtmidi.sh")
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" -DBQ_EXTRA_FIND_ROOT="$qt" \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine-run.sh" -DBQ_WINDOWS_QT="$qt" -DBQ_RTMIDI_PREFIX="$rtmidi" \
  >"$build/configure.log" 2>&1 || { tail -40 "$build/configure.log" >&2; exit 1; }
# shellcheck disable=SC2068
cmake --build "$build" -j"${JOBS:-2}" --target ${targets[@]}
"$here/bundle.sh" "$build" "$qt" "$avr" "$rtmidi"
"$here/installer.sh" "$build"
