#!/usr/bin/env bash
# The editor as a screen reader gets it: an X display of its own (Xvfb), a
# session bus of its own with at-spi2-core's accessibility bus, the editor
# with Qt's accessibility bridge on, and tests/gui/atspi_check.py reading it
# over the bus and pressing keys with xdotool.
#   test_atspi.sh <editor executable> <template .hex>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--inside-bus" ]; then
  shift
  editor=$1 start=$2 saved=$3
  # In the sanitized build: libxkbcommon-x11 reads its strings with strndup
  # past their end, so the X editor runs without the strict string and leak
  # checks (the offscreen tests keep both).
  if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}:detect_leaks=0"
  fi
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  sleep 1
  /usr/libexec/at-spi2-registryd --use-gnome-session=false 2>/dev/null &
  registry=$!
  QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$editor" "$start" &
  app=$!
  status=0
  /usr/bin/python3 "$here/atspi_check.py" "$app" "$start" "$saved" || status=$?
  kill "$app" "$registry" "$launcher" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  exit $status
fi

editor=$(realpath "$1")
template=$(realpath "$2")
for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "SKIP: python3-pyatspi is missing"; exit 77; }

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$template" "$work/start.hex"

# A display of its own: Xvfb says its number on the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

# Settings, recovery files and the bus's sockets stay in the scratch folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
dbus-run-session -- "$0" --inside-bus "$editor" "$work/start.hex" "$work/saved.hex"
