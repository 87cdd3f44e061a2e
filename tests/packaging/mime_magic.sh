#!/bin/sh
# The file type of PAF databases as a desktop finds it (GIO's lookup over shared-mime-info):
# a database is application/x-paf by its contents under any name, and a file that only looks
# like one at first sight is not.
# usage: mime_magic.sh corvane-paf.xml PAF-FIXTURE UPDATE-MIME-DATABASE GIO
set -u
xml=$1 fixture=$2 update=$3 gio=$4
if [ ! -x "$update" ] || [ ! -x "$gio" ]; then
  echo "update-mime-database or gio not found: skipped"
  exit 77
fi
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/data/mime/packages"
cp "$xml" "$dir/data/mime/packages/" || exit 1
XDG_DATA_DIRS="$dir/data" "$update" "$dir/data/mime" || exit 1

"$fixture" demo "$dir/family" >/dev/null || exit 1     # a database without its extension
cp "$dir/family" "$dir/tree.paf"
printf 'xxxxxxxxPAG\000\000\000\000\000' >"$dir/other-signature"
printf 'xxxxxxxxPAF' >"$dir/too-short"
printf 'PAF\000 at the start, not at 8' >"$dir/wrong-place"

failed=0
expect() {  # FILE TYPE
  found=$(XDG_DATA_HOME="$dir/data" XDG_DATA_DIRS="$dir/data:/usr/share" "$gio" info -a standard::content-type "$dir/$1" |
    sed -n 's/^ *standard::content-type: //p')
  if [ "$found" = "$2" ]; then
    echo "ok: $1 is $found"
  else
    echo "FAILED: $1 is $found, expected $2"
    failed=1
  fi
}
expect_not() {  # FILE TYPE
  found=$(XDG_DATA_HOME="$dir/data" XDG_DATA_DIRS="$dir/data:/usr/share" "$gio" info -a standard::content-type "$dir/$1" |
    sed -n 's/^ *standard::content-type: //p')
  if [ "$found" != "$2" ]; then
    echo "ok: $1 is $found"
  else
    echo "FAILED: $1 is $2"
    failed=1
  fi
}
expect family application/x-paf
expect tree.paf application/x-paf
expect_not other-signature application/x-paf
expect_not too-short application/x-paf
expect_not wrong-place application/x-paf
exit $failed
