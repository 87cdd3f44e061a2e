#!/usr/bin/env bash
# The whole job with the defaults, as on Linux (scripts/demo): corvane.exe --console on
# C:\Family\tree.paf of the demo family, in the Windows build's wine64 prefix, with no answers
# (end of input takes every default). The run must end with the zip archive made by
# corvane-cmd.exe and zip.exe, holding the database and the four media files found, byte for
# byte; the database is backed up before it is changed, and the transcript goes to
# TRANSCRIPT for a look. Then the same with a self-extracting archive (the options dialog's
# control 13), which SFXWiz32.exe's stub unpacks with --to into a new folder, byte for byte.
# Last, a database named on the command line with a letter outside ASCII (C:\Família) is
# opened and changed (its backup made): the command line arrives as UTF-8.
#   console_demo.sh WINE_RUN PREFIX CORVANE_EXE DEMO_FAMILY TRANSCRIPT
set -uo pipefail
wine_run=$1 prefix=$2 corvane=$3 family=$4 transcript=$5
fail() { echo "FAILED: $*"; echo "--- transcript"; cat "$transcript"; echo "--- standard error"; cat "$transcript.errors"; exit 1; }
work=$prefix/drive_c/Family
: >"$transcript"
: >"$transcript.errors"
rm -rf "$work" && mkdir -p "$prefix/drive_c" && cp -r "$family" "$work" || fail "cannot copy the demo family to $work"
"$wine_run" "$prefix" "$corvane" --console 'C:\Family\tree.paf' </dev/null >"$transcript" 2>"$transcript.errors"
status=$?
[ "$status" -eq 0 ] || fail "corvane.exe ended with status $status"
# The batch runs detached: the transcript waits for its "Done" box, so it has ended by now.
grep -q '^window: Corvane ' "$transcript" || fail "no main window"
grep -q '^dialog: Options$' "$transcript" || fail "no options dialog"
grep -A3 '^message box: Done' "$transcript" | tr -d '\r' | diff - <(printf '%s\n' 'message box: Done' '| C:\Family\tree.zip has been created.' '? answer: 1 OK' '! end of input: OK') \
  || fail "the run did not end with the archive made"
# The run ends in the idle window, whose menu is offered again; end of input closes it.
tail -1 "$transcript" | tr -d '\r' | grep -qx '! end of input: close' || fail "the window did not stay after the run"
[ -f "$work/tree (before Corvane).paf" ] && cmp -s "$work/tree (before Corvane).paf" "$family/tree.paf" || fail "no whole backup"
entries=$(unzip -Z1 "$work/tree.zip" | sort | tr '\n' ' ')
[ "$entries" = "Photos/Old/uncle.jpg Photos/grandma.jpg Photos/wedding.jpg Scans/letter.png tree.paf " ] || fail "entries: $entries"
unzip -tq "$work/tree.zip" >/dev/null || fail "the archive does not test whole"
for entry in Photos/Old/uncle.jpg Photos/grandma.jpg Photos/wedding.jpg Scans/letter.png tree.paf; do
  unzip -p "$work/tree.zip" "$entry" | cmp -s - "$work/$entry" || fail "$entry differs from the file"
done
echo "the whole job ran: $(wc -l <"$transcript") transcript lines, tree.zip with 5 entries"

# The self-extracting archive: tree.exe, made by the batch's copy of SFXWiz32.exe and the zip.
rm -rf "$work" && cp -r "$family" "$work" || fail "cannot copy the demo family to $work"
printf '13\nOK\n' >"$transcript.answers"
"$wine_run" "$prefix" "$corvane" --console 'C:\Family\tree.paf' <"$transcript.answers" >"$transcript" 2>"$transcript.errors"
status=$?
[ "$status" -eq 0 ] || fail "corvane.exe ended with status $status (self-extracting)"
grep -A3 '^message box: Done' "$transcript" | tr -d '\r' | diff - <(printf '%s\n' 'message box: Done' '| C:\Family\tree.exe has been created.' '? answer: 1 OK' '! end of input: OK') \
  || fail "the run did not end with the self-extracting archive made"
unpacked=$prefix/drive_c/Unpacked
rm -rf "$unpacked"
"$wine_run" "$prefix" "$work/tree.exe" --to 'C:\Unpacked' >"$transcript.unpack" 2>&1 || fail "tree.exe --to failed: $(cat "$transcript.unpack")"
for entry in Photos/Old/uncle.jpg Photos/grandma.jpg Photos/wedding.jpg Scans/letter.png; do
  cmp -s "$unpacked/$entry" "$family/$entry" || fail "$entry unpacked by tree.exe differs"
done
cmp -s "$unpacked/tree.paf" "$work/tree.paf" || fail "tree.paf unpacked by tree.exe differs from the repaired database"
echo "the self-extracting archive ran: tree.exe unpacked 5 files"

# A database path with a letter outside ASCII on the command line.
accented=$prefix/drive_c/Família
rm -rf "$accented" && cp -r "$family" "$accented" || fail "cannot copy the demo family to $accented"
"$wine_run" "$prefix" "$corvane" --console 'C:\Família\tree.paf' </dev/null >"$transcript" 2>"$transcript.errors"
status=$?
[ "$status" -eq 0 ] || fail "corvane.exe ended with status $status (C:\Família)"
grep -q '^  folder: C:\\Família\\$' "$transcript" || fail "the run on C:\Família\tree.paf did not get to its dialogs"
[ -f "$accented/tree (before Corvane).paf" ] || fail "no backup in C:\Família: the database was not opened"
rm -rf "$accented"
echo "the database named with an accented letter was opened and backed up"
