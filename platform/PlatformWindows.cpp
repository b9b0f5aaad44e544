#include "platform/Platform.h"
#include "platform/WindowsRights.h"

#include "platform/Secret.h"

#include <QDir>
#include <QFileInfo>

// Before windows.h, which would otherwise bring the old winsock.h.
#include <winsock2.h>

#include <windows.h>

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <lmcons.h>
#include <sddl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace platform {

namespace {

// The taskbar groups windows by this identity; the installer gives the Start-menu shortcut the same one.
const wchar_t* const applicationUserModelId = L"FetchPublisher.FetchPublisher";
const QString folderName = QStringLiteral("Fetch Publisher");
const QString settingsName = QStringLiteral("fetch-publisher.conf");

const wchar_t* native(const QString& path)
{
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

// The system's own words for an error code, in the system's language. qt_error_string reads small codes as
// errno values, which Windows' codes are not.
QString systemWords(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0)
        return QStringLiteral("error %1").arg(error);
    QString words = QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed();
    LocalFree(text);
    if (words.endsWith(u'.'))
        words.chop(1); // the messages around it end their own sentence
    return words;
}

struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};
using LocalMemory = std::unique_ptr<void, LocalFreer>;

// Closes the handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle)
        : handle_(handle)
    {}
    ~Handle()
    {
        if (valid())
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

private:
    HANDLE handle_;
};

// This process's account, as a SID kept for the process's life.
PSID currentUser()
{
    static const QByteArray user = [] {
        QByteArray sid;
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return sid;
        const Handle tokenHandle(token);
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        QByteArray buffer(static_cast<qsizetype>(size), '\0');
        if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
            return sid;
        const PSID found = reinterpret_cast<const TOKEN_USER*>(buffer.constData())->User.Sid;
        sid = QByteArray(static_cast<const char*>(found), static_cast<qsizetype>(GetLengthSid(found)));
        return sid;
    }();
    return user.isEmpty() ? nullptr : const_cast<char*>(user.constData());
}

bool isCurrentUser(PSID sid)
{
    const PSID user = currentUser();
    return user != nullptr && EqualSid(sid, user);
}

QString stringOf(PSID sid)
{
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return {};
    const LocalMemory freed(text);
    return QString::fromWCharArray(text);
}

QString accountName(PSID sid)
{
    if (sid == nullptr)
        return {};
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameLength = 256;
    DWORD domainLength = 256;
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use))
        return stringOf(sid); // an account that no longer exists is known by its SID only
    const QString account = QString::fromWCharArray(name, static_cast<qsizetype>(nameLength));
    return domainLength == 0
               ? account
               : QString::fromWCharArray(domain, static_cast<qsizetype>(domainLength)) + u'\\' + account;
}

// The account itself, the administrators and the system may own what the tool trusts: the last two can
// change anything on the machine anyway.
bool trustedOwner(PSID sid)
{
    return sid != nullptr && (isCurrentUser(sid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
                              IsWellKnownSid(sid, WinLocalSystemSid));
}

// Windows' own servicing account, which may change anything, as the system may: it holds the folders under
// Program Files, where an administrator may unpack the zip.
bool isTrustedInstaller(PSID sid)
{
    static const QByteArray trustedInstaller = [] {
        QByteArray copy;
        PSID found = nullptr;
        if (ConvertStringSidToSidW(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",
                                   &found)) {
            copy = QByteArray(static_cast<const char*>(found), static_cast<qsizetype>(GetLengthSid(found)));
            LocalFree(found);
        }
        return copy;
    }();
    return !trustedInstaller.isEmpty() && EqualSid(sid, const_cast<char*>(trustedInstaller.constData()));
}

// Any account but those: OWNER RIGHTS stands for the owner, which is checked to be one of them.
bool otherAccount(PSID sid)
{
    return !trustedOwner(sid) && !isTrustedInstaller(sid) && !IsWellKnownSid(sid, WinCreatorOwnerRightsSid);
}

// What a security descriptor says of an object: its owner and its access list.
struct Security {
    LocalMemory descriptor;
    PSID owner = nullptr;
    PACL dacl = nullptr; // none: everyone may do anything
};

// The owner and access list a descriptor holds; no access list at all lets everyone do anything.
Security securityIn(PSECURITY_DESCRIPTOR descriptor)
{
    Security security;
    BOOL defaulted = FALSE;
    BOOL present = FALSE;
    if (descriptor == nullptr || !GetSecurityDescriptorOwner(descriptor, &security.owner, &defaulted) ||
        !GetSecurityDescriptorDacl(descriptor, &present, &security.dacl, &defaulted) || !present)
        security.dacl = nullptr;
    return security;
}

bool securityOf(HANDLE object, Security& security, DWORD& error)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    error = GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                            &security.owner, nullptr, &security.dacl, nullptr, &descriptor);
    security.descriptor.reset(descriptor);
    return error == ERROR_SUCCESS;
}

bool securityOf(const QString& path, Security& security)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = GetNamedSecurityInfoW(native(QDir::toNativeSeparators(path)), SE_FILE_OBJECT,
                                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                              &security.owner, nullptr, &security.dacl, nullptr, &descriptor);
    security.descriptor.reset(descriptor);
    return error == ERROR_SUCCESS;
}

ACCESS_MASK specific(ACCESS_MASK rights)
{
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    MapGenericMask(&rights, &mapping);
    return rights;
}

// The rights the access list gives accounts that the entries `applies` picks stand for. Entries are
// taken in order and the first to name a right decides it, as Windows does; inherit-only entries are for
// the folder's children, not for it.
template <typename Applies> ACCESS_MASK rightsGiven(const Security& security, Applies applies)
{
    if (security.dacl == nullptr)
        return FILE_ALL_ACCESS;
    ACCESS_MASK granted = 0;
    ACCESS_MASK denied = 0;
    for (DWORD index = 0; index < security.dacl->AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(security.dacl, index, &entry))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceFlags & INHERIT_ONLY_ACE)
            continue;
        // Allowed and denied entries share their layout: header, mask, then the SID.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE)
            continue;
        auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if (!applies(static_cast<PSID>(&ace->SidStart)))
            continue;
        const ACCESS_MASK rights = specific(ace->Mask);
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE)
            granted |= rights & ~denied;
        else
            denied |= rights & ~granted;
    }
    return granted;
}

// What any account of the machine may do, what Unix calls others: the rights of Everyone, Authenticated
// Users and Users, each with those given to Everyone.
ACCESS_MASK everyoneMay(const Security& security)
{
    ACCESS_MASK rights = 0;
    for (const WELL_KNOWN_SID_TYPE group : {WinWorldSid, WinAuthenticatedUserSid, WinBuiltinUsersSid}) {
        rights |= rightsGiven(security, [group](PSID sid) {
            return IsWellKnownSid(sid, group) || IsWellKnownSid(sid, WinWorldSid);
        });
    }
    return rights;
}

// The first account besides this one, the administrators and the system that the list lets do any of
// rights, by name; empty when there is none. Each account is judged alone: its grants against the denials
// to it and to Everyone. A denial to a group it may not belong to does not count for it.
QString otherAccountMay(const Security& security, ACCESS_MASK rights)
{
    if (security.dacl == nullptr)
        return {}; // everyone may do anything: everyoneMay says so
    for (DWORD index = 0; index < security.dacl->AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(security.dacl, index, &entry))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        const PSID account = &static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart;
        if (!otherAccount(account))
            continue;
        const ACCESS_MASK given = rightsGiven(security, [account](PSID sid) {
            return EqualSid(sid, account) || IsWellKnownSid(sid, WinWorldSid);
        });
        if (given & rights)
            return accountName(account);
    }
    return {};
}

// Rights with which an account changes a file's contents, or gives itself the right to.
constexpr ACCESS_MASK changesFile = FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER;
// Rights with which an account adds to a folder or takes from it, or gives itself the right to.
constexpr ACCESS_MASK changesFolderContents =
    FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER;
// Rights with which an account changes what a folder holds, or the folder itself.
constexpr ACCESS_MASK changesFolder = changesFolderContents | DELETE;

// The deepest folder on the way to path that this account may not look into.
QString blockedFolder(const QString& path)
{
    QString folder = QFileInfo(path).absolutePath();
    QString blocked = folder;
    for (;;) {
        if (GetFileAttributesW(native(QDir::toNativeSeparators(folder))) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_ACCESS_DENIED)
            blocked = folder;
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return blocked;
        folder = parent;
    }
}

QString knownFolder(REFKNOWNFOLDERID id)
{
    wchar_t* path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    return folder;
}

// The folder an environment variable names, or the known folder when it names none.
QString standardFolder(const QProcessEnvironment& environment, const char* variable, REFKNOWNFOLDERID id)
{
    const QString folder = environment.value(QString::fromLatin1(variable));
    return QDir::isAbsolutePath(folder) ? folder : knownFolder(id);
}

QString inFolder(const QString& folder, const QString& name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

bool usable(std::FILE* stream)
{
    const int descriptor = _fileno(stream);
    if (descriptor < 0)
        return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

UINT consoleCodePageBefore = 0;

void restoreConsoleCodePage()
{
    SetConsoleOutputCP(consoleCodePageBefore);
}

} // namespace

QString currentLogin()
{
    wchar_t name[UNLEN + 1];
    DWORD length = UNLEN + 1;
    if (!GetUserNameW(name, &length) || length == 0)
        return {};
    return QString::fromWCharArray(name, static_cast<qsizetype>(length - 1)); // without the ending null
}

QStringList commandLineArguments(int, char*[])
{
    // The char arguments are in the ANSI code page, which cannot hold every name: the wide ones can.
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const LocalMemory freed(arguments);
    QStringList list;
    for (int index = 0; arguments != nullptr && index < count; ++index)
        list << QString::fromWCharArray(arguments[index]);
    return list;
}

QString executableFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size())
            return QFileInfo(QString::fromWCharArray(path.data(), static_cast<qsizetype>(length)))
                .absolutePath();
        path.resize(path.size() * 2);
    }
}

void connectConsole()
{
    // Output redirected to a file or a pipe stays there; only what would go nowhere goes to the console.
    const bool outUsable = usable(stdout);
    const bool errUsable = usable(stderr);
    if ((!outUsable || !errUsable) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!outUsable)
            std::freopen("CONOUT$", "w", stdout);
        if (!errUsable)
            std::freopen("CONOUT$", "w", stderr);
    }
    // The bytes the Linux build writes, UTF-8 and \n; a console shows them as UTF-8 while the program runs.
    for (std::FILE* stream : {stdout, stderr}) {
        if (usable(stream))
            _setmode(_fileno(stream), _O_BINARY);
    }
    if (GetConsoleWindow() != nullptr && (consoleCodePageBefore = GetConsoleOutputCP()) != CP_UTF8 &&
        SetConsoleOutputCP(CP_UTF8))
        std::atexit(restoreConsoleCodePage);
}

bool displayAvailable(const QProcessEnvironment&)
{
    return true; // a desktop session always has one
}

void identifyDesktopApplication()
{
    SetCurrentProcessExplicitAppUserModelID(applicationUserModelId);
}

void ignoreWriteSignals()
{
    // Nothing to ignore: a write to a closed pipe fails with an error and ends nothing.
}

bool isTerminal(std::FILE* stream)
{
    DWORD mode = 0;
    return usable(stream) && GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode);
}

namespace {

// The console's own input, whatever standard input is: a windowed program gets none of its own.
Handle consoleInput()
{
    return Handle(CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr));
}

} // namespace

bool canAskPassword()
{
    // Input redirected from a file or a pipe is a pipeline's, never the operator's typing.
    if (usable(stdin) && !isTerminal(stdin))
        return false;
    const Handle input = consoleInput();
    DWORD mode = 0;
    return GetConsoleWindow() != nullptr && input.valid() && GetConsoleMode(input.get(), &mode);
}

std::optional<QString> readPasswordWithoutEcho(const QString& prompt)
{
    const QByteArray shown = prompt.toUtf8();
    std::fwrite(shown.constData(), 1, static_cast<std::size_t>(shown.size()), stderr);
    std::fflush(stderr);
    const Handle input = consoleInput();
    DWORD modeBefore = 0;
    if (!input.valid() || !GetConsoleMode(input.get(), &modeBefore))
        return std::nullopt;
    SetConsoleMode(input.get(),
                   (modeBefore | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~ENABLE_ECHO_INPUT);
    // Room for any password typed, so the line is never moved (and a copy left behind) while it grows.
    constexpr DWORD room = 4096;
    QString line(static_cast<qsizetype>(room), QChar());
    DWORD read = 0;
    const bool ok = ReadConsoleW(input.get(), line.data(), room, &read, nullptr) != 0;
    SetConsoleMode(input.get(), modeBefore);
    std::fputc('\n', stderr);
    qsizetype length = ok ? static_cast<qsizetype>(read) : 0;
    while (length > 0 && (line[length - 1] == u'\n' || line[length - 1] == u'\r'))
        --length;
    if (!ok || read == 0) {
        secret::wipe(line);
        return std::nullopt;
    }
    QString password = line.left(length);
    secret::wipe(line);
    return password;
}

// QtKeychain reaches Windows' Credential Manager directly and says itself why it failed.
KeyringReach keyringReach(int)
{
    return KeyringReach::Reachable;
}

// QtKeychain reaches the Credential Manager through advapi32, which every Windows has.
bool keyringLibraryMissing()
{
    return false;
}

// The console's Ctrl+C and close are left to Windows here: the process ends as Windows ends it.
void catchInterruptions(const InterruptionNotices& /*notices*/) {}

void changeUnderWay() {}

std::optional<Interruption> interruption()
{
    return std::nullopt;
}

void watchSocket(std::intptr_t /*socket*/) {}

void forgetSocket(std::intptr_t /*socket*/) {}

void surviveOwnTermination() {}

bool sessionBusClosed()
{
    return false;
}

bool keyringEntryLocked(const QString&, const QString&, int)
{
    return false;
}

PathState stateOf(const QString& path)
{
    // Attributes of a link itself, not of its target.
    if (GetFileAttributesW(native(QDir::toNativeSeparators(path))) != INVALID_FILE_ATTRIBUTES)
        return PathState::Present;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathState::Absent
                                                                          : PathState::Unreachable;
}

SettingsFileRead judgeSettingsRights(const void* fileDescriptor, const void* folderDescriptor,
                                     const QString& folder)
{
    using Refusal = SettingsFileRead::Refusal;
    SettingsFileRead judged;
    const auto refuse = [&judged](Refusal refusal, QString detail = {}) {
        judged.refusal = refusal;
        judged.detail = std::move(detail);
        return judged;
    };
    const Security file = securityIn(const_cast<void*>(fileDescriptor));
    const ACCESS_MASK everyone = everyoneMay(file);
    if (everyone & changesFile)
        return refuse(Refusal::WritableByEveryone);
    if (const QString account = otherAccountMay(file, changesFile); !account.isEmpty())
        return refuse(Refusal::WritableByAccount, account);
    if (!trustedOwner(file.owner))
        return refuse(Refusal::OwnedByAnother, accountName(file.owner));
    // Whoever may change the folder may put another file in this one's place, or give itself the right to.
    if (folderDescriptor != nullptr) {
        const Security inFolder = securityIn(const_cast<void*>(folderDescriptor));
        if (everyoneMay(inFolder) & changesFolderContents)
            return refuse(Refusal::FolderWritableByEveryone, folder);
        if (const QString account = otherAccountMay(inFolder, changesFolderContents); !account.isEmpty())
            return refuse(Refusal::FolderWritableByAccount, folder + u'\n' + account);
        if (!trustedOwner(inFolder.owner))
            return refuse(Refusal::FolderOwnedByAnother, folder + u'\n' + accountName(inFolder.owner));
    }
    judged.readableByEveryone = everyone & FILE_READ_DATA;
    return judged;
}

SettingsFileRead readSettingsFile(const QString& path)
{
    using Refusal = SettingsFileRead::Refusal;
    SettingsFileRead read;
    const auto refuse = [&read](Refusal refusal, QString detail = {}) {
        read.refusal = refusal;
        read.detail = std::move(detail);
        return read;
    };
    // Others may keep it open, even for writing, as on Linux; a folder opens too, to be told apart.
    const Handle file(CreateFileW(native(QDir::toNativeSeparators(path)), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return refuse(Refusal::Absent);
        if (error == ERROR_ACCESS_DENIED && stateOf(path) == PathState::Unreachable)
            return refuse(Refusal::Unreachable, blockedFolder(path));
        if (error == ERROR_ACCESS_DENIED)
            return refuse(Refusal::NoPermission);
        return refuse(Refusal::ReadFailed, systemWords(error));
    }
    // Judged on the opened file itself, so it cannot be swapped between the check and the read.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return refuse(Refusal::NotAFile); // a device or a pipe
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information))
        return refuse(Refusal::ReadFailed, systemWords(GetLastError()));
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return refuse(Refusal::IsFolder);
    Security security;
    DWORD error = ERROR_SUCCESS;
    if (!securityOf(file.get(), security, error))
        return refuse(Refusal::ReadFailed, systemWords(error));
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    Security folderSecurity;
    const bool folderKnown = securityOf(folder, folderSecurity);
    const SettingsFileRead judged = judgeSettingsRights(
        security.descriptor.get(), folderKnown ? folderSecurity.descriptor.get() : nullptr, folder);
    if (judged.refusal != Refusal::None)
        return refuse(judged.refusal, judged.detail);
    read.readableByEveryone = judged.readableByEveryone;

    for (;;) {
        char buffer[65536];
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
            return refuse(Refusal::ReadFailed, systemWords(GetLastError()));
        if (got == 0)
            return read;
        read.contents.append(buffer, static_cast<qsizetype>(got));
    }
}

FolderCheck prepareStateFolder(const QString& path)
{
    using Problem = FolderCheck::Problem;
    const QString nativePath = QDir::toNativeSeparators(path);
    if (stateOf(path) == PathState::Absent) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return {Problem::CannotCreate, systemWords(GetLastError())};
        // Owned by this account and open to it alone, whoever's the folder above (an elevated run's too).
        const QString user = stringOf(currentUser());
        const QString descriptorText = QStringLiteral("O:%1D:P(A;OICI;FA;;;%1)").arg(user);
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (user.isEmpty() || !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                                  native(descriptorText), SDDL_REVISION_1, &descriptor, nullptr))
            return {Problem::CannotCreate, systemWords(GetLastError())};
        const LocalMemory freed(descriptor);
        SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
        if (!CreateDirectoryW(native(nativePath), &attributes) && GetLastError() != ERROR_ALREADY_EXISTS)
            return {Problem::CannotCreate, systemWords(GetLastError())};
    }
    // The folder itself, not what a link there points to.
    const Handle folder(CreateFileW(native(nativePath), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                    nullptr));
    if (!folder.valid())
        return {Problem::CannotCreate, systemWords(GetLastError())};
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(folder.get(), &information))
        return {Problem::CannotCreate, systemWords(GetLastError())};
    if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return {Problem::IsLink, {}};
    if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {Problem::NotAFolder, {}};
    Security security;
    DWORD error = ERROR_SUCCESS;
    if (!securityOf(folder.get(), security, error))
        return {Problem::CannotCreate, systemWords(error)};
    if (!isCurrentUser(security.owner))
        return {Problem::OwnedByAnother, accountName(security.owner)};
    if ((everyoneMay(security) & changesFolder) || !otherAccountMay(security, changesFolder).isEmpty())
        return {Problem::OpenToOthers, {}};
    return {};
}

QStringList systemSettingsCandidates(const QString& executableDirectory)
{
    return {
        inFolder(executableDirectory, settingsName), // a build folder, or the zip unpacked
        inFolder(inFolder(knownFolder(FOLDERID_ProgramData), folderName), settingsName), // the installer's
    };
}

QString userSettingsFile(const QProcessEnvironment& environment)
{
    const QString appData = standardFolder(environment, "APPDATA", FOLDERID_RoamingAppData);
    return appData.isEmpty() ? QString() : inFolder(inFolder(appData, folderName), settingsName);
}

QString stateFolder(const QProcessEnvironment& environment)
{
    QString localAppData = standardFolder(environment, "LOCALAPPDATA", FOLDERID_LocalAppData);
    if (localAppData.isEmpty())
        localAppData = QDir::homePath();
    return inFolder(localAppData, folderName);
}

Permissions permissions()
{
    return Permissions::AccessLists;
}

LocalTransport localTransport()
{
    return LocalTransport::NamedPipe;
}

SocketReady waitForSocket(std::intptr_t socket, bool read, bool write, int timeoutMs)
{
    WSAPOLLFD watched{};
    watched.fd = static_cast<SOCKET>(socket);
    watched.events = static_cast<SHORT>((read ? POLLRDNORM : 0) | (write ? POLLWRNORM : 0));
    const int ready = WSAPoll(&watched, 1, timeoutMs);
    if (ready == SOCKET_ERROR)
        return {read, write}; // the next read or write reports the socket's own failure
    const bool failed = (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    return {read && (failed || (watched.revents & POLLRDNORM) != 0),
            write && (failed || (watched.revents & POLLWRNORM) != 0)};
}

// A pipe's name is looked for under \\.\pipe\, whatever the working folder.
bool localSocketNameIsFixed(const QString& /*socket*/)
{
    return true;
}

} // namespace platform
