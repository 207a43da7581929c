; The Windows installer: the VST3 bundle into the system's VST3 folder, where every host looks
; for it, and the VST 2 plug-in into a folder the user picks, since VST 2 hosts each scan their
; own list of folders. /S installs and uninstalls without a window; /D=FOLDER picks the VST 2
; folder then.
;
; packaging/windows/make-installer.sh passes the files and the version:
;   makensis -DVERSION=1.0.2 -DVST2_DLL=... -DVST3_BUNDLE=... -DICON=... -DLICENSE=...
;            -DOUTFILE=... palimora.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include LogicLib.nsh
!include MUI2.nsh

!define PRODUCT "Palimora"
!define COMPANY "Vexmoor Industries"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SETTINGS_KEY "Software\${COMPANY}\${PRODUCT}"
; The uninstaller lives apart from the plug-ins: a host scanning the VST 2 folder should find
; nothing there but plug-ins.
!define APP_DIR "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
!define VST3_DIR "$COMMONFILES64\VST3\${PRODUCT}.vst3"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\VSTPlugins"
; An update goes where the last install put the VST 2 plug-in.
InstallDirRegKey HKLM "${SETTINGS_KEY}" "VST2Folder"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "GNU General Public License, version 3 or later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_DIRECTORYPAGE_TEXT_TOP "Choose the folder your host scans for VST 2 plug-ins. \
The VST3 plug-in goes to the system's VST3 folder, $COMMONFILES64\VST3."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST 2 plug-in folder"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Install"
  SetRegView 64

  ; Reinstalled into another VST 2 folder, the plug-in moves: a copy left behind would be
  ; found twice.
  ReadRegStr $0 HKLM "${SETTINGS_KEY}" "VST2Folder"
  ${If} $0 != ""
  ${AndIf} $0 != $INSTDIR
    Delete "$0\${PRODUCT}.dll"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "${VST2_DLL}"
  SetOutPath "${VST3_DIR}"
  File /r "${VST3_BUNDLE}\*"

  SetOutPath "${APP_DIR}"
  WriteUninstaller "${APP_DIR}\uninstall.exe"
  WriteRegStr HKLM "${SETTINGS_KEY}" "VST2Folder" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${APP_DIR}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"${APP_DIR}\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"${APP_DIR}\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"${APP_DIR}\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64

  ReadRegStr $0 HKLM "${SETTINGS_KEY}" "VST2Folder"
  ${If} $0 != ""
    Delete "$0\${PRODUCT}.dll"
    ; Only when empty: the folder is shared with other plug-ins.
    RMDir "$0"
  ${EndIf}

  RMDir /r "${VST3_DIR}"
  RMDir "$COMMONFILES64\VST3"

  Delete "${APP_DIR}\uninstall.exe"
  RMDir "${APP_DIR}"
  RMDir "$PROGRAMFILES64\${COMPANY}"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKLM "Software\${COMPANY}"
SectionEnd
