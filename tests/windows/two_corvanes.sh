#!/usr/bin/env bash
# Two Corvanes on one database, each a Windows process under wine64: while the first holds the
# demo family's C:\TwoWriters\tree.paf open for writing (it waits at its "Guide Me" box), the
# second gets the database error, as on Linux; the first then goes on to its end.
#   two_corvanes.sh WINE_RUN PREFIX CORVANE_EXE DEMO_FAMILY WORK_FOLDER
set -uo pipefail
wine_run=$1 prefix=$2 corvane=$3 family=$4 out=$5
fail() { echo "FAILED: $*"; for f in first second; do echo "--- $f"; cat "$out/$f.txt" 2>/dev/null; done; exit 1; }
rm -rf "$out" && mkdir -p "$out" || exit 1
work=$prefix/drive_c/TwoWriters
rm -rf "$work" && mkdir -p "$prefix/drive_c" && cp -r "$family" "$work" || fail "cannot copy the demo family to $work"
mkfifo "$out/answers"
"$wine_run" "$prefix" "$corvane" --console 'C:\TwoWriters\tree.paf' <"$out/answers" >"$out/first.txt" 2>&1 &
first=$!
exec 7>"$out/answers"
printf 'OK\n' >&7  # the options dialog as it is
for _ in $(seq 1 600); do
  grep -q '^message box: Guide Me' "$out/first.txt" && break
  kill -0 "$first" 2>/dev/null || break
  sleep 0.1
done
grep -q '^message box: Guide Me' "$out/first.txt" || { exec 7>&-; fail "the first Corvane did not reach its Guide Me box"; }

"$wine_run" "$prefix" "$corvane" --console 'C:\TwoWriters\tree.paf' </dev/null >"$out/second.txt" 2>&1
second=$?
exec 7>&-  # end of input: the first takes every default and ends its job
wait "$first"
first_status=$?

grep -q '^| 1- You have this same datafile still open in PAF.$' "$out/second.txt" || fail "the second Corvane got no database error"
[ "$second" -eq 0 ] || fail "the second Corvane ended with status $second"
[ "$first_status" -eq 0 ] || fail "the first Corvane ended with status $first_status"
grep -q '^! end of input: close$' "$out/first.txt" || fail "the first Corvane did not go on to its end"
rm -rf "$work"
echo "the second Corvane got the database error; the first went on to its end"
