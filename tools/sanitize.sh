#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# BUILD_DIR (default build-asan) and runs the tests, leaving out the fuzzer
# (it has its own sanitized build), the benchmarks and the tests through a
# JACK server (label midi): instrumented JACK clients miss the dummy driver's
# cycles on two loaded cores, and a server left waiting on a late client
# stalls the rest. The MIDI parser and descriptions run here all the same
# (test_midi, label core), and fuzz_midi in its own sanitized build.
# Leak checking stays on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-asan}

cmake -S "$root" -B "$build" -DBQ_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j2

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure -j2 --timeout 600 -LE 'fuzz|bench|midi'
