#!/usr/bin/env bash
# Builds the image fuzzer with clang in BUILD_DIR and runs it for SECONDS
# (default 60) on a working copy of the seed corpus, which grows from run to
# run. Exits non-zero on any finding; the input that shows it is kept in
# BUILD_DIR/findings. Extra arguments go to the fuzzer (e.g. -jobs=2).
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS] [fuzzer options...]" >&2
  exit 2
fi
build=$1
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
here=$(cd "$(dirname "$0")" && pwd)

mkdir -p "$build"
build=$(cd "$build" && pwd)
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2

corpus=$build/corpus
findings=$build/findings
mkdir -p "$corpus"
rm -rf "$findings"
mkdir -p "$findings"
cp -n "$here"/corpus/* "$corpus"/

status=0
"$build/fuzz_image" "$corpus" -max_len=20000 -max_total_time="$seconds" -timeout=10 \
  -dict="$here/hex.dict" -artifact_prefix="$findings/" -print_final_stats=1 "$@" || status=$?
if [ -n "$(ls -A "$findings")" ]; then
  echo "fuzz_image: findings in $findings:" >&2
  ls -l "$findings" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
