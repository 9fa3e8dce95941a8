; The Windows installer: quillet.exe, its document, its icon, the licence and the notices of
; the libraries in quillet.exe in a folder of their own, Start-menu shortcuts to the program and
; to its user guide, an uninstaller and an entry in the list of installed programs.
;
; By default it installs for the user who runs it, into the user's own programs folder and
; under the user's own keys, and needs no administrator rights for that. /AllUsers (or the
; choice on its first page) installs for every user into Program Files and asks for the rights
; then; /CurrentUser forces the default. The uninstaller works out from the uninstall entries
; which of the two it belongs to.
;
; Built by win32/package.sh: makensis /DVERSION=... /DVERSION_QUAD=... /DSTAGE=...
; /DOUTFILE=... /DSIZE_KB=..., and /DSIGN_SCRIPT=... to sign the uninstaller and the installer
; as they are made. VERSION is the build's (cmake/version.py), VERSION_QUAD its four numbers.

!include LogicLib.nsh
!include WinVer.nsh

Unicode true
; The 64-bit stubs: the program is 64-bit, and so is the Wine the tests run under.
Target amd64-unicode
SetCompressor /SOLID lzma
; Windows asks for no rights when the installer starts; an installation for every user gets
; them from an elevated copy of the installer (Elevate below).
RequestExecutionLevel user
XPStyle on

!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include WinMessages.nsh

Name "Quillet"
OutFile "${OUTFILE}"
BrandingText "Quillet ${VERSION}"
VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "Quillet"
VIAddVersionKey /LANG=1033 "FileDescription" "Quillet ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "The Quillet developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 The Quillet developers. MIT licence."

!ifdef SIGN_SCRIPT
    ; Signed before they are packed: the uninstaller into the installer, then the installer.
    !uninstfinalize 'bash "${SIGN_SCRIPT}" "%1"' = 0
    !finalize 'bash "${SIGN_SCRIPT}" "%1"' = 0
!endif

!define OLD_WINDOWS "Quillet needs Windows 10, version 1703 or later. This Windows is older, so Quillet is not installed."
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet"
; The Start-menu shortcut that opens the user guide in Notepad.
!define GUIDE_SHORTCUT "Quillet user guide.lnk"
; The known folder of programs installed for one user (%LOCALAPPDATA%\Programs).
!define FOLDERID_UserProgramFiles {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}

!define MUI_ICON "${STAGE}\quillet.ico"
!define MUI_UNICON "${STAGE}\quillet.ico"
!include MUI2.nsh

Page custom InstallModePage InstallModePageLeave
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE FolderPageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE un.ConfirmPageLeave
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; 1 to install for every user, 0 for the current user only.
Var AllUsers
; 1 when the command line chose the mode (/AllUsers, /CurrentUser): no page asks then.
Var ModeGiven
; 1 when the command line named the folder (/D=...).
Var FolderGiven
Var JustMeButton
Var EveryoneButton
; 1 while Quillet is running (CheckRunning).
Var Running
; The folder of an installation of the same mode elsewhere, which this one replaces
; (FindPrevious), or "".
Var Previous

; quillet.exe marks itself running with a mutex of this name, in the global namespace or else
; in its session's (win32/main.cpp), from its start until it ends, however it ends. Replacing
; or removing its files under it would leave a half installation: the previous version's
; quillet.exe beside a new user guide it refuses, or a program with no uninstall entry left to
; remove it. So an update and an uninstall wait until it is closed, and without pages they end
; with this code, changing nothing.
!define RUNNING_MARK "Quillet.Running"
; The exit codes besides 0 (done) and NSIS's own 1 (cancelled on a page), one for each reason,
; so that a deployment tool can tell them apart: administrator rights refused, Quillet
; running or its file held, and a Windows older than Quillet needs.
!define EXIT_RIGHTS_REFUSED 2
!define EXIT_RUNNING 3
!define EXIT_OLD_WINDOWS 4
!define RUNNING_TEXT "Quillet is running. Close every Quillet window, then choose Retry."

; ---------------------------------------------------------------- both modes
; Installer and uninstaller each get these functions (the uninstaller's with "un.").
!macro MODE_FUNCTIONS un

; Shell folders ($SMPROGRAMS, $DOCUMENTS) and the registry root SHCTX of the mode: the common
; ones and HKLM for every user, the user's own and HKCU for one.
Function ${un}UseMode
    ${If} $AllUsers = 1
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
FunctionEnd

; Pushes 1 when this process has administrator rights, else 0.
Function ${un}HasRights
!ifdef PRETEND_NO_RIGHTS
    ; Test builds only: Wine runs everything as an administrator, so the copy marked
    ; /Elevated stands for the one Windows would have elevated.
    ${${un}GetParameters} $0
    ClearErrors
    ${${un}GetOptions} $0 "/Elevated" $1
    ${If} ${Errors}
        Push 0
    ${Else}
        Push 1
    ${EndIf}
!else
    ; Without elevation, an administrator's account counts as "User" here.
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        Push 1
    ${Else}
        Push 0
    ${EndIf}
!endif
FunctionEnd

; Makes sure this process may write for every user. With the rights already, it returns at
; once. Without them, it starts a copy of itself with the "runas" verb, for which Windows asks
; the user's consent or an administrator's password, waits for the copy and ends with the
; copy's exit code. When the rights are refused, the silent installer ends with code 2
; (EXIT_RIGHTS_REFUSED), the
; one with a window says so and returns with $0 = 0 so that its page can offer the choice
; again. A copy that is still without rights fails rather than start yet another copy.
Function ${un}Elevate
    Call ${un}HasRights
    Pop $0
    ${If} $0 = 1
        Return
    ${EndIf}
    ${${un}GetParameters} $1
    ClearErrors
    ${${un}GetOptions} $1 "/Elevated" $2
    ${IfNot} ${Errors}
        MessageBox MB_OK|MB_ICONSTOP "Quillet cannot be changed for all users without administrator rights." /SD IDOK
        SetErrorLevel ${EXIT_RIGHTS_REFUSED}
        Quit
    ${EndIf}

    StrCpy $1 "/AllUsers /Elevated"
    ${If} ${Silent}
        StrCpy $1 "$1 /S"
    ${EndIf}
    ; The folder goes last and whole: /D= (and the uninstaller's _?=) take the rest of the
    ; command line.
    !if "${un}" == "un."
        StrCpy $1 "$1 _?=$INSTDIR"
    !else
        ${If} $FolderGiven = 1
            StrCpy $1 "$1 /D=$INSTDIR"
        ${EndIf}
    !endif
    ; SHELLEXECUTEINFOW as 64-bit Windows lays it out (112 bytes), with the two strings in
    ; buffers of their own; SEE_MASK_NOCLOSEPROCESS (0x40) returns the copy's process.
    System::Call '*(&w${NSIS_MAX_STRLEN} "$EXEPATH") p .r4'
    System::Call '*(&w${NSIS_MAX_STRLEN} "$1") p .r5'
    System::Call '*(i 112, i 0x40, p $HWNDPARENT, w "runas", p r4, p r5, p 0, i ${SW_SHOWNORMAL}, i 0, p 0, p 0, p 0, p 0, i 0, i 0, p 0, p 0) p .r6'
    System::Call 'shell32::ShellExecuteExW(p r6) i .r7'
    System::Call '*$6(i, i, p, p, p, p, p, i, i, p, p, p, p, i, i, p, p .r8)'
    System::Free $4
    System::Free $5
    System::Free $6
    ${If} $7 = 0
        ${If} ${Silent}
            SetErrorLevel ${EXIT_RIGHTS_REFUSED}
            Quit
        ${EndIf}
        MessageBox MB_OK|MB_ICONEXCLAMATION "Administrator rights were not given, so nothing was changed for all users."
        StrCpy $0 0
        Return
    ${EndIf}
    HideWindow
    System::Call 'kernel32::WaitForSingleObject(p r8, i -1) i'
    System::Call 'kernel32::GetExitCodeProcess(p r8, *i .r9) i'
    System::Call 'kernel32::CloseHandle(p r8) i'
    SetErrorLevel $9
    Quit
FunctionEnd

; Sets $Running to 1 when a Quillet program runs, else 0. The mark of a copy another user
; runs exists but may not be opened: access denied (error 5) counts as running too.
Function ${un}CheckRunning
    Push $0
    Push $1
    StrCpy $Running 0
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Global\${RUNNING_MARK}") p .r0 ?e'
    Pop $1
    ${If} $0 P<> 0
    ${OrIf} $1 = 5
        StrCpy $Running 1
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\${RUNNING_MARK}") p .r0 ?e'
    Pop $1
    ${If} $0 P<> 0
    ${OrIf} $1 = 5
        StrCpy $Running 1
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    Pop $1
    Pop $0
FunctionEnd

; For a page's Next: while Quillet runs, asks the user to close it and retry. Returns with
; $Running = 1 when the user cancels, so that the page stays.
Function ${un}AskUntilClosed
    ${Do}
        Call ${un}CheckRunning
        ${If} $Running = 0
            Return
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${RUNNING_TEXT}" IDRETRY +2
        Return
    ${Loop}
FunctionEnd

; Without pages: ends with EXIT_RUNNING, having changed nothing, while Quillet runs.
Function ${un}QuitWhileRunning
    Call ${un}CheckRunning
    ${If} $Running = 1
        SetErrorLevel ${EXIT_RUNNING}
        Quit
    ${EndIf}
FunctionEnd

!macroend
!insertmacro MODE_FUNCTIONS ""
!insertmacro MODE_FUNCTIONS "un."

; What the installer puts in a program folder besides quillet.exe, and the folder itself
; when nothing else is left in it.
!macro REMOVE_FILES folder
    Delete "${folder}\quillet.doc"
    Delete "${folder}\quillet.ico"
    Delete "${folder}\LICENSE"
    Delete "${folder}\NOTICES.txt"
    Delete "${folder}\uninstall.exe"
    RMDir "${folder}"
!macroend

; ---------------------------------------------------------------- installer
; The folder, unless /D= named one: where this mode installed Quillet before, else the mode's
; own programs folder.
Function ChooseFolder
    ${If} $FolderGiven = 1
        Return
    ${EndIf}
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $INSTDIR != ""
        Return
    ${EndIf}
    ${If} $AllUsers = 1
        StrCpy $INSTDIR "$PROGRAMFILES64\Quillet"
    ${Else}
        GetKnownFolderPath $0 ${FOLDERID_UserProgramFiles}
        ${If} $0 == ""
            StrCpy $0 "$LOCALAPPDATA\Programs"
        ${EndIf}
        StrCpy $INSTDIR "$0\Quillet"
    ${EndIf}
FunctionEnd

Function .onInit
    ; Windows 10 version 1703 (build 15063) is the oldest with the per-monitor DPI scaling
    ; the program is made for. Silent installs end too, with a code of their own.
    ${IfNot} ${AtLeastBuild} 15063
        MessageBox MB_OK|MB_ICONSTOP "${OLD_WINDOWS}" /SD IDOK
        SetErrorLevel ${EXIT_OLD_WINDOWS}
        Quit
    ${EndIf}
    SetRegView 64
    StrCpy $AllUsers 0
    StrCpy $ModeGiven 0
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/AllUsers" $R1
    ${IfNot} ${Errors}
        StrCpy $AllUsers 1
        StrCpy $ModeGiven 1
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/CurrentUser" $R1
    ${IfNot} ${Errors}
        StrCpy $AllUsers 0
        StrCpy $ModeGiven 1
    ${EndIf}
    ; There is no InstallDir: a folder here came from /D=.
    ${If} $INSTDIR == ""
        StrCpy $FolderGiven 0
    ${Else}
        StrCpy $FolderGiven 1
    ${EndIf}
    ${If} $AllUsers = 1
        Call Elevate
        ${If} $0 = 0
            SetErrorLevel ${EXIT_RIGHTS_REFUSED}
            Quit
        ${EndIf}
    ${EndIf}
    Call UseMode
    Call ChooseFolder
    ; An update without pages; with pages, the folder page asks.
    ${If} ${Silent}
        Call FindPrevious
        ${If} ${FileExists} "$INSTDIR\quillet.exe"
        ${OrIf} $Previous != ""
            Call QuitWhileRunning
        ${EndIf}
    ${EndIf}
FunctionEnd

; Sets $Previous to the folder of this mode's installation in another folder than $INSTDIR,
; which this one takes the place of (its files go, and its registration becomes this one's),
; else to "". Only a folder that holds Quillet counts.
Function FindPrevious
    ReadRegStr $Previous SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $Previous == $INSTDIR
        StrCpy $Previous ""
    ${ElseIfNot} ${FileExists} "$Previous\quillet.exe"
    ${AndIfNot} ${FileExists} "$Previous\uninstall.exe"
        StrCpy $Previous ""
    ${EndIf}
FunctionEnd

; The first page: for whom to install, unless the command line said.
Function InstallModePage
    ${If} $ModeGiven = 1
        Abort
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "Choose Users" "Choose for whom to install Quillet."
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 20u "Quillet can be installed just for you, which needs no administrator rights, or for every user of this computer."
    Pop $0
    ${NSD_CreateRadioButton} 10u 30u -10u 12u "Just for &me, in my own programs folder"
    Pop $JustMeButton
    ${NSD_OnClick} $JustMeButton ModeClicked
    ${NSD_CreateRadioButton} 10u 48u -10u 12u "For &all users, in Program Files (needs administrator rights)"
    Pop $EveryoneButton
    ${NSD_OnClick} $EveryoneButton ModeClicked
    ${If} $AllUsers = 1
        ${NSD_Check} $EveryoneButton
    ${Else}
        ${NSD_Check} $JustMeButton
    ${EndIf}
    Push $EveryoneButton
    Call ModeClicked
    nsDialogs::Show
FunctionEnd

; The Next button carries the shield while the choice needs administrator rights.
Function ModeClicked
    Pop $0
    ${NSD_GetState} $EveryoneButton $0
    GetDlgItem $1 $HWNDPARENT 1
    ${If} $0 = ${BST_CHECKED}
        SendMessage $1 ${BCM_SETSHIELD} 0 1
    ${Else}
        SendMessage $1 ${BCM_SETSHIELD} 0 0
    ${EndIf}
FunctionEnd

Function InstallModePageLeave
    ${NSD_GetState} $EveryoneButton $0
    ${If} $0 = ${BST_CHECKED}
        StrCpy $AllUsers 1
        ; Returns only when this process has the rights, or they were refused ($0 = 0).
        Call Elevate
        ${If} $0 = 0
            StrCpy $AllUsers 0
            Abort
        ${EndIf}
    ${Else}
        StrCpy $AllUsers 0
    ${EndIf}
    GetDlgItem $1 $HWNDPARENT 1
    SendMessage $1 ${BCM_SETSHIELD} 0 0
    Call UseMode
    Call ChooseFolder
FunctionEnd

; Install on the folder page: an update waits until Quillet is closed.
Function FolderPageLeave
    Call FindPrevious
    ${If} ${FileExists} "$INSTDIR\quillet.exe"
    ${OrIf} $Previous != ""
        Call AskUntilClosed
        ${If} $Running = 1
            Abort
        ${EndIf}
    ${EndIf}
FunctionEnd

Section "Quillet"
    SetOutPath "$INSTDIR"
    ; The installed quillet.exe goes first, and nothing is changed when it cannot: Quillet
    ; started since the question above, or another program holds the file.
  replace_program:
    Delete "$INSTDIR\quillet.exe"
    ${If} ${FileExists} "$INSTDIR\quillet.exe"
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$INSTDIR\quillet.exe cannot be replaced: Quillet is running, or another program holds the file. Close it, then choose Retry." /SD IDCANCEL IDRETRY replace_program
        SetErrorLevel ${EXIT_RUNNING}
        Quit
    ${EndIf}
    ; So does the program of the installation this one replaces.
    Call FindPrevious
  replace_previous:
    ${If} $Previous != ""
        Delete "$Previous\quillet.exe"
        ${If} ${FileExists} "$Previous\quillet.exe"
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$Previous\quillet.exe cannot be removed: Quillet is running, or another program holds the file. Close it, then choose Retry." /SD IDCANCEL IDRETRY replace_previous
            SetErrorLevel ${EXIT_RUNNING}
            Quit
        ${EndIf}
    ${EndIf}
    File "${STAGE}\quillet.exe"
    File "${STAGE}\quillet.doc"
    File "${STAGE}\quillet.ico"
    File "${STAGE}\LICENSE"
    File "${STAGE}\NOTICES.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The program makes and keeps its table in the folder it starts in, and the program's
    ; folder is no place for it. For one user the shortcut starts it in the user's Documents
    ; folder as Windows reports it, wherever that has been moved. A shortcut for every user
    ; cannot name each user's Documents folder, so it starts in the user's profile folder,
    ; which always exists.
    ${If} $AllUsers = 1
        StrCpy $OUTDIR "%USERPROFILE%"
    ${Else}
        StrCpy $OUTDIR "$DOCUMENTS"
    ${EndIf}
    CreateShortcut "$SMPROGRAMS\Quillet.lnk" "$INSTDIR\quillet.exe" "" "$INSTDIR\quillet.exe" 0 \
        SW_SHOWNORMAL "" "Currency converter"
    SetOutPath "$INSTDIR"
    ; The guide is plain text with CR LF line ends, which Notepad shows as it is; the folder
    ; goes in quotes, as a path with blanks is more than one argument otherwise.
    CreateShortcut "$SMPROGRAMS\${GUIDE_SHORTCUT}" "$WINDIR\notepad.exe" '"$INSTDIR\quillet.doc"' \
        "$WINDIR\notepad.exe" 0 SW_SHOWNORMAL "" "The user guide of Quillet"

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Quillet"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Quillet developers"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillet.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}

    ; The rest of the installation replaced: its registration and shortcut are this one's now.
    ${If} $Previous != ""
        !insertmacro REMOVE_FILES "$Previous"
    ${EndIf}
SectionEnd

; ---------------------------------------------------------------- uninstaller
; An uninstaller belongs to every user when the machine's uninstall entry names its folder.
Function un.onInit
    SetRegView 64
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} $0 == $INSTDIR
        StrCpy $AllUsers 1
        Call un.Elevate
        ${If} $0 = 0
            SetErrorLevel ${EXIT_RIGHTS_REFUSED}
            Quit
        ${EndIf}
    ${Else}
        StrCpy $AllUsers 0
    ${EndIf}
    Call un.UseMode
    ; With pages, the confirmation page asks.
    ${If} ${Silent}
        Call un.QuitWhileRunning
    ${EndIf}
FunctionEnd

; Uninstall on the confirmation page: it waits until Quillet is closed.
Function un.ConfirmPageLeave
    Call un.AskUntilClosed
    ${If} $Running = 1
        Abort
    ${EndIf}
FunctionEnd

Section "Uninstall"
    ; Only what the installer put there goes: the user's tables, wherever they are, stay. The
    ; program goes first, and nothing else when it cannot: Quillet started since the question
    ; above, or another program holds the file.
  remove_program:
    Delete "$INSTDIR\quillet.exe"
    ${If} ${FileExists} "$INSTDIR\quillet.exe"
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$INSTDIR\quillet.exe cannot be removed: Quillet is running, or another program holds the file. Close it, then choose Retry." /SD IDCANCEL IDRETRY remove_program
        SetErrorLevel ${EXIT_RUNNING}
        Quit
    ${EndIf}
    ; The shortcut and the uninstall entry go only when they are this folder's: those of
    ; another installation (a copy of Quillet installed later into another folder by an
    ; older installer, or this folder copied elsewhere) stay, and so does it.
    StrCpy $0 "$SMPROGRAMS\Quillet.lnk"
    Call un.ShortcutTarget
    ${If} $1 == "$INSTDIR\quillet.exe"
        Delete "$SMPROGRAMS\Quillet.lnk"
    ${EndIf}
    StrCpy $0 "$SMPROGRAMS\${GUIDE_SHORTCUT}"
    Call un.ShortcutTarget
    ${If} $5 == '"$INSTDIR\quillet.doc"'
        Delete "$SMPROGRAMS\${GUIDE_SHORTCUT}"
    ${EndIf}
    ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 == $INSTDIR
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ${EndIf}
    !insertmacro REMOVE_FILES "$INSTDIR"
SectionEnd

; Sets $1 to the program the shortcut $0 starts and $5 to its arguments, or both to "" when it
; cannot be read: the shell's own IShellLinkW, loaded through IPersistFile.
Function un.ShortcutTarget
    StrCpy $1 ""
    StrCpy $5 ""
    System::Call 'ole32::CoCreateInstance(g "{00021401-0000-0000-C000-000000000046}", p 0, i 1, g "{000214F9-0000-0000-C000-000000000046}", *p .r2) i .r3'
    ${If} $3 = 0
        System::Call '$2->0(g "{0000010b-0000-0000-C000-000000000046}", *p .r4) i .r3'
        ${If} $3 = 0
            ; IPersistFile::Load(path, STGM_READ), IShellLinkW::GetPath(buffer, size, 0, 0)
            System::Call '$4->5(w r0, i 0) i .r3'
            ${If} $3 = 0
                System::Call '$2->3(w .r1, i ${NSIS_MAX_STRLEN}, p 0, i 0) i'
                ; IShellLinkW::GetArguments(buffer, size)
                System::Call '$2->10(w .r5, i ${NSIS_MAX_STRLEN}) i'
            ${EndIf}
            System::Call '$4->2()'
        ${EndIf}
        System::Call '$2->2()'
    ${EndIf}
FunctionEnd
