#!/usr/bin/env bash
# Makes the NSIS installer from the bundled program folder.
# Usage: installer.sh BUILD_DIR   (after bundle.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: installer.sh BUILD_DIR}" && pwd)
version=1.01
folder="$build/brisko-quarnel-$version-windows-x64"
[ -d "$folder" ] || { echo "$folder missing: bundle first" >&2; exit 1; }
# The uninstaller removes exactly the files installed, then the emptied folders.
list="$build/installed-files.nsh"
{
  (cd "$folder" && find . -type f | sed 's|^\./||' | sort) | while read -r f; do
    printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"
  done
  (cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while read -r d; do
    printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"
  done
} >"$list"
out="$build/brisko-quarnel-$version-setup.exe"
makensis -V2 -DSOURCE_DIR="$folder" -DOUTFILE="$out" -DVERSION="$version" -DFILE_LIST="$list" \
  "$root/packaging/windows/installer.nsi" >"$build/makensis.log" 2>&1 \
  || { cat "$build/makensis.log" >&2; exit 1; }
echo "$out"
