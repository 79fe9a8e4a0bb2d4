; The Windows installer: Quenlor for every user of the machine, in
; Program Files\Quenlor, with a Start-menu entry and the .njb files opened
; by it. scripts/package-windows makes it with makensis, giving
;   VERSION  the program's version
;   STAGE    the folder of the portable copy, which the installer holds
;   FILES    an include file of the SetOutPath/File lines of STAGE
;   REMOVE   an include file of the Delete/RMDir lines of the same files
;   OUTFILE  the installer to write
; The uninstaller removes exactly the files it installed, the Start-menu
; entry, the association and its own entry; each user's settings
; (%APPDATA%\Quenlor) and an administrator's (%ProgramData%\Quenlor) stay.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define APP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenlor"
!define PROG_ID "Quenlor.NjbCacheFile"

Name "Quenlor ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quenlor"
InstallDirRegKey HKLM "${APP_KEY}" "InstallLocation"
BrandingText "Quenlor ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Quenlor"
VIAddVersionKey /LANG=1033 "FileDescription" "Quenlor ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "GNU General Public License, version 3 or later"

!define MUI_ICON "${STAGE}/quenlor.ico"
!define MUI_UNICON "${STAGE}/quenlor.ico"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\quenlor.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Quenlor"
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quenlor.lnk" "$INSTDIR\quenlor.exe" "" "$INSTDIR\quenlor.exe" 0

  ; The cache files: opened by Quenlor, shown with its icon.
  WriteRegStr HKLM "Software\Classes\.njb" "" "${PROG_ID}"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}" "" "NJB cache file"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\quenlor.exe,0"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}\shell\open" "" "Open with Quenlor"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\quenlor.exe" "%1"'
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\App Paths\quenlor.exe" "" "$INSTDIR\quenlor.exe"

  WriteRegStr HKLM "${APP_KEY}" "DisplayName" "Quenlor"
  WriteRegStr HKLM "${APP_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${APP_KEY}" "DisplayIcon" "$INSTDIR\quenlor.exe,0"
  WriteRegStr HKLM "${APP_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${APP_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${APP_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${APP_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${APP_KEY}" "NoRepair" 1
  ; Explorer shows the new icon and the new verb at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  !include "${REMOVE}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Quenlor.lnk"

  ; .njb is left to whatever took it over since.
  ReadRegStr $0 HKLM "Software\Classes\.njb" ""
  StrCmp $0 "${PROG_ID}" 0 +2
    DeleteRegKey HKLM "Software\Classes\.njb"
  DeleteRegKey HKLM "Software\Classes\${PROG_ID}"
  DeleteRegKey HKLM "Software\Microsoft\Windows\CurrentVersion\App Paths\quenlor.exe"
  DeleteRegKey HKLM "${APP_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
