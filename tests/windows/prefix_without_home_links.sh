#!/usr/bin/env bash
# A Wine prefix lends its user's profile folders (Desktop, Documents, Pictures, Templates, ...)
# from the home folder of whoever booted it: each is a symbolic link to $HOME. A run with the
# defaults searches every folder of C: for a missing file, and through those links it reads the
# whole home folder too, which has nothing to do with the test and grows with the machine. Here
# every link under the prefix's C: that leads out of the prefix becomes an empty folder of its
# own, as a Windows profile's folders are; links inside the prefix stay. Wine makes such a link
# only where the folder is missing (a restart or an update of the prefix leaves a folder as it
# is), so they stay folders. Running it again changes nothing.
# With WINE_RUN (cmake/wine-run), the prefix is booted through it first if it is not yet.
#   prefix_without_home_links.sh PREFIX [WINE_RUN]
set -euo pipefail
prefix=$(realpath -m "$1")
if [ -n "${2:-}" ]; then
  "$2" "$prefix" cmd /c exit 0 </dev/null >/dev/null 2>&1 || { echo "the prefix $prefix did not boot"; exit 1; }
fi
[ -d "$prefix/drive_c" ] || { echo "no booted Wine prefix at $prefix"; exit 1; }
replaced=0
while IFS= read -r -d '' link; do
  target=$(realpath -m "$link")
  case "$target/" in "$prefix"/*) continue ;; esac
  rm "$link" && mkdir "$link"
  replaced=$((replaced + 1))
done < <(find "$prefix/drive_c" -type l -print0)
echo "$prefix: $replaced links out of the prefix made folders of its own"
