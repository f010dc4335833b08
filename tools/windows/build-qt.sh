#!/usr/bin/env bash
# Builds Qt 6.4.2 for x86_64-w64-mingw32 from Debian's own source package,
# once per machine: the result is kept in the cache folder under a key made
# of the version and this script, and reused by every later run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=$("$here/cache-dir.sh")
key=$(cat "$here/build-qt.sh" "$here/mingw-toolchain.cmake" | sha256sum | cut -c1-12)
prefix="$cache/qt-6.4.2-mingw-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
jobs=${JOBS:-$(nproc)}
work="$cache/qt-build-$key"
rm -rf "$work" && mkdir -p "$work"
cd "$work"
echo "Building Qt for Windows in $work (about half an hour on two cores)" >&2
apt-get source -qq qt6-base=6.4.2+dfsg-10 >source.log 2>&1 || { cat source.log >&2; exit 1; }
src=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
off=(sql network dbus printsupport xml concurrent vulkan zstd icu glib pkg_config
     tabletevent androiddeployqt opengl testlib_selfcover)
flags=()
for f in "${off[@]}"; do flags+=("-DFEATURE_$f=OFF"); done
for f in zlib pcre2 doubleconversion harfbuzz png jpeg freetype libb2; do
  flags+=("-DFEATURE_system_$f=OFF")
done
cmake -S "$src" -B build -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DINPUT_opengl=no -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  "${flags[@]}" >configure.log 2>&1 || { tail -60 configure.log >&2; exit 1; }
cmake --build build -j"$jobs" >build.log 2>&1 || { tail -60 build.log >&2; exit 1; }
cmake --install build >install.log 2>&1 || { tail -30 install.log >&2; exit 1; }
touch "$prefix/.complete"
cd / && rm -rf "$work"
echo "$prefix"
