; Lumidock setup: a per-machine install into Program Files with a Start-menu shortcut for all
; users, an optional start at log-on, an entry in Add/Remove Programs and an uninstaller.
; Silent with /S (setup and uninstaller). The user's settings (Config.ini under
; %LOCALAPPDATA%\Quillon\Lumidock) belong to the user: neither setup nor uninstaller touch them.
;
; Made by scripts/package, which passes:
;   VERSION  the program's version (x.y.z, from project(VERSION) in CMakeLists.txt)
;   STAGE    the folder holding lumidock.exe and Lang\Lang.ini
;   ICON     the application icon
;   OUTFILE  the setup program to write

!ifndef VERSION | STAGE | ICON | OUTFILE
  !error "VERSION, STAGE, ICON and OUTFILE must be defined (scripts/package does it)"
!endif

; 64-bit Windows only, as the program; Debian's makensis otherwise makes a 32-bit setup.
Target amd64-unicode
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include WinMessages.nsh

!define PRODUCT "Lumidock"
!define COMPANY "Quillon"
!define EXE "lumidock.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumidock"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SHORTCUT "$SMPROGRAMS\Lumidock.lnk"
; A running bar is found by its single-instance window.
!define BAR_CLASS "#32770"
!define BAR_TITLE "Lumidock"
!define SYNCHRONIZE 0x00100000
!define WAIT_TIMEOUT 258
; How long a bar may take to save its settings and end after it was asked to quit.
!define QUIT_WAIT_MS 20000

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; An upgrade goes where the installed version is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ManifestDPIAware true
ManifestSupportedOS all
BrandingText "${COMPANY} ${PRODUCT} ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 ${COMPANY}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Asks a running bar to quit (WM_CLOSE, which it handles like its quit button: open dialogs
; end and the settings are saved) and waits until its process has ended, so that its files can
; be replaced or removed. A bar that does not end leaves the choice to retry or to give up;
; a silent run gives up (exit code 2).
!macro CLOSE_RUNNING_BAR prefix
Function ${prefix}CloseRunningBar
  Push $0
  Push $1
  Push $2
  Push $3
  again:
  FindWindow $0 "${BAR_CLASS}" "${BAR_TITLE}"
  StrCmp $0 0 done
  DetailPrint "Asking the running ${PRODUCT} to quit"
  StrCpy $1 0
  System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1) i'
  System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r1) p .r2'
  SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
  StrCpy $3 ${WAIT_TIMEOUT}
  ${If} $2 != 0
    System::Call 'kernel32::WaitForSingleObject(p r2, i ${QUIT_WAIT_MS}) i .r3'
    System::Call 'kernel32::CloseHandle(p r2)'
  ${EndIf}
  StrCmp $3 0 again  ; it ended; no other bar may stand in its place
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
    "${PRODUCT} is still running. Quit it from its bar, then choose Retry." /SD IDCANCEL IDRETRY again
  DetailPrint "${PRODUCT} did not quit"
  Abort
  done:
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_BAR ""
!insertmacro CLOSE_RUNNING_BAR "un."

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "${PRODUCT}" SecProgram
  SectionIn RO
  Call CloseRunningBar

  SetOutPath "$INSTDIR"
  File "${STAGE}\${EXE}"
  SetOutPath "$INSTDIR\Lang"
  File "${STAGE}\Lang\Lang.ini"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 SW_SHOWNORMAL "" \
    "Start the ${PRODUCT} launcher bar"

  ; The log-on start is written again below when its component is chosen.
  DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Start ${PRODUCT} when a user logs on" SecLogon
  WriteRegStr HKLM "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\${EXE}"'
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "The launcher bar, its texts in every language and a Start-menu shortcut."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecLogon} "Every user who logs on gets the bar at once."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  Call un.CloseRunningBar

  Delete "${SHORTCUT}"
  DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"
  ; Only what setup installed: a folder the user shares with other files keeps them.
  Delete "$INSTDIR\Lang\Lang.ini"
  RMDir "$INSTDIR\Lang"
  Delete "$INSTDIR\${EXE}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
