#include "platform/Platform.h"

#include "platform/Secret.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

QString accountName(uid_t uid)
{
    // The record lies in static storage that the next lookup may overwrite, so the name is copied
    // out at once. A uid without an account entry, as a deleted user leaves behind, falls through
    // to its number: 1000 gives "1000".
    if (const passwd* account = getpwuid(uid))
        return QString::fromLocal8Bit(account->pw_name);
    return QString::number(uid);
}

bool trustedOwner(uid_t uid)
{
    // Root is accepted beside the account itself because it can change any file anyway, so
    // refusing its files would protect nothing.
    return uid == geteuid() || uid == 0;
}

QByteArray native(const QString& path)
{
    // The callers take constData() of this temporary inside the very call that uses it; kept any
    // longer, the pointer would dangle.
    return QFile::encodeName(path);
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    // Takes ownership of fd. A negative value from a failed open is allowed: the caller tests
    // get(), and the destructor then closes nothing.
    explicit Descriptor(int fd)
        : fd_(fd)
    {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same number twice, the second time perhaps a descriptor opened since
    // by someone else.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The first folder on the way to path that this account cannot enter.
QString blockedFolder(const QString& path)
{
    QString folder = QFileInfo(path).absolutePath();
    QString blocked = folder;
    // Walks up to the root and lets each closed folder overwrite the last, so the one nearest the
    // root wins. A folder below a closed one cannot even be examined: stat fails there and it is
    // passed over. With /a closed, /a/b/c.conf starts at /a/b, which fails stat, then records /a.
    // If no folder qualifies, the file's own folder is returned.
    for (;;) {
        struct stat status {};
        if (::stat(native(folder).constData(), &status) == 0 &&
            ::access(native(folder).constData(), X_OK) != 0)
            blocked = folder;
        // The root is its own parent, which ends the loop.
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return blocked;
        folder = parent;
    }
}

} // namespace

QString currentLogin()
{
    return accountName(geteuid());
}

QStringList commandLineArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    return arguments;
}

QString executableFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

void connectConsole() {}

bool displayAvailable(const QProcessEnvironment& environment)
{
    // Any one of them set and not empty is enough; no connection to the display is tried.
    // QT_QPA_PLATFORM counts because it names Qt's platform plugin outright, which may need no
    // display server.
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!environment.value(QString::fromLatin1(variable)).isEmpty())
            return true;
    }
    return false;
}

// The desktop entry's name is given to Qt by the window's own set-up.
void identifyDesktopApplication() {}

void ignoreWriteSignals()
{
    // With the signals ignored, write returns -1 with EPIPE or EFBIG, which the caller has to
    // check.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool isTerminal(std::FILE* stream)
{
    return ::isatty(fileno(stream)) == 1;
}

namespace {

// What the handler needs, set up before it is installed: only lock-free atomics and bytes are touched there.
InterruptionNotices interruptionNotices;
std::atomic<bool> commandLine{false};
std::atomic<bool> underWay{false};
std::atomic<int> interruptedBy{0}; // the signal, 0 while none came
std::atomic<bool> busClosed{false};
// Each holds a session's socket plus one: zero is a free place (atomics start at zero).
constexpr std::size_t socketPlaces = 8;
std::array<std::atomic<std::intptr_t>, socketPlaces> watchedSockets{};

constexpr std::array<int, 3> interruptionSignals{SIGINT, SIGTERM, SIGHUP};

int kindOf(int signal)
{
    return signal == SIGINT ? 0 : signal == SIGTERM ? 1 : 2;
}

void writeNotice(const QByteArray& notice)
{
    qsizetype written = 0;
    while (written < notice.size()) {
        const ssize_t count = ::write(STDERR_FILENO, notice.constData() + written,
                                      static_cast<std::size_t>(notice.size() - written));
        if (count <= 0 && errno != EINTR)
            return;
        written += std::max<ssize_t>(count, 0);
    }
}

extern "C" void onInterruption(int signal, siginfo_t* info, void* /*context*/)
{
    const int savedErrno = errno;
    // GLib's D-Bus ends a process whose session bus closed under it by raising SIGTERM against itself.
    if (signal == SIGTERM && info && info->si_pid == ::getpid() &&
        (info->si_code == SI_TKILL || info->si_code == SI_USER)) {
        busClosed.store(true);
        errno = savedErrno;
        return;
    }
    if (!commandLine.load()) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    const auto kind = static_cast<std::size_t>(kindOf(signal));
    if (interruptedBy.load() != 0) {
        writeNotice(interruptionNotices.again[kind]);
        ::_exit(interruptionNotices.exitAgain);
    }
    if (!underWay.load()) {
        writeNotice(interruptionNotices.before[kind]);
        ::_exit(interruptionNotices.exitBefore);
    }
    interruptedBy.store(signal);
    writeNotice(interruptionNotices.cut[kind]);
    for (const auto& place : watchedSockets) {
        if (const std::intptr_t held = place.load(); held > 0)
            ::shutdown(static_cast<int>(held - 1), SHUT_RDWR);
    }
    errno = savedErrno;
}

void installInterruptionHandler()
{
    struct sigaction handling {};
    handling.sa_sigaction = onInterruption;
    handling.sa_flags = SA_SIGINFO | SA_RESTART; // the cut sockets end the waits that matter
    sigemptyset(&handling.sa_mask);
    for (const int signal : interruptionSignals)
        sigaddset(&handling.sa_mask, signal); // one at a time
    for (const int signal : interruptionSignals)
        ::sigaction(signal, &handling, nullptr);
}

} // namespace

void catchInterruptions(const InterruptionNotices& notices)
{
    interruptionNotices = notices;
    commandLine.store(true);
    installInterruptionHandler();
}

void changeUnderWay()
{
    underWay.store(true);
}

std::optional<Interruption> interruption()
{
    switch (interruptedBy.load()) {
    case SIGINT:
        return Interruption::CtrlC;
    case SIGTERM:
        return Interruption::Termination;
    case SIGHUP:
        return Interruption::Hangup;
    default:
        return std::nullopt;
    }
}

void watchSocket(std::intptr_t socket)
{
    if (socket < 0)
        return;
    for (auto& place : watchedSockets) {
        std::intptr_t free = 0;
        if (place.compare_exchange_strong(free, socket + 1))
            break;
    }
    // Already interrupted: a session opened now (to read back what stayed) is not cut.
}

void forgetSocket(std::intptr_t socket)
{
    if (socket < 0)
        return;
    for (auto& place : watchedSockets) {
        std::intptr_t watched = socket + 1;
        if (place.compare_exchange_strong(watched, 0))
            break;
    }
}

void surviveOwnTermination()
{
    installInterruptionHandler();
}

bool sessionBusClosed()
{
    return busClosed.load();
}

namespace {

// The terminal as it was before echo was turned off, for a signal that ends the process meanwhile.
termios terminalBefore{};
volatile std::sig_atomic_t echoOff = 0;
volatile std::sig_atomic_t terminalInput = STDIN_FILENO;

constexpr std::array<int, 4> endingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// What each of them did before the prompt: it is done, once the terminal is back as it was.
std::array<struct sigaction, endingSignals.size()> handlersBeforePrompt{};

extern "C" void restoreTerminalAndDie(int signal)
{
    if (echoOff)
        ::tcsetattr(terminalInput, TCSANOW, &terminalBefore);
    echoOff = 0;
    for (std::size_t index = 0; index < endingSignals.size(); ++index)
        ::sigaction(endingSignals[index], &handlersBeforePrompt[index], nullptr);
    std::raise(signal);
}

void writeAll(int descriptor, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written,
                                      static_cast<std::size_t>(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        written += count;
    }
}

} // namespace

bool canAskPassword()
{
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<QString> readPasswordWithoutEcho(const QString& prompt)
{
    // On the terminal itself, as sudo, ssh and git ask: standard error may go to a file or nowhere, and the
    // prompt must still be seen. Standard input and error only when there is no controlling terminal.
    const Descriptor terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    const int input = terminal.get() >= 0 ? terminal.get() : STDIN_FILENO;
    const int output = terminal.get() >= 0 ? terminal.get() : STDERR_FILENO;
    if (::tcgetattr(input, &terminalBefore) != 0)
        return std::nullopt;
    terminalInput = input;
    struct sigaction restoring {};
    restoring.sa_handler = restoreTerminalAndDie;
    sigemptyset(&restoring.sa_mask);
    for (std::size_t index = 0; index < endingSignals.size(); ++index)
        ::sigaction(endingSignals[index], &restoring, &handlersBeforePrompt[index]);
    termios silent = terminalBefore;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    silent.c_lflag |= ECHONL | ICANON; // the newline still shows, and the line can be corrected
    echoOff = 1;
    ::tcsetattr(input, TCSAFLUSH, &silent);
    // Asked only once nothing typed can show any more.
    std::fflush(stderr);
    writeAll(output, prompt.toUtf8());

    // Room for any password typed, so the line is never moved (and a copy left behind) while it grows.
    constexpr qsizetype room = 4096;
    QByteArray line(room, '\0');
    qsizetype length = 0;
    bool ended = false;
    for (;;) {
        char byte = 0;
        const ssize_t count = ::read(input, &byte, 1);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            ended = true;
            break;
        }
        if (byte == '\n')
            break;
        if (length < room)
            line[length++] = byte;
    }
    ::tcsetattr(input, TCSAFLUSH, &terminalBefore);
    echoOff = 0;
    terminalInput = STDIN_FILENO;
    for (std::size_t index = 0; index < endingSignals.size(); ++index)
        ::sigaction(endingSignals[index], &handlersBeforePrompt[index], nullptr);
    if (ended) {
        writeAll(output, QByteArrayLiteral("\n"));
        if (length == 0) {
            secret::wipe(line);
            return std::nullopt;
        }
    }
    if (length > 0 && line[length - 1] == '\r')
        --length;
    QString password = QString::fromUtf8(line.constData(), length);
    secret::wipe(line);
    return password;
}

bool keyringLibraryMissing()
{
    // As QtKeychain names it.
    QLibrary library(QStringLiteral("secret-1"), 0);
    return !library.load();
}

PathState stateOf(const QString& path)
{
    struct stat status {};
    if (::lstat(native(path).constData(), &status) == 0)
        return PathState::Present;
    // ENOTDIR means a plain file stands where a folder should, so nothing can exist below it. Any
    // other error, such as EACCES, leaves the question open.
    return errno == ENOENT || errno == ENOTDIR ? PathState::Absent : PathState::Unreachable;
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
    // Non-blocking, so that a pipe put in the file's place cannot hold the start; checked below.
    const Descriptor file(::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        // Kept because the calls below, stateOf among them, overwrite errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return refuse(Refusal::Absent);
        // open gives EACCES both for a closed folder and for an unreadable file. lstat needs only
        // the folders to be open, so its failing too puts the blame on a folder.
        if (error == EACCES && stateOf(path) == PathState::Unreachable)
            return refuse(Refusal::Unreachable, blockedFolder(path));
        if (error == EACCES)
            return refuse(Refusal::NoPermission);
        return refuse(Refusal::ReadFailed, qt_error_string(error));
    }
    // Judged on the opened file itself, so it cannot be swapped between the check and the read.
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return refuse(Refusal::ReadFailed, qt_error_string(errno));
    if (S_ISDIR(status.st_mode))
        return refuse(Refusal::IsFolder);
    if (!S_ISREG(status.st_mode))
        return refuse(Refusal::NotAFile);
    // Mode 0666 is refused here and 0664 by the next test, while 0644 passes both and is later
    // marked readable by everyone.
    if (status.st_mode & S_IWOTH)
        return refuse(Refusal::WritableByEveryone);
    if (status.st_mode & S_IWGRP)
        return refuse(Refusal::WritableByGroup);
    if (!trustedOwner(status.st_uid))
        return refuse(Refusal::OwnedByAnother, accountName(status.st_uid));
    // Whoever may change the folder may put another file in this one's place.
    const QString folder = QFileInfo(path).absolutePath();
    struct stat folderStatus {};
    if (::stat(native(folder).constData(), &folderStatus) == 0) {
        // In a sticky folder others may add files but not rename or remove those they do not own.
        // So /tmp with mode 1777 passes, and a folder with mode 0777 does not.
        if ((folderStatus.st_mode & S_IWOTH) && !(folderStatus.st_mode & S_ISVTX))
            return refuse(Refusal::FolderWritableByEveryone, folder);
        if (!trustedOwner(folderStatus.st_uid))
            return refuse(Refusal::FolderOwnedByAnother, folder + u'\n' + accountName(folderStatus.st_uid));
    }
    read.readableByEveryone = status.st_mode & S_IROTH;

    QFile contents;
    // The Descriptor keeps ownership; if QFile closed the handle as well, it would be closed
    // twice.
    if (!contents.open(file.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return refuse(Refusal::ReadFailed, contents.errorString());
    read.contents = contents.readAll();
    // readAll returns whatever it got before a failure, so only the error state tells a cut-off
    // file from a whole one.
    if (contents.error() != QFileDevice::NoError)
        return refuse(Refusal::ReadFailed, contents.errorString());
    return read;
}

FolderCheck prepareStateFolder(const QString& path)
{
    using Problem = FolderCheck::Problem;
    if (stateOf(path) == PathState::Absent) {
        // Only the last folder is made with mode 0700; missing parents get the usual permissions.
        // EEXIST is no failure, as another run may have made the folder meanwhile: the checks
        // below judge it like any folder found.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
            (::mkdir(native(path).constData(), S_IRWXU) != 0 && errno != EEXIST))
            return {Problem::CannotCreate, qt_error_string(errno)};
    }
    struct stat status {};
    // lstat, so that a link is seen as a link and not as the folder it leads to.
    if (::lstat(native(path).constData(), &status) != 0)
        return {Problem::CannotCreate, qt_error_string(errno)};
    if (S_ISLNK(status.st_mode))
        return {Problem::IsLink, {}};
    if (!S_ISDIR(status.st_mode))
        return {Problem::NotAFolder, {}};
    // Stricter than for the settings file: a folder owned by root is refused too, unless the tool
    // runs as root.
    if (status.st_uid != geteuid())
        return {Problem::OwnedByAnother, accountName(status.st_uid)};
    // Only write bits matter here: 0755 passes, 0775 does not.
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return {Problem::OpenToOthers, {}};
    return {};
}

QStringList systemSettingsCandidates(const QString& executableDirectory)
{
    const QDir folder(executableDirectory);
    // Paths are only put together, not looked up. With the executable in /opt/tool/bin, the second
    // candidate leads to /opt/tool/etc/fetch-publisher/fetch-publisher.conf.
    return {
        folder.filePath(QStringLiteral("fetch-publisher.conf")), // a build folder
        // Written whole: the install test finds this very path in the executable.
        folder.filePath(QStringLiteral("../etc/fetch-publisher/fetch-publisher.conf")), // under a prefix
        QStringLiteral("/etc/fetch-publisher/fetch-publisher.conf"),
    };
}

// By hand rather than QStandardPaths, which reads this process's environment only. A relative XDG folder
// is ignored, as the XDG base directory rules ask.
namespace {

QString xdgFolder(const QProcessEnvironment& environment, const char* variable, const char* underHome)
{
    const QString folder = environment.value(QString::fromLatin1(variable));
    // An unset variable reads as empty, which is not absolute either, so it takes the same way as
    // a relative one. With HOME=/home/u, XDG_CONFIG_HOME=conf gives /home/u/.config. Without an
    // absolute HOME the result is empty, and the callers must handle that.
    if (QDir::isAbsolutePath(folder))
        return folder;
    const QString home = environment.value(QStringLiteral("HOME"));
    if (!QDir::isAbsolutePath(home))
        return {};
    return QDir(home).filePath(QString::fromLatin1(underHome));
}

} // namespace

QString userSettingsFile(const QProcessEnvironment& environment)
{
    const QString configHome = xdgFolder(environment, "XDG_CONFIG_HOME", ".config");
    // An empty name must not reach QDir, which would take it for the current folder.
    return configHome.isEmpty()
               ? QString()
               : QDir(configHome).filePath(QStringLiteral("fetch-publisher/fetch-publisher.conf"));
}

QString stateFolder(const QProcessEnvironment& environment)
{
    // Unlike the settings file's path, this one is never empty, because a missing home is replaced
    // below.
    QString stateHome = xdgFolder(environment, "XDG_STATE_HOME", ".local/state");
    if (stateHome.isEmpty()) // no home in the environment: the account's own
        stateHome = QDir(QDir::homePath()).filePath(QStringLiteral(".local/state"));
    return QDir(stateHome).filePath(QStringLiteral("fetch-publisher"));
}

Permissions permissions()
{
    return Permissions::Modes;
}

LocalTransport localTransport()
{
    return LocalTransport::UnixSocket;
}

SocketReady waitForSocket(std::intptr_t socket, bool read, bool write, int timeoutMs)
{
    pollfd watched{static_cast<int>(socket), static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0)),
                   0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return {read, write}; // the next read or write reports the socket's own failure
    const bool failed = (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    return {read && (failed || (watched.revents & POLLIN) != 0),
            write && (failed || (watched.revents & POLLOUT) != 0)};
}

bool localSocketNameIsFixed(const QString& socket)
{
    return socket.startsWith(u'/');
}

} // namespace platform
