#!/usr/bin/env bash
# Runs a Windows program under Wine the way ctest and the checks need it:
# in the prefix named by WINEPREFIX, with the Qt and MinGW DLLs of the build
# on its PATH (BQ_WINDOWS_QT; RtMidi's from BQ_WINDOWS_RTMIDI), Qt's variables handed over in the form Wine
# passes on (WINEQT_*), QTest's output on stderr, and a time limit, because a
# missing plugin opens a modal box that would wait for ever.
set -uo pipefail
: "${WINEPREFIX:?WINEPREFIX must name a prefix made by wine-prefix.sh}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
export WINEQT_FORCE_STDERR_LOGGING=1
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
if [ -n "${BQ_WINDOWS_QT:-}" ]; then
  gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
  export WINEPATH="$(windows_path "$BQ_WINDOWS_QT/bin");$(windows_path "$gcc_runtime");$(windows_path /usr/x86_64-w64-mingw32/lib)"
  export WINEQT_PLUGIN_PATH="$(windows_path "$BQ_WINDOWS_QT/plugins")"
fi
if [ -n "${BQ_WINDOWS_RTMIDI:-}" ]; then
  export WINEPATH="$(windows_path "$BQ_WINDOWS_RTMIDI/bin");$(windows_path "$BQ_WINDOWS_RTMIDI/lib")${WINEPATH:+;$WINEPATH}"
fi
for v in QT_QPA_PLATFORM QT_SCALE_FACTOR QT_LOGGING_RULES; do
  [ -n "${!v:-}" ] && export "WINE$v=${!v}"
done
[ -n "${QT_QPA_FONTDIR:-}" ] && export "WINEQT_QPA_FONTDIR=$(windows_path "$QT_QPA_FONTDIR")"
exec timeout "${BQ_WINE_TIMEOUT:-600}" wine "$@"
