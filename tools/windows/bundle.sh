#!/usr/bin/env bash
# Gathers the Windows build into one folder a user can unpack and run, and
# zips it: the two programs, the Qt and MinGW run-time DLLs and plugins they
# import (found by walking their import tables, since Qt 6.4 has no deployment
# tool for this toolchain), RtMidi's DLL, bin\, avrdude, the fonts and the
# licence texts.
# Usage: bundle.sh BUILD_DIR QT_PREFIX AVRDUDE_PREFIX RTMIDI_PREFIX
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: bundle.sh BUILD_DIR QT_PREFIX AVRDUDE_PREFIX RTMIDI_PREFIX}" && pwd)
qt=${2:?}
avr=${3:?}
rtmidi=${4:?}
version=1.01
name="brisko-quarnel-$version-windows-x64"
out="$build/$name"
rm -rf "$out" "$build/$name.zip"
mkdir -p "$out"

gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
dll_dirs=("$qt/bin" "$rtmidi/bin" "$rtmidi/lib" "$gcc_runtime" /usr/x86_64-w64-mingw32/lib)
plugins=(platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll
         imageformats/qgif.dll imageformats/qico.dll)

find_dll() {
  for d in "${dll_dirs[@]}"; do
    [ -f "$d/$1" ] && { echo "$d/$1"; return 0; }
  done
  return 1
}

# Copies the DLLs a file imports, and theirs; what is found nowhere here is
# Windows' own (KERNEL32, USER32...).
declare -A copied=()
bring_imports() {
  local dll path
  for dll in $(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
    [ -n "${copied[$dll]:-}" ] && continue
    path=$(find_dll "$dll") || continue
    copied[$dll]=1
    cp "$path" "$out/"
    bring_imports "$path"
  done
}

for exe in brisko-quarnel.exe brisko-quarnel-cli.exe; do
  cp "$build/$exe" "$out/"
  x86_64-w64-mingw32-strip "$out/$exe"
  bring_imports "$out/$exe"
done
for plugin in "${plugins[@]}"; do
  mkdir -p "$out/$(dirname "$plugin")"
  cp "$qt/plugins/$plugin" "$out/$plugin"
  bring_imports "$out/$plugin"
done

cp -r "$root/bin" "$out/bin"
mkdir -p "$out/avr/bin" "$out/fonts" "$out/licenses"
cp "$avr/bin/avrdude.exe" "$avr/bin/avrdude.conf" "$out/avr/bin/"
# The build put the fonts the program brings beside it (CMakeLists.txt).
cp "$build"/fonts/*.ttf "$out/fonts/"

# Licence texts, with Windows line ends so Notepad shows them right.
crlf() { sed 's/\r*$/\r/' "$1" >"$out/licenses/$2"; }
crlf "$root/packaging/copyright" brisko-quarnel.txt
crlf /usr/share/doc/libqt6core6/copyright qt-copyright.txt
crlf /usr/share/common-licenses/LGPL-3 qt-LGPL-3.txt
crlf /usr/share/common-licenses/GPL-3 GPL-3.txt
crlf /usr/share/common-licenses/GPL-2 avrdude-GPL-2.txt
crlf "$avr/licenses/avrdude-COPYING.txt" avrdude-COPYING.txt
crlf "$avr/licenses/avrdude-SOURCE.txt" avrdude-source.txt
crlf "$avr/licenses/libusb-COPYING.txt" libusb-COPYING.txt
crlf "$rtmidi/licenses/rtmidi-LICENSE.txt" rtmidi-LICENSE.txt
crlf "$rtmidi/licenses/rtmidi-SOURCE.txt" rtmidi-source.txt
crlf /usr/share/doc/mingw-w64-common/copyright mingw-w64-runtime-copyright.txt
crlf /usr/share/doc/gcc-mingw-w64-base/copyright gcc-runtime-copyright.txt
crlf /usr/share/doc/fonts-liberation2/copyright liberation-fonts-copyright.txt
crlf "$root/packaging/windows/README.txt" ../README.txt

# The programs import RtMidi: the walk above must have brought it.
ls "$out" | grep -qi 'rtmidi.*\.dll$' || { echo "RtMidi's DLL is missing from the bundle" >&2; exit 1; }
(cd "$build" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "$build/$name.zip"
