#!/usr/bin/env bash
# Makes a fresh Wine prefix at $1 for running the Windows build: a template is
# made once per user name (Windows 10, Wine's own fonts installed, no crash
# dialog, no Mono or Gecko prompts) and kept in the cache folder; each call
# copies it. Wine names the profile folder C:\users\<name> after $USER.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
target=${1:?usage: wine-prefix.sh FOLDER}
cache=$("$here/cache-dir.sh")
template="$cache/wine-prefix-$({ cat "$here/wine-prefix.sh"; echo "${USER:-}"; } | sha256sum | cut -c1-12)"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
if [ ! -f "$template/.complete" ]; then
  rm -rf "$template"
  export WINEPREFIX="$template"
  timeout 300 wine wineboot --init >/dev/null 2>&1
  timeout 120 winecfg -v win10 >/dev/null 2>&1
  # Without this a crash opens a modal box and the run hangs.
  timeout 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  timeout 60 wineserver -w || true
  # Debian's Wine does not load its own fonts by itself.
  cp /usr/share/wine/fonts/*.ttf "$template/drive_c/windows/Fonts/" 2>/dev/null || true
  # Wine links Documents, Downloads and the like to the Unix home; folders of
  # their own keep what a test writes there out of the home of whoever runs it.
  for link in "$template"/drive_c/users/*/*; do
    if [ -L "$link" ]; then rm "$link"; mkdir "$link"; fi
  done
  touch "$template/.complete"
fi
rm -rf "$target"
mkdir -p "$(dirname "$target")"
cp -a "$template" "$target"
rm -f "$target/.complete"
