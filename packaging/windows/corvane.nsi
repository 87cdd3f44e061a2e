; Corvane's installer for Windows (x86-64). Built by the Windows build (packaging/windows/
; CMakeLists.txt) with makensis, which is given:
;   VERSION      the program's version, 1.8.3
;   BIN_DIR      the folder with corvane.exe, corvane-cmd.exe, zip.exe and SFXWiz32.exe
;   README       the README as Windows text (CR LF)
;   OUTFILE      the installer to write, corvane-setup-VERSION.exe
;
; Two ways to install, as on any modern Windows:
;   all users    $PROGRAMFILES64\Corvane, keys under HKEY_LOCAL_MACHINE (needs an administrator);
;   one user     $LOCALAPPDATA\Programs\Corvane, keys under HKEY_CURRENT_USER (no administrator).
; A user who is an administrator gets the first, anyone else the second; /AllUsers and
; /CurrentUser choose, /D=FOLDER (last on the command line) sets the folder, /S asks nothing.
; An install over an earlier one goes to the same folder.
;
; The uninstaller removes exactly what the installer put there: the files by name, the
; shortcut, the keys and values it wrote. The program's folder goes only when it is then empty:
; a user may have kept files of their own in it, and those are never deleted.
;
; Corvane starts its helpers by full path from its own folder, so the four programs always sit
; together. The .paf file type belongs to the family database program: Corvane only offers
; itself under "Open with" and never becomes the default program for it.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VERSION | BIN_DIR | README | OUTFILE
  !error "makensis needs -DVERSION=... -DBIN_DIR=... -DREADME=... -DOUTFILE=..."
!endif

!define PRODUCT "Corvane"
!define PUBLISHER "Corvane"
!define UNINSTALL_PARENT_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_PARENT_KEY}\Corvane"
!define APPLICATIONS_KEY "Software\Classes\Applications"
!define APP_KEY "${APPLICATIONS_KEY}\corvane.exe"
!define PAF_OPEN_WITH_KEY "Software\Classes\.paf\OpenWithList\corvane.exe"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\Corvane.lnk"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Corvane"
; An upgrade finds the earlier install here: an administrator who installed for one user only
; upgrades that install, and the folder is the earlier one (HKLM for all users, HKCU for one).
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include LogicLib.nsh
!include x64.nsh

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey FileDescription "${PRODUCT} setup"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey LegalCopyright "The Corvane developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs a 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  ; /D= has set $INSTDIR before this runs; the install mode would replace it with its default.
  StrCpy $0 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Section "Corvane"
  SetOutPath "$INSTDIR"
  File "/oname=corvane.exe" "${BIN_DIR}/corvane.exe"
  File "/oname=corvane-cmd.exe" "${BIN_DIR}/corvane-cmd.exe"
  File "/oname=zip.exe" "${BIN_DIR}/zip.exe"
  File "/oname=SFXWiz32.exe" "${BIN_DIR}/SFXWiz32.exe"
  File "/oname=README.txt" "${README}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The shortcut starts in the user's documents, not in the program's folder.
  SetOutPath "$DOCUMENTS"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\corvane.exe" "" "$INSTDIR\corvane.exe" 0 SW_SHOWNORMAL "" \
    "Share a family database together with its photos and scans"

  ; The parent keys this install makes go with the uninstall; those that were there stay, even
  ; empty. An install over an earlier one keeps what the first one found.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "DisplayName"
  ${If} $0 == ""
    StrCpy $1 0
    StrCpy $2 0
    ClearErrors
    EnumRegKey $0 SHCTX "${APPLICATIONS_KEY}" 0
    IfErrors 0 +2
      StrCpy $1 1
    ClearErrors
    EnumRegKey $0 SHCTX "${UNINSTALL_PARENT_KEY}" 0
    IfErrors 0 +2
      StrCpy $2 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "MadeApplicationsKey" $1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "MadeUninstallKey" $2
  ${EndIf}

  ; "Open with" for .paf files: the application's open verb and the file types it takes, and
  ; the extension's list of programs that may open it. The extension's own default is left as
  ; it is.
  WriteRegStr SHCTX "${APP_KEY}" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr SHCTX "${APP_KEY}\SupportedTypes" ".paf" ""
  WriteRegStr SHCTX "${APP_KEY}\shell\open\command" "" '"$INSTDIR\corvane.exe" "%1"'
  WriteRegStr SHCTX "${PAF_OPEN_WITH_KEY}" "" ""

  ; Add or remove programs.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\corvane.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1

  ; Explorer reads the file types again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; The uninstaller works on the install it sits in: the one whose Add/Remove entry names its
; folder. When both entries or neither do, /AllUsers or /CurrentUser on its command line (the
; entry's UninstallString has it) or the user's rights decide.
Function un.onInit
  !insertmacro MULTIUSER_UNINIT
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
  ${AndIf} $1 != $INSTDIR
    ${If} $MultiUser.Privileges != "Admin"
    ${AndIf} $MultiUser.Privileges != "Power"
      MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} was installed for all users of this computer: only an administrator can remove it." /SD IDOK
      Quit
    ${EndIf}
    Call un.MultiUser.InstallMode.AllUsers
  ${ElseIf} $1 == $INSTDIR
  ${AndIf} $0 != $INSTDIR
    Call un.MultiUser.InstallMode.CurrentUser
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Delete "$INSTDIR\corvane.exe"
  Delete "$INSTDIR\corvane-cmd.exe"
  Delete "$INSTDIR\zip.exe"
  Delete "$INSTDIR\SFXWiz32.exe"
  Delete "$INSTDIR\README.txt"
  Delete "${SHORTCUT}"

  ; Only the values and keys written above; a key goes when neither subkeys nor values are left
  ; in it (/ifempty, as makensis 3.06 and later build it), so another program's entries and the
  ; extension's own default, which names the program that owns .paf, stay.
  DeleteRegValue SHCTX "${APP_KEY}" "FriendlyAppName"
  DeleteRegValue SHCTX "${APP_KEY}\SupportedTypes" ".paf"
  DeleteRegValue SHCTX "${APP_KEY}\shell\open\command" ""
  DeleteRegKey /ifempty SHCTX "${APP_KEY}\SupportedTypes"
  DeleteRegKey /ifempty SHCTX "${APP_KEY}\shell\open\command"
  DeleteRegKey /ifempty SHCTX "${APP_KEY}\shell\open"
  DeleteRegKey /ifempty SHCTX "${APP_KEY}\shell"
  DeleteRegKey /ifempty SHCTX "${APP_KEY}"
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "MadeApplicationsKey"
  ${If} $0 = 1
    DeleteRegKey /ifempty SHCTX "${APPLICATIONS_KEY}"
  ${EndIf}
  DeleteRegValue SHCTX "${PAF_OPEN_WITH_KEY}" ""
  DeleteRegKey /ifempty SHCTX "${PAF_OPEN_WITH_KEY}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.paf\OpenWithList"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.paf"
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "MadeUninstallKey"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${If} $0 = 1
    DeleteRegKey /ifempty SHCTX "${UNINSTALL_PARENT_KEY}"
  ${EndIf}
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; The folder goes only when nothing of the user's is in it.
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  ; One user's folder of programs, made by the first install into it, goes when it is empty.
  ${If} $MultiUser.InstallMode == "CurrentUser"
    RMDir "$LOCALAPPDATA\Programs"
  ${EndIf}
SectionEnd
