; The Windows installer: for the user alone (no administrator), the program into
; %LOCALAPPDATA%\Programs\Glimmerquays with mag.30 in its data folder, a Start-menu entry and an
; uninstaller beside the program that takes everything away again, the viewer's own folder
; %LOCALAPPDATA%\Glimmerquays\30 too. makensis gets VERSION, FILES (the folder with the files)
; and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define APP "Glimmerquays 30"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmerquays30"
Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Glimmerquays"
ShowInstDetails nevershow
ShowUninstDetails nevershow

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetOutPath "$INSTDIR"
  File "${FILES}\glimmerquays.exe"
  File "${FILES}\README.txt"
  File "${FILES}\LICENSE"
  SetOutPath "$INSTDIR\data"
  File "${FILES}\mag.30"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\glimmerquays.exe"
  WriteRegStr HKCU "${KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\glimmerquays.exe"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\glimmerquays.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\data\mag.30"
  RMDir "$INSTDIR\data"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP}.lnk"
  DeleteRegKey HKCU "${KEY}"
  ; The folder the viewer worked in: its copy of mag.30 and what the user kept there.
  RMDir /r "$LOCALAPPDATA\Glimmerquays\30"
  RMDir "$LOCALAPPDATA\Glimmerquays"
SectionEnd
