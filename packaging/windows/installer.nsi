; The Windows installer: the program in Program Files, a Start-menu shortcut, an uninstaller listed in
; Add/Remove Programs, and the settings file in %ProgramData%\Fetch Publisher. That folder is open only to
; SYSTEM, Administrators and the local group fetch-publisher, whose members (the operators) may read the
; settings, which hold the database password; nobody else may even list it. Made by scripts/windows.sh:
;
;   makensis -DVERSION=1.0.0 -DSTAGE=<the zip's folder> -DFILES=<files.nsh> -DOUTFILE=<setup.exe> installer.nsi
;
; FILES defines the macros InstallFiles and UninstallFiles, which name every file of STAGE but the settings.
; An upgrade keeps the settings file and the folder's access rules as the administrator left them, and the
; uninstaller leaves both, and the group, in place: they hold the operators' set-up.
; A 64-bit installer for a 64-bit program: no folder or registry redirection, and it runs under wine64.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!macro Required NAME
    !ifndef ${NAME}
        !error "${NAME} must be defined: makensis -D${NAME}=..."
    !endif
!macroend
!insertmacro Required VERSION
!insertmacro Required STAGE
!insertmacro Required FILES
!insertmacro Required OUTFILE

!define PRODUCT "Fetch Publisher"
!define EXE "fetch-publisher.exe"
!define SETTINGS "fetch-publisher.conf"
!define GROUP "fetch-publisher"
; The taskbar's identity of the program: the window gives itself the same one.
!define APP_ID "FetchPublisher.FetchPublisher"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\FetchPublisher"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include "${FILES}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 ProductName "${PRODUCT}"
VIAddVersionKey /LANG=0 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 FileVersion "${VERSION}"
VIAddVersionKey /LANG=0 FileDescription "${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=0 LegalCopyright "2026 The Fetch Publisher developers"

!define MUI_ICON "${STAGE}\fetch-publisher.ico"
!define MUI_UNICON "${STAGE}\fetch-publisher.ico"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

; Sets the shortcut's System.AppUserModel.ID through its property store; NSIS has no command for it.
; Leaves 0 on the stack, or the failing COM result.
!define CLSID_ShellLink "{00021401-0000-0000-C000-000000000046}"
!define IID_IShellLinkW "{000214F9-0000-0000-C000-000000000046}"
!define IID_IPersistFile "{0000010B-0000-0000-C000-000000000046}"
!define IID_IPropertyStore "{886D8EEB-8CF2-4446-8D02-CDBA1DBDCF99}"
!define PKEY_AppUserModel_ID "{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}"
!define STGM_READWRITE 2
!define VT_LPWSTR 31
!macro SetShortcutAppId LINK ID
    Push "${ID}"
    Push "${LINK}"
    Call SetShortcutAppId
!macroend
Function SetShortcutAppId
    System::Store S
    Pop $1 ; the shortcut
    Pop $2 ; the ID
    StrCpy $0 0
    StrCpy $3 0
    StrCpy $4 0
    StrCpy $5 0
    System::Call 'ole32::CoCreateInstance(g "${CLSID_ShellLink}", p 0, i 1, g "${IID_IShellLinkW}", *p .r3) i .r0'
    ${If} $0 = 0
        System::Call '$3->0(g "${IID_IPersistFile}", *p .r4) i .r0'
    ${EndIf}
    ${If} $0 = 0
        System::Call '$4->5(w r1, i ${STGM_READWRITE}) i .r0' ; IPersistFile::Load
    ${EndIf}
    ${If} $0 = 0
        System::Call '$3->0(g "${IID_IPropertyStore}", *p .r5) i .r0'
    ${EndIf}
    ${If} $0 = 0
        System::Call '*(&g16 "${PKEY_AppUserModel_ID}", i 5) p .r6' ; PROPERTYKEY
        System::Call '*(&w256 r2) p .r7'
        System::Call '*(&i2 ${VT_LPWSTR}, &i2 0, &i2 0, &i2 0, p r7, p 0) p .r8' ; PROPVARIANT
        System::Call '$5->6(p r6, p r8) i .r0' ; IPropertyStore::SetValue
        ${If} $0 = 0
            System::Call '$5->7() i .r0' ; IPropertyStore::Commit
        ${EndIf}
        ${If} $0 = 0
            System::Call '$4->6(p 0, i 1) i .r0' ; IPersistFile::Save, to the file it was loaded from
        ${EndIf}
        System::Free $6
        System::Free $7
        System::Free $8
    ${EndIf}
    ${If} $5 <> 0
        System::Call '$5->2()' ; Release
    ${EndIf}
    ${If} $4 <> 0
        System::Call '$4->2()'
    ${EndIf}
    ${If} $3 <> 0
        System::Call '$3->2()'
    ${EndIf}
    Push $0
    System::Store L
FunctionEnd

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section
    SetOutPath "$INSTDIR"
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\fetch-publisher.ico" 0
    !insertmacro SetShortcutAppId "${SHORTCUT}" "${APP_ID}"
    Pop $0
    ${If} $0 <> 0
        DetailPrint "El acceso directo queda sin identidad de la barra de tareas (error $0)."
    ${EndIf}

    ; The group first, so that the folder is never open to others while the settings file is being written.
    nsExec::ExecToLog '"$SYSDIR\net.exe" localgroup "${GROUP}"'
    Pop $0
    ${If} $0 <> 0
        nsExec::ExecToLog '"$SYSDIR\net.exe" localgroup "${GROUP}" /add /comment:"Operadores de ${PRODUCT}"'
        Pop $0
        ${If} $0 <> 0
            Abort "No se pudo crear el grupo local ${GROUP} (net: $0)."
        ${EndIf}
    ${EndIf}

    ; $APPDATA is %ProgramData% for all users. SIDs name SYSTEM and Administrators in any language.
    ${IfNot} ${FileExists} "$APPDATA\${PRODUCT}\*.*"
        CreateDirectory "$APPDATA\${PRODUCT}"
        nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$APPDATA\${PRODUCT}" /inheritance:r /grant:r *S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F "${GROUP}:(OI)(CI)RX"'
        Pop $0
        ${If} $0 <> 0
            RMDir "$APPDATA\${PRODUCT}"
            Abort "No se pudo limitar el acceso a $APPDATA\${PRODUCT} (icacls: $0)."
        ${EndIf}
    ${EndIf}
    ; Takes the folder's access rules.
    SetOverwrite off
    SetOutPath "$APPDATA\${PRODUCT}"
    File "${STAGE}\${SETTINGS}"
    SetOverwrite on
    SetOutPath "$INSTDIR"

    WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "The Fetch Publisher developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\${EXE},0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize "$0"
SectionEnd

Section Uninstall
    Delete "${SHORTCUT}"
    !insertmacro UninstallFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
