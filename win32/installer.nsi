; The Windows installer: quillet.exe, its document and its icon in Program Files\Quillet, a
; Start-menu shortcut, an uninstaller and an entry in the list of installed programs.
; Built by the package_windows target (makensis /DVERSION=... /DSTAGE=... /DOUTFILE=...).

!include LogicLib.nsh
!include WinVer.nsh

Unicode true
; The 64-bit stubs: the program is 64-bit, and so is the Wine the tests run under.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

Name "Quillet"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quillet"
BrandingText "Quillet ${VERSION}"
Icon "${STAGE}\quillet.ico"
UninstallIcon "${STAGE}\quillet.ico"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Quillet"
VIAddVersionKey /LANG=1033 "FileDescription" "Quillet ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "The Quillet developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "The Quillet developers"

!define OLD_WINDOWS "Quillet needs Windows 10, version 1703 or later. This Windows is older, so Quillet is not installed."
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    ; Windows 10 version 1703 (build 15063) is the oldest with the per-monitor DPI scaling
    ; the program is made for. Silent installs end too, with NSIS's exit code for an abort.
    ${IfNot} ${AtLeastBuild} 15063
        MessageBox MB_OK|MB_ICONSTOP "${OLD_WINDOWS}" /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Quillet"
    SetOutPath "$INSTDIR"
    File "${STAGE}\quillet.exe"
    File "${STAGE}\quillet.doc"
    File "${STAGE}\quillet.ico"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The program makes and keeps its table in the folder it starts in, and a user cannot
    ; write to Program Files: the shortcut starts it in the user's own Documents folder.
    StrCpy $OUTDIR "%USERPROFILE%\Documents"
    CreateShortcut "$SMPROGRAMS\Quillet.lnk" "$INSTDIR\quillet.exe" "" "$INSTDIR\quillet.exe" 0 \
        SW_SHOWNORMAL "" "Currency converter"
    SetOutPath "$INSTDIR"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quillet"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Quillet developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillet.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
    ; Only what the installer put there goes: the user's tables, wherever they are, stay.
    Delete "$SMPROGRAMS\Quillet.lnk"
    Delete "$INSTDIR\quillet.exe"
    Delete "$INSTDIR\quillet.doc"
    Delete "$INSTDIR\quillet.ico"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
