#!/usr/bin/env bash
# The Debian packages the Windows build needs beyond the Linux ones: the
# MinGW-w64 cross compilers, Wine, NSIS, the fonts shipped with the program,
# and what Qt's and avrdude's sources need to build. Also adds the source
# entry Qt's source package comes from.
set -euo pipefail
packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 fonts-wine fonts-liberation2 nsis
  ninja-build flex bison dpkg-dev xvfb xauth xdotool x11-utils imagemagick
  qt6-base-dev qt6-base-dev-tools
)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
sources=/etc/apt/sources.list.d/debian-src.sources
need_update=""
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  $sudo tee "$sources" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_update=1
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The source lists are needed for apt-get source, even when nothing is missing.
if [ -n "$need_update" ] || [ ${#missing[@]} -gt 0 ] || ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Version: 6.4.2'; then
  log=$(mktemp)
  export DEBIAN_FRONTEND=noninteractive
  if ! { $sudo apt-get update -qq && { [ ${#missing[@]} -eq 0 ] || $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; } >"$log" 2>&1; then
    cat "$log" >&2; rm -f "$log"; exit 1
  fi
  rm -f "$log"
fi
