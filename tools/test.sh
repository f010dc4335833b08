#!/usr/bin/env bash
# Runs every test twice over: first the whole suite built with AddressSanitizer
# and UndefinedBehaviorSanitizer, then the ordinary build with the fuzzer, so
# that ctest's summary of the ordinary run is the last thing printed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
echo "== Tests built with sanitizers ($build-asan)"
if ! "$root/tools/sanitize.sh" "$build-asan"; then
  echo "The sanitizer run failed; see above."
  exit 1
fi
echo "== Tests"
export QT_QPA_PLATFORM=offscreen
cd "$build" && ctest --output-on-failure -j2 --timeout 900
