#!/usr/bin/env bash
# Builds the Debian package (CPack), checks its contents and dependencies, and
# installs it into a scratch root with dpkg, where the installed program must
# start and find its pictures. This machine's own packages are not touched.
#   test_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/brisko-quarnel_*_amd64.deb 2>/dev/null || ls "$work"/out/brisko-quarnel_*.deb)
[ -f "$deb" ] || fail "no package was written"

# Depends: the run-time libraries and programs, and no build tools.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for need in libqt6core6 libqt6gui6 libqt6widgets6 avrdude fonts-urw-base35; do
  tr ',' '\n' <<<"$depends" | grep -q "^ *$need\b" || fail "the package does not depend on $need"
done
if tr ',|' '\n\n' <<<"$depends" | grep -Eq '^ *([a-z0-9.+-]*-dev|cmake|make|g\+\+[0-9-]*|gcc[0-9-]*|clang[0-9-]*|qt6-base-dev-tools|pkg-config)( |$)'; then
  fail "the package depends on a build tool"
fi

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/brisko-quarnel \
         ./usr/share/applications/brisko-quarnel.desktop \
         ./usr/share/icons/hicolor/48x48/apps/brisko-quarnel.png \
         ./usr/share/brisko-quarnel/bin/default.hex \
         ./usr/share/brisko-quarnel/bin/titel@2x.png \
         ./usr/share/doc/brisko-quarnel/README.md \
         ./usr/share/doc/brisko-quarnel/copyright; do
  grep -qx -- "$f" <<<"$contents" || fail "the package lacks $f"
done
! grep -q '\.bat$' <<<"$contents" || fail "the package carries the Windows scripts"

# Installed with dpkg into an empty root of its own.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --log=/dev/null --force-depends --force-not-root -i "$deb" >"$work/dpkg.log" 2>&1 \
  || { cat "$work/dpkg.log" >&2; fail "dpkg refused the package"; }
dpkg --root="$root" -s brisko-quarnel | grep -qx 'Status: install ok installed' || fail "dpkg does not list it as installed"

# The installed program starts from its scratch root, finds its run-time
# folder and every picture: the very window the program in the build folder
# shows (an error box or a missing picture would differ).
shots=$(dirname "$0")/window_shots.sh
"$shots" "$build/brisko-quarnel" "$work/built.png" "$root/usr/bin/brisko-quarnel" "$work/installed.png"
[ -f "$work/installed.png" ] || fail "the installed program showed no window"
[ "$(/usr/bin/compare -metric AE "$work/built.png" "$work/installed.png" null: 2>&1)" = 0 ] \
  || fail "the installed program's window differs from the built one's"
if grep -q "Cannot read the picture" "$work/installed.png.err"; then fail "$(cat "$work/installed.png.err")"; fi
echo "package $(basename "$deb"): contents, dependencies and a dpkg install into a scratch root"
