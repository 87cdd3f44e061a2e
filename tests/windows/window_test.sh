#!/usr/bin/env bash
# Runs a Windows test program that opens windows: under wine64 on a private Xvfb display, in a
# throw-away Wine prefix of its own (the build's shared prefix keeps a desktop process without a
# display, which would take every window). Status 77 (skipped) without Xvfb or wine64.
#   window_test.sh PROGRAM [ARGUMENTS...]
set -uo pipefail
wine=/usr/lib/wine/wine64
command -v xvfb-run >/dev/null || { echo "xvfb-run not found: the window test is skipped"; exit 77; }
[ -x "$wine" ] || { echo "wine64 not found: the window test is skipped"; exit 77; }
work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
"$wine" wineboot -i >/dev/null 2>&1
# The boot's desktop process has no display: ended, so that the program starts one on Xvfb's.
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w 2>/dev/null || true
xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1024x768x24 -nolisten tcp" "$wine" "$@"
