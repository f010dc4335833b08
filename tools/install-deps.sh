#!/usr/bin/env bash
# Installs the Debian packages the editor and its tests need, only those missing.
set -euo pipefail
packages=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev
  xvfb xauth x11-utils x11-xserver-utils imagemagick openbox tint2
  fonts-urw-base35 fontconfig libfontconfig-dev
  avrdude srecord
  poppler-utils
  clang libclang-rt-14-dev
  libxcb-damage0-dev xdotool desktop-file-utils dpkg-dev
  at-spi2-core python3 python3-pyatspi gir1.2-atspi-2.0 dbus-x11
  librtmidi-dev libjack-jackd2-dev jackd2
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "These Debian packages are missing; install them as root: ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks whether to give its users real-time rights; the tests run it
# with --no-realtime, so the answer is no and nothing asks.
if printf '%s\n' "${missing[@]}" | grep -qx jackd2; then
  echo "jackd2 jackd/tweak_rt_limits boolean false" | $sudo debconf-set-selections
fi
# dpkg's progress lines go to a log, shown only when something fails.
log=$(mktemp)
if ! { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
echo "Installed."
