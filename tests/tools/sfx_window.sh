#!/usr/bin/env bash
# The self-extractor's window under wine64 and Xvfb: it opens with what the archive holds and
# the folder beside it, Unpack (clicked) unpacks there byte for byte and says so, Close ends
# it with status 0. Screenshots of both states go to SHOT_FOLDER, to be looked at.
#   sfx_window.sh ZIP_PROGRAM SFX_STUB SHOT_FOLDER
set -euo pipefail
zip_program=$1
stub=$2
shots=$3
wine=/usr/lib/wine/wine64
if [ ! -x "$wine" ] || ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "wine64, xvfb-run or xdotool missing: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'WINEPREFIX="$work/wine" /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/family/Photos" "$work/noprefix" "$shots"
cd "$work/family"
head -c 200000 /dev/urandom >Photos/one.jpg
head -c 300000 /dev/urandom >Photos/two.jpg
head -c 100000 /dev/urandom >Photos/three.png
head -c 50000 /dev/urandom >scan.pdf
seq 1 200000 >tree.paf
printf 'tree.paf\r\nPhotos\\one.jpg\r\nPhotos\\two.jpg\r\nPhotos\\three.png\r\nscan.pdf\r\n' >list
WINEPREFIX="$work/noprefix" "$zip_program" 1kvr4959 -@ <list
cat "$stub" 1kvr4959.zip >"$work/tree.exe"

export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" wineboot -i >/dev/null 2>&1
# The boot leaves Wine's desktop process running without a display, and while it runs every
# window of the prefix goes to it ("no driver could be loaded"): end it, so that the program
# under Xvfb starts a desktop of its own on that display.
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w 2>/dev/null || true

cat >"$work/drive.sh" <<'INNER'
set -euo pipefail
wine=$1; work=$2; shots=$3
WINEDEBUG=err+all "$wine" "$work/tree.exe" 2>"$work/wine.log" &
program=$!
window=""
for _ in $(seq 1 240); do
  window=$(xdotool search --name "tree.exe - self-extracting archive" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.5
done
if [ -z "$window" ]; then
  echo "the window did not open"
  if kill -0 "$program" 2>/dev/null; then kill "$program"; else wait "$program" || echo "the program ended with status $?"; fi
  cat "$work/wine.log"
  exit 1
fi
sleep 2
import -window root "$shots/sfx-window-open.png"
eval "$(xdotool getwindowgeometry --shell "$window")"
# Unpack, then (once the files are there) Close: the buttons at their client positions.
xdotool mousemove $((X + 288)) $((Y + 175)) click 1
for _ in $(seq 1 120); do
  [ -f "$work/tree/scan.pdf" ] && break
  sleep 0.5
done
sleep 2
import -window root "$shots/sfx-window-done.png"
xdotool mousemove $((X + 376)) $((Y + 175)) click 1
for _ in $(seq 1 60); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$program" 2>/dev/null; then echo "Close did not end the program"; kill "$program"; exit 1; fi
wait "$program"
INNER
# A display number of its own, away from the ones other test runs start at.
xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 640x480x24" bash "$work/drive.sh" "$wine" "$work" "$shots"

for f in tree.paf Photos/one.jpg Photos/two.jpg Photos/three.png scan.pdf; do
  cmp "$work/family/$f" "$work/tree/$f"
done
echo "unpacked byte for byte; screenshots in $shots"
