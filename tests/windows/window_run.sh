#!/usr/bin/env bash
# The window front end under wine64 and Xvfb: the test's corvane.exe (with its driver) runs
# without --console in a prefix of its own, and the script works its windows. MODE "job": on
# C:\Family\tree.paf of the demo family, a whole run to its "Done" box; the run must end with
# status 0 and the zip archive made, holding the database and the four media files, byte for
# byte. MODE "start": without a database; the program must end with status 0. MODE "ends":
# without a database, the demo family in C:\Family and the databases of FAMILIES (see
# WindowFamilies.cpp) in C:\Ends, whole.paf the recent file, for a script that runs to each
# way a run ends; the program must end with status 0 and C:\Ends\whole.zip made. Screenshots
# the driver asks for land in OUT, to be looked at. The program users get (PROGRAM_EXE) is one
# of the window system, so that no console window opens with it. With DPI set (not empty), the
# prefix's screen has that many dots per inch, and the windows scale with it. The prefix's
# profile folders are its own, not links to the home folder, which the disk search would read.
#   window_run.sh MODE CORVANE_EXE DEMO_FAMILY SCRIPT OUT PROGRAM_EXE [DPI [FAMILIES]]
set -uo pipefail
mode=$1 corvane=$2 family=$3 script=$4 out=$5 program_exe=$6 dpi=${7:-} families=${8:-}
here=$(dirname "$0")
database='C:\Family\tree.paf'
[ "$mode" = job ] || database=''

wine=/usr/lib/wine/wine64
for tool in xvfb-run import unzip; do
  command -v "$tool" >/dev/null || { echo "$tool not found: the window test is skipped"; exit 77; }
done
[ -x "$wine" ] || { echo "wine64 not found: the window test is skipped"; exit 77; }
work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; echo "--- driver.log"; cat "$run/driver.log" 2>/dev/null; echo "--- wine"; tail -20 "$work/wine.log" 2>/dev/null; exit 1; }
rm -rf "$out" && mkdir -p "$out" || exit 1

# The PE header's subsystem field (at 0x5C past the header, whose place is at 0x3C): 2 is the
# window system's, 3 the console's.
pe_u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
pe_u16() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
for exe in "$program_exe" "$corvane"; do
  subsystem=$(pe_u16 "$exe" $(($(pe_u32 "$exe" 60) + 92)))
  [ "$subsystem" = 2 ] || fail "$exe is not a program of the window system (subsystem $subsystem)"
done

"$wine" wineboot -i >/dev/null 2>&1
# The boot leaves Wine's desktop process running without a display, and while it runs every
# window of the prefix goes to it: end it, so that the program under Xvfb starts a desktop of
# its own on that display.
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w 2>/dev/null || true
"$here/prefix_without_home_links.sh" "$WINEPREFIX" >/dev/null || fail "the prefix keeps its links to the home folder"
drive_c=$WINEPREFIX/drive_c
if [ "$mode" = ends ]; then
  [ -f "$families/whole.paf" ] || fail "no window families in '$families'"
  cp -r "$families" "$drive_c/Ends" && mkdir -p "$drive_c/Ends/Photos" "$drive_c/Outside" || fail 'cannot make C:\Ends'
  cp "$family/Photos/grandma.jpg" "$drive_c/Ends/Photos/me.jpg" && cp "$family/Photos/wedding.jpg" "$drive_c/Outside/far.jpg" ||
    fail "cannot copy the photos"
  printf "Aunt May's notes, not a database\r\n" >"$drive_c/Ends/notes.paf"
  # Folders the disk search reads before C:\Zeta, where the demo family's missing marriage
  # record lies: a search stopped among them never finds it.
  (mkdir -p "$drive_c/Archive" && cd "$drive_c/Archive" && mkdir Box{1000..4999} && touch Box{1000..4999}/note.txt) ||
    fail 'cannot make C:\Archive'
  mkdir -p "$drive_c/Zeta/Deep/Deeper" && cp "$family/Photos/wedding.jpg" "$drive_c/Zeta/Deep/Deeper/marriage-record.jpg" ||
    fail 'cannot make C:\Zeta'
  "$wine" reg add 'HKCU\Software\LDS Church\FamilySearch\Personal Ancestral File 5\Recent File List' /v File1 /d 'C:\Ends\whole.paf' /f \
    >/dev/null 2>&1 || fail "cannot set the recent file"
fi
# Wine draws the windows' frames itself, as Windows does: left to a window manager, which Xvfb
# has none of, every window hidden (a dialog or box answered) would wait two seconds for it.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || fail "cannot set unmanaged windows"
if [ -n "$dpi" ]; then
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 || fail "cannot set $dpi dots per inch"
fi
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w 2>/dev/null || true
cp -r "$family" "$drive_c/Family" || fail "cannot copy the demo family"
run=$drive_c/WindowRun
mkdir -p "$run" && cp "$script" "$run/script.txt"

cat >"$work/drive.sh" <<'INNER'
set -uo pipefail
wine=$1 corvane=$2 run=$3 out=$4 work=$5 database=$6
CORVANE_WINDOW_DRIVER='C:\WindowRun\script.txt' WINEDEBUG=err+all "$wine" "$corvane" ${database:+"$database"} \
  >"$work/stdout.txt" 2>"$work/wine.log" &
program=$!
# Each screenshot the driver asks for; the program waits for it.
while kill -0 "$program" 2>/dev/null; do
  for request in "$run"/*.shot-request; do
    [ -e "$request" ] || continue
    import -window root "$out/$(basename "$request" .shot-request).png"
    rm -f "$request"
  done
  sleep 0.2
done
wait "$program"
INNER
# A display number of its own, away from the ones other test runs start at.
screen=1024x768x24
[ -z "$dpi" ] || screen=1920x1440x24
xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 $screen -nolisten tcp" \
  bash "$work/drive.sh" "$wine" "$corvane" "$run" "$out" "$work" "$database"
status=$?
cp "$run/driver.log" "$out/" 2>/dev/null
[ "$status" -eq 0 ] || fail "corvane.exe ended with status $status"
tr -d '\r' <"$run/driver.log" | grep -qx 'script done' || fail "the script did not run to its end"
[ ! -s "$work/stdout.txt" ] || fail "the window front end wrote to standard output: $(head -3 "$work/stdout.txt")"
if [ "$mode" = ends ]; then
  entries=$(unzip -Z1 "$drive_c/Ends/whole.zip" 2>/dev/null | sort | tr '\n' ' ')
  [ "$entries" = "Photos/me.jpg whole.paf " ] || fail "whole.zip entries: $entries"
  for shot in main-window-idle-after-problem main-window-idle-after-archive; do
    [ -s "$out/$shot.png" ] || fail "no screenshot $shot.png"
  done
  echo "every way a run ends left the window idle for the next run; screenshots in $out"
  exit 0
fi
if [ "$mode" != job ]; then
  echo "the windows were worked to the end of the script; screenshots in $out"
  exit 0
fi
work_family=$drive_c/Family
entries=$(unzip -Z1 "$work_family/tree.zip" 2>/dev/null | sort | tr '\n' ' ')
[ "$entries" = "Photos/Old/uncle.jpg Photos/grandma.jpg Photos/wedding.jpg Scans/letter.png tree.paf " ] || fail "entries: $entries"
for entry in Photos/Old/uncle.jpg Photos/grandma.jpg Photos/wedding.jpg Scans/letter.png tree.paf; do
  unzip -p "$work_family/tree.zip" "$entry" | cmp -s - "$work_family/$entry" || fail "$entry differs from the file"
done
for shot in options-dialog message-box-guide-me file-dialog message-box-warning main-window message-box-done; do
  [ -s "$out/$shot.png" ] || fail "no screenshot $shot.png"
done
echo "the whole run went to Done in the windows: tree.zip with 5 entries; screenshots in $out"
