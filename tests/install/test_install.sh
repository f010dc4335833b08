#!/usr/bin/env bash
# Installs into a fresh prefix, checks the files a desktop expects, and starts
# the installed program from another folder on a virtual X display: it must
# find its run-time folder and show the very window the program in the build
# folder shows. With one picture taken away, the same check must see it.
#   test_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/brisko-quarnel \
         share/applications/brisko-quarnel.desktop \
         share/icons/hicolor/16x16/apps/brisko-quarnel.png \
         share/icons/hicolor/48x48/apps/brisko-quarnel.png \
         share/icons/hicolor/256x256/apps/brisko-quarnel.png \
         share/doc/brisko-quarnel/README.md \
         share/brisko-quarnel/bin/default.hex \
         share/brisko-quarnel/bin/logo.ico \
         share/brisko-quarnel/bin/tavik.png \
         share/brisko-quarnel/bin/tavik@2x.png; do
  [ -f "$prefix/$f" ] || fail "the installation has no $f"
done
[ -x "$prefix/bin/brisko-quarnel" ] || fail "the installed program is not executable"
desktop-file-validate "$prefix/share/applications/brisko-quarnel.desktop" || fail "desktop-file-validate refused the entry"
grep -qx 'Exec=brisko-quarnel %f' "$prefix/share/applications/brisko-quarnel.desktop" || fail "the entry does not start the program"
grep -qx 'Icon=brisko-quarnel' "$prefix/share/applications/brisko-quarnel.desktop" || fail "the entry does not name the themed icon"
[ "$(cmp -s "$prefix/share/doc/brisko-quarnel/README.md" "$(dirname "$0")/../../README.md" && echo same)" = same ] \
  || fail "the installed README is not the project's"

# The command line of the installed program finds the template image too.
(cd / && "$prefix/bin/brisko-quarnel" show "$prefix/share/brisko-quarnel/bin/default.hex" --json >"$work/settings.json") \
  || fail "the installed program cannot show the template"
(cd / && "$prefix/bin/brisko-quarnel" import "$work/settings.json" -o "$work/imported.hex") \
  || fail "the installed program's import found no template"

# The window of each program, started from / so that nothing is found
# through the working folder.
shots=$(dirname "$0")/window_shots.sh
"$shots" "$build/brisko-quarnel" "$work/built.png" "$prefix/bin/brisko-quarnel" "$work/installed.png"
rm "$prefix/share/brisko-quarnel/bin/tavik.png"
"$shots" "$prefix/bin/brisko-quarnel" "$work/without-tavik.png"

[ -f "$work/built.png" ] || fail "the program in the build folder showed no window"
[ -f "$work/installed.png" ] || fail "the installed program showed no window"
same() { [ "$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
same "$work/built.png" "$work/installed.png" || fail "the installed program's window differs from the built one's"
if grep -q "Cannot read the picture" "$work/installed.png.err"; then fail "$(cat "$work/installed.png.err")"; fi
# The check sees a missing picture: named on standard error, and in the window.
grep -q "Cannot read the picture .*/share/brisko-quarnel/bin/tavik.png" "$work/without-tavik.png.err" \
  || fail "a missing picture went unreported"
! same "$work/installed.png" "$work/without-tavik.png" || fail "a missing picture left the window unchanged"
echo "installed into a fresh prefix: files, desktop entry and the window as built"
