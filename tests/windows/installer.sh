#!/usr/bin/env bash
# The installer under wine64, used as a user would: silent installs for one user and for all
# users, the installed corvane.exe doing the whole job on the demo family, an install over an
# earlier one, and the silent uninstall started as Add/Remove Programs starts it. What it must
# leave behind is what was there before, and nothing else: every file and folder under the
# prefix's users, Program Files and ProgramData, and every key and value under HKCU\Software and
# HKLM\Software, compared before and after. Only the files a user put in the program's folder
# stay. The .paf type's own default (the family database program's) is never touched.
#   installer.sh WINE_RUN PREFIX SETUP_EXE BIN_DIR DEMO_FAMILY WORK_DIR VERSION
set -uo pipefail
wine_run=$1 prefix=$2 setup=$3 bin=$4 family=$5 work=$6 version=$7
fail() { echo "FAILED: $*"; exit 1; }
wine() { "$wine_run" "$prefix" "$@" </dev/null; }

uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane'
app_key='Software\Classes\Applications\corvane.exe'
paf_key='Software\Classes\.paf'

# reg_value KEY NAME: the value's data ("" names the key's default); status 1 when it is missing.
reg_value() {
  local out
  if [ -z "$2" ]; then out=$(wine reg query "$1" /ve 2>/dev/null) || return 1
  else out=$(wine reg query "$1" /v "$2" 2>/dev/null) || return 1
  fi
  printf '%s\n' "$out" | tr -d '\r' | sed -n 's/^    .*    REG_[A-Z_]*    //p' | head -n 1
}
expect_value() {  # KEY NAME EXPECTED
  local got
  got=$(reg_value "$1" "$2") || fail "no value '$2' in $1"
  [ "$got" = "$3" ] || fail "$1 '$2' is '$got', not '$3'"
}
unix_path() { wine winepath -u "$1" 2>/dev/null | tr -d '\r'; }

snapshot() {  # OUT: the files and keys an install could touch
  {
    (cd "$prefix/drive_c" && find users 'Program Files' ProgramData Apps 2>/dev/null | LC_ALL=C sort)
    # Wine's own settings under HKCU\Software\Wine come and go with its first programs.
    wine reg query 'HKCU\Software' /s 2>&1 | tr -d '\r' | awk '/^HKEY_/ { wine = index($0, "HKEY_CURRENT_USER\\Software\\Wine") == 1 } !wine'
    wine reg query 'HKLM\Software' /s 2>&1 | tr -d '\r'
    wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>&1 | tr -d '\r'
  } >"$1"
}

# The uninstaller copies itself into the temporary folder, starts the copy and returns at once,
# as on Windows; the copy does the work, and is itself removed at the system's next start.
uninstaller_running() {
  local process
  for process in /proc/[0-9]*; do
    { tr '\0' '\n' <"$process/cmdline"; } 2>/dev/null | grep -q '\\~nsu[^\\]*\.tmp\\' || continue
    { tr '\0' '\n' <"$process/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" && return 0
  done
  return 1
}
uninstall_quietly() {  # HIVE: runs the entry's QuietUninstallString and waits for the copy's end
  local command exe arguments
  command=$(reg_value "$1\\$uninstall_key" QuietUninstallString) || fail "no QuietUninstallString in $1"
  exe=${command#\"} exe=${exe%%\"*} arguments=${command#\"*\" }
  # shellcheck disable=SC2086 # the switches, split as the system splits them
  wine "$exe" $arguments || fail "the uninstaller ended with status $?"
  for _ in $(seq 600); do
    uninstaller_running || break
    sleep 0.1
  done
  uninstaller_running && fail "the uninstaller did not end within a minute"
  restart_prefix
}
# The system's next start, which removes the uninstaller's copy. Its folder, emptied, may stay
# (it does under Wine, which carries out the pending removals folder first): that one goes here,
# only when empty.
restart_prefix() {
  local temp copy
  wine wineboot || fail "the prefix did not restart"
  temp=$(unix_path "$(wine cmd /c echo %TEMP% | tr -d '\r')")
  for copy in "$temp"/~nsu*.tmp; do
    [ -d "$copy" ] || continue
    rmdir "$copy" || fail "the uninstaller's copy is left: $(ls -A "$copy")"
  done
}

# expect_installed HIVE FOLDER START_MENU: the files, the shortcut and the keys of one install.
expect_installed() {
  local hive=$1 folder=$2 start_menu=$3 dir name
  dir=$(unix_path "$folder")
  for name in corvane.exe corvane-cmd.exe zip.exe SFXWiz32.exe; do
    cmp -s "$dir/$name" "$bin/$name" || fail "$folder\\$name is not the build's $name"
  done
  [ -s "$dir/README.txt" ] && grep -q $'^# Corvane\r$' "$dir/README.txt" || fail "no README.txt with Windows line ends"
  [ -f "$dir/uninstall.exe" ] || fail "no uninstaller in $folder"
  [ -f "$(unix_path "$start_menu")/Corvane.lnk" ] || fail "no shortcut in $start_menu"
  expect_value "$hive\\$uninstall_key" DisplayName Corvane
  expect_value "$hive\\$uninstall_key" DisplayVersion "$version"
  expect_value "$hive\\$uninstall_key" Publisher Corvane
  expect_value "$hive\\$uninstall_key" InstallLocation "$folder"
  expect_value "$hive\\$uninstall_key" NoModify 0x1
  expect_value "$hive\\$uninstall_key" NoRepair 0x1
  reg_value "$hive\\$uninstall_key" UninstallString | grep -qF "\"$folder\\uninstall.exe\"" || fail "UninstallString"
  reg_value "$hive\\$uninstall_key" QuietUninstallString | grep -qE '" /[A-Za-z]+ /S$' || fail "QuietUninstallString"
  expect_value "$hive\\$app_key\\shell\\open\\command" "" "\"$folder\\corvane.exe\" \"%1\""
  expect_value "$hive\\$app_key\\SupportedTypes" .paf ""
  wine reg query "$hive\\$paf_key\\OpenWithList\\corvane.exe" >/dev/null 2>&1 || fail "corvane.exe is not in .paf's Open with list"
}

rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"
# A start of the prefix first, so that what an earlier run left for the next start is done.
restart_prefix
local_appdata=$(wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')
appdata=$(wine cmd /c echo %APPDATA% | tr -d '\r')
programdata=$(wine cmd /c echo %ProgramData% | tr -d '\r')
[ -n "$local_appdata" ] && [ -n "$appdata" ] && [ -n "$programdata" ] || fail "no profile folders in the prefix"

# What a failed earlier run may have left: an install's files, shortcuts and keys in either place.
for hive in HKCU HKLM; do
  for key in "$uninstall_key" "$app_key" "$paf_key"; do
    wine reg delete "$hive\\$key" /f >/dev/null 2>&1
  done
done
rm -rf "$(unix_path "$local_appdata\\Programs\\Corvane")" "$prefix/drive_c/Program Files/Corvane" "$prefix/drive_c/Apps" \
  "$(unix_path "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Corvane.lnk")" \
  "$(unix_path "$programdata\\Microsoft\\Windows\\Start Menu\\Programs\\Corvane.lnk")"
rmdir "$(unix_path "$local_appdata\\Programs")" 2>/dev/null

# --- One user: the family database program owns .paf, and keeps it.
wine reg add "HKCU\\$paf_key" /ve /d PAF5.File /f >/dev/null || fail "cannot set .paf's default"
snapshot "$work/before-user"
wine "$setup" /S /CurrentUser || fail "the per-user install ended with status $?"
folder="$local_appdata\\Programs\\Corvane"
expect_installed HKCU "$folder" "$appdata\\Microsoft\\Windows\\Start Menu\\Programs"
expect_value "HKCU\\$paf_key" "" PAF5.File
wine reg query "HKLM\\$uninstall_key" >/dev/null 2>&1 && fail "a per-user install wrote under HKLM"
[ -e "$prefix/drive_c/Program Files/Corvane" ] && fail "a per-user install wrote into Program Files"
echo "installed for one user into $folder"

# The installed program does the whole job, its helpers beside it.
rm -rf "$prefix/drive_c/Family" && cp -r "$family" "$prefix/drive_c/Family" || fail "cannot copy the demo family"
"$wine_run" "$prefix" "$folder\\corvane.exe" --console 'C:\Family\tree.paf' </dev/null >"$work/transcript" 2>"$work/errors"
status=$?
[ "$status" -eq 0 ] || fail "the installed corvane.exe ended with status $status: $(cat "$work/errors")"
grep -A3 '^message box: Done' "$work/transcript" | tr -d '\r' | diff - <(printf '%s\n' 'message box: Done' '| C:\Family\tree.zip has been created.' '? answer: 1 OK' '! end of input: OK') \
  || fail "the installed corvane.exe did not end with the archive made (transcript in $work)"
unzip -tq "$prefix/drive_c/Family/tree.zip" >/dev/null || fail "the archive does not test whole"
rm -rf "$prefix/drive_c/Family"
echo "the installed corvane.exe made C:\\Family\\tree.zip"

# An install over it (no switches: it finds the earlier one), with a file of the user's in the
# folder and a damaged program to be replaced.
dir=$(unix_path "$folder")
echo "my notes" >"$dir/notes.txt"
printf 'damaged' >"$dir/corvane.exe"
wine "$setup" /S || fail "the install over an earlier one ended with status $?"
expect_installed HKCU "$folder" "$appdata\\Microsoft\\Windows\\Start Menu\\Programs"
wine reg query "HKLM\\$uninstall_key" >/dev/null 2>&1 && fail "the install over a per-user one went to all users"
[ "$(cat "$dir/notes.txt")" = "my notes" ] || fail "the install over an earlier one changed the user's file"
echo "installed again over it"

uninstall_quietly HKCU
[ "$(ls -A "$dir")" = notes.txt ] || fail "the uninstaller left or took files in $folder: $(ls -A "$dir")"
[ "$(cat "$dir/notes.txt")" = "my notes" ] || fail "the uninstaller changed the user's file"
expect_value "HKCU\\$paf_key" "" PAF5.File
rm "$dir/notes.txt" && rmdir "$dir" && rmdir "$(unix_path "$local_appdata\\Programs")" 2>/dev/null
snapshot "$work/after-user"
diff "$work/before-user" "$work/after-user" >"$work/left-user" || fail "the uninstall left these behind: $(cat "$work/left-user")"
wine reg delete "HKCU\\$paf_key" /f >/dev/null
echo "uninstalled: the user's file kept, nothing else left"

# --- All users, into a folder of the user's choice; no .paf type before, none after.
mkdir -p "$prefix/drive_c/Apps" || fail "cannot make C:\\Apps"
snapshot "$work/before-all"
wine "$setup" /S /AllUsers '/D=C:\Apps\Corvane' || fail "the all-users install ended with status $?"
expect_installed HKLM 'C:\Apps\Corvane' "$programdata\\Microsoft\\Windows\\Start Menu\\Programs"
wine reg query "HKCU\\$uninstall_key" >/dev/null 2>&1 && fail "an all-users install wrote under HKCU"
echo "installed for all users into C:\\Apps\\Corvane"
uninstall_quietly HKLM
[ -e "$prefix/drive_c/Apps/Corvane" ] && fail "C:\\Apps\\Corvane is left: $(ls -A "$prefix/drive_c/Apps/Corvane")"
snapshot "$work/after-all"
diff "$work/before-all" "$work/after-all" >"$work/left-all" || fail "the uninstall left these behind: $(cat "$work/left-all")"
rmdir "$prefix/drive_c/Apps"
echo "uninstalled: nothing left"
