#!/usr/bin/env bash
# Cross-builds RtMidi 5.0.0 for Windows (the Windows MM system) from Debian's
# source package, as a DLL the programs import. Kept in the cache folder like
# Qt and avrdude; prints the install folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=$("$here/cache-dir.sh")
key=$(cat "$here/build-rtmidi.sh" "$here/mingw-toolchain.cmake" | sha256sum | cut -c1-12)
prefix="$cache/rtmidi-5.0.0-mingw-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
jobs=${JOBS:-$(nproc)}
work="$cache/rtmidi-build-$key"
rm -rf "$work" "$prefix" && mkdir -p "$work" "$prefix"
cd "$work"
echo "Building RtMidi for Windows in $work" >&2

apt-get source -qq rtmidi=5.0.0-3 >rtmidi-source.log 2>&1 || { cat rtmidi-source.log >&2; exit 1; }
src=$(find . -maxdepth 1 -type d -name 'rtmidi-*' | head -1)
[ -n "$src" ] && [ -f "$src/RtMidi.cpp" ] || { echo "the rtmidi source did not unpack" >&2; cat rtmidi-source.log >&2; exit 1; }
# Windows MM only: no JACK or ALSA there, and no test programs to build.
cmake -S "$src" -B build -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON -DRTMIDI_API_WINMM=ON -DRTMIDI_API_JACK=OFF \
  -DRTMIDI_API_ALSA=OFF -DRTMIDI_BUILD_TESTING=OFF -DBUILD_TESTING=OFF \
  >configure.log 2>&1 || { tail -40 configure.log >&2; exit 1; }
cmake --build build -j"$jobs" >build.log 2>&1 || { tail -40 build.log >&2; exit 1; }
cmake --install build >install.log 2>&1 || { tail -40 install.log >&2; exit 1; }
mkdir -p "$prefix/licenses"
cp "$src/LICENSE" "$prefix/licenses/rtmidi-LICENSE.txt"
printf 'RtMidi 5.0.0 (Debian source package rtmidi 5.0.0-3), built with the Windows MM system.\nIts source is in the Debian archive under that name and version.\n' \
  >"$prefix/licenses/rtmidi-SOURCE.txt"
dll=$(find "$prefix" -iname '*rtmidi*.dll' | head -1)
[ -n "$dll" ] && [ -f "$prefix/include/rtmidi/RtMidi.h" ] || { echo "RtMidi's DLL or header missing" >&2; exit 1; }
imports=$(x86_64-w64-mingw32-objdump -p "$dll")
grep -qi 'DLL Name: WINMM.dll' <<<"$imports" || { echo "RtMidi was built without Windows MM" >&2; exit 1; }
touch "$prefix/.complete"
cd / && rm -rf "$work"
echo "$prefix"
