#!/usr/bin/env bash
# Builds the fuzzers with clang in BUILD_DIR and runs TARGET (default
# fuzz_image) for SECONDS (default 60) on a working copy of its seed corpus,
# which grows from run to run; SECONDS 0 only builds. Exits non-zero on any
# finding; the input that shows it is kept in BUILD_DIR/TARGET-findings.
# Extra arguments go to the fuzzer (e.g. -jobs=2). With BQ_FUZZ_PREBUILT set,
# the build is taken as it is (the test suite builds once, then fuzzes).
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS] [TARGET] [fuzzer options...]" >&2
  exit 2
fi
build=$1
seconds=${2:-60}
target=fuzz_image
shift $(( $# >= 2 ? 2 : 1 ))
if [ $# -ge 1 ] && [ "${1#-}" = "$1" ]; then
  target=$1
  shift
fi
here=$(cd "$(dirname "$0")" && pwd)

# Each target: its seed corpus, its dictionary and the longest input worth trying.
case $target in
  fuzz_image)         seeds=$here/corpus;               dict=$here/hex.dict;  max_len=20000 ;;
  fuzz_settings_json) seeds=$here/corpus-settings-json; dict=$here/json.dict; max_len=40000 ;;
  fuzz_clipboard)     seeds=$here/corpus-clipboard;     dict=$here/json.dict; max_len=8000 ;;
  fuzz_page_file)     seeds=$here/corpus-page-file;     dict=$here/json.dict; max_len=12000 ;;
  fuzz_gear_csv)      seeds=$here/corpus-gear-csv;      dict=$here/gear.dict; max_len=20000 ;;
  fuzz_midi)          seeds=$here/corpus-midi;          dict=$here/midi.dict; max_len=40000 ;;
  *) echo "$0: no fuzz target $target" >&2; exit 2 ;;
esac

mkdir -p "$build"
build=$(cd "$build" && pwd)
if [ -z "${BQ_FUZZ_PREBUILT:-}" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2
fi
[ "$seconds" -gt 0 ] || exit 0

corpus=$build/$target-corpus
findings=$build/$target-findings
mkdir -p "$corpus"
rm -rf "$findings"
mkdir -p "$findings"
cp -n "$seeds"/* "$corpus"/

status=0
"$build/$target" "$corpus" -max_len="$max_len" -max_total_time="$seconds" -timeout=10 \
  -dict="$dict" -artifact_prefix="$findings/" -print_final_stats=1 "$@" || status=$?
if [ -n "$(ls -A "$findings")" ]; then
  echo "$target: findings in $findings:" >&2
  ls -l "$findings" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
