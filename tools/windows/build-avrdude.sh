#!/usr/bin/env bash
# Cross-builds avrdude 7.1 for Windows from Debian's source, with libusb-1.0
# (also Debian's source) linked in statically so that -c usbasp works with the
# WinUSB driver. Kept in the cache folder like Qt; prints the install folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=$("$here/cache-dir.sh")
key=$(cat "$here/build-avrdude.sh" "$here/mingw-toolchain.cmake" "$here/avrdude-utf8.manifest" | sha256sum | cut -c1-12)
prefix="$cache/avrdude-7.1-mingw-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
jobs=${JOBS:-$(nproc)}
work="$cache/avrdude-build-$key"
rm -rf "$work" && mkdir -p "$work" "$prefix"
cd "$work"
echo "Building avrdude for Windows in $work" >&2

# libusb: Debian's source package unpacks whole.
apt-get source -qq libusb-1.0=2:1.0.26-1 >libusb-source.log 2>&1 || { cat libusb-source.log >&2; exit 1; }
libusb_src=$(find . -maxdepth 1 -type d -name 'libusb-1.0-*' | head -1)
(cd "$libusb_src" && ./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
   --prefix="$work/libusb" --disable-shared --enable-static >configure.log 2>&1 \
   && make -j"$jobs" >build.log 2>&1 && make install >install.log 2>&1) \
  || { tail -40 "$libusb_src"/*.log >&2; exit 1; }

# avrdude: Debian's packaging part is missing from the archive, so the source
# is fetched as far as it comes and the upstream tarball checked against the
# .dsc's checksum before it is unpacked.
apt-get source -qq --download-only avrdude=7.1+dfsg-3 >avrdude-source.log 2>&1 || true
tarball=avrdude_7.1+dfsg.orig.tar.xz
[ -f "$tarball" ] && [ -f avrdude_7.1+dfsg-3.dsc ] || { cat avrdude-source.log >&2; exit 1; }
want=$(awk '/^Checksums-Sha256:/{on=1;next} on&&/^ /{if($3=="'"$tarball"'")print $1} /^[^ ]/{on=0}' avrdude_7.1+dfsg-3.dsc)
have=$(sha256sum "$tarball" | cut -d' ' -f1)
[ -n "$want" ] && [ "$want" = "$have" ] || { echo "$tarball: checksum does not match the .dsc" >&2; exit 1; }
mkdir avrdude-src && tar -xf "$tarball" -C avrdude-src --strip-components=1
# avrdude takes its arguments and opens its files (avrdude.conf included,
# always by its full path) in the ANSI code page, where a user folder such as
# "Łukasz 田中" becomes question marks; linked with this manifest it uses UTF-8
# (Windows 10 1903 and later, and Wine, honour it; older ones ignore it).
cp "$here/avrdude-utf8.manifest" utf8.manifest
printf '#include <winuser.h>\n1 RT_MANIFEST "utf8.manifest"\n' >utf8-manifest.rc
x86_64-w64-mingw32-windres utf8-manifest.rc -O coff -o "$work/utf8-manifest.o"
cmake -S avrdude-src -B avrdude-build \
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" -DBQ_EXTRA_FIND_ROOT="$work/libusb" \
  -DCMAKE_C_FLAGS_INIT="-I$work/libusb/include/libusb-1.0" \
  -DCMAKE_EXE_LINKER_FLAGS_INIT="$work/utf8-manifest.o" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/avrdude-install" \
  >avrdude-configure.log 2>&1 || { tail -40 avrdude-configure.log >&2; exit 1; }
grep -q 'DO HAVE *libusb_1_0' avrdude-configure.log || { echo "avrdude was configured without libusb-1.0" >&2; tail -40 avrdude-configure.log >&2; exit 1; }
cmake --build avrdude-build -j"$jobs" >avrdude-build.log 2>&1 || { tail -40 avrdude-build.log >&2; exit 1; }
mkdir -p "$prefix/bin" "$prefix/licenses"
find avrdude-build -name avrdude.exe -exec cp {} "$prefix/bin/" \;
find avrdude-build -name avrdude.conf -exec cp {} "$prefix/bin/" \;
x86_64-w64-mingw32-strip "$prefix/bin/avrdude.exe"
cp avrdude-src/COPYING "$prefix/licenses/avrdude-COPYING.txt"
cp "$libusb_src/COPYING" "$prefix/licenses/libusb-COPYING.txt"
printf 'avrdude 7.1 (Debian source package avrdude 7.1+dfsg-3, upstream tarball %s, sha256 %s)\nlibusb 1.0.26 (Debian source package libusb-1.0 2:1.0.26-1)\nThe source of both is in the Debian archive under those names and versions.\n' \
  "$tarball" "$have" >"$prefix/licenses/avrdude-SOURCE.txt"
[ -s "$prefix/bin/avrdude.exe" ] && [ -s "$prefix/bin/avrdude.conf" ] || { echo "avrdude.exe or avrdude.conf missing" >&2; exit 1; }
grep -q activeCodePage "$prefix/bin/avrdude.exe" || { echo "avrdude.exe was linked without its UTF-8 manifest" >&2; exit 1; }
touch "$prefix/.complete"
cd / && rm -rf "$work"
echo "$prefix"
