; The Windows installer: the unpacked program folder under Program Files, a
; Start-menu shortcut, the editor under "Open with" for .hex files, and an
; uninstaller. Silent with /S. The editor finds bin\ beside itself, so it
; may be started from any folder.
; makensis -DSOURCE_DIR=... -DOUTFILE=... -DVERSION=... installer.nsi
Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma

!define APP "Brisko Quarnel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\BriskoQuarnel"
; "Open with" for .hex: a file type of its own listed among the extension's
; OpenWithProgids, and the program's entry under Applications. The
; extension's default (the program a double click starts) stays the user's.
!define CLASSES "Software\Classes"
!define PROGID "BriskoQuarnel.hex"
!define APP_KEY "${CLASSES}\Applications\brisko-quarnel.exe"
!define SHCNE_ASSOCCHANGED 0x08000000

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${SOURCE_DIR}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut's working folder is the last SetOutPath: the program's folder.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\${APP}"
  CreateShortcut "$SMPROGRAMS\${APP}\${APP}.lnk" "$INSTDIR\brisko-quarnel.exe" "" "$INSTDIR\brisko-quarnel.exe" 0
  CreateShortcut "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Brisko Quarnel developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brisko-quarnel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; Windows starts an "Open with" program in the document's folder with the
  ; document's whole path.
  WriteRegStr HKLM "${CLASSES}\${PROGID}" "" "Tavik settings"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\brisko-quarnel.exe,0"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\brisko-quarnel.exe" "%1"'
  WriteRegStr HKLM "${CLASSES}\.hex\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKLM "${APP_KEY}" "FriendlyAppName" "${APP}"
  WriteRegStr HKLM "${APP_KEY}\SupportedTypes" ".hex" ""
  WriteRegStr HKLM "${APP_KEY}\shell\open\command" "" '"$INSTDIR\brisko-quarnel.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP}\${APP}.lnk"
  Delete "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk"
  RMDir "$SMPROGRAMS\${APP}"
  ; Only what the installer put there (and an exchange file an earlier
  ; version or the scripts left); settings or firmware files the user keeps
  ; in the folder stay, and so does the folder. The editor's exchange file
  ; lies in each user's own data folder.
  !include "${FILE_LIST}"
  Delete "$INSTDIR\temp.hex"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Only its own entries: the .hex key, its default and the other
  ; programs listed with it stay.
  DeleteRegValue HKLM "${CLASSES}\.hex\OpenWithProgids" "${PROGID}"
  DeleteRegKey HKLM "${CLASSES}\${PROGID}"
  DeleteRegKey HKLM "${APP_KEY}"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd
