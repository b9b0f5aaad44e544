#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <optional>

// What differs between the systems the tool runs on: accounts, who may read or change a file, the standard
// folders, the process's console and how a local server is reached. One implementation file per system.
// Below the store, and asked only by the store and the core: it answers in types and system's words, never
// in the tool's own, which the core gives.
namespace platform {

// The account running the tool, as the journal names it.
QString currentLogin();

// The program's arguments as the system passed them, the program's name first. Read before any
// application object exists: whether there is a command decides which one to make.
QStringList commandLineArguments(int argc, char* argv[]);

// The folder of the running executable, known before any application object exists (Qt's
// applicationDirPath needs one): the window's module is loaded before the window's application is made.
QString executableFolder();

// Makes standard output and error reach the console the program was started from, writing UTF-8 there.
// On Windows the program is a windowed one, which gets no console of its own: it attaches to its parent's,
// unless its output was redirected. Called first thing, before anything is written.
void connectConsole();

// Whether a window can be opened: a display to draw on.
bool displayAvailable(const QProcessEnvironment& environment);

// Gives the window the identity the desktop groups it by (the taskbar's, the launcher's), the one its
// shortcut or desktop entry names. Before the first window is shown.
void identifyDesktopApplication();

// A write to a pipe whose reader went away, or past the account's file size limit, fails with an error
// instead of ending the process: a publish must still say what the server holds.
void ignoreWriteSignals();
bool isTerminal(std::FILE* stream);

// An interruption of a command-line run: Ctrl+C, a request to end (SIGTERM; on Windows the console's close),
// or the terminal gone (SIGHUP).
enum class Interruption { CtrlC, Termination, Hangup };
// Until changeUnderWay(), an interruption ends the process at once: its notice in before goes to standard
// error and the exit code is exitBefore. From then on, the first interruption writes its notice in cut and
// cuts the sessions' sockets (watchSocket), so that every wait on the server ends with a lost connection and
// the command goes on to say what the server holds; a second one ends the process with its notice in again
// and exitAgain. The notices are made before any signal can come: the handler only writes bytes.
struct InterruptionNotices {
    QByteArray before[3]; // by Interruption
    QByteArray cut[3];
    QByteArray again[3];
    int exitBefore = 1;
    int exitAgain = 1;
};
void catchInterruptions(const InterruptionNotices& notices);
// A change is being sent: an interruption no longer ends the process, it cuts the sessions.
void changeUnderWay();
// The interruption met since changeUnderWay(), if any.
std::optional<Interruption> interruption();
// The socket of each session with the server, for an interruption to cut; forgotten before it is closed.
void watchSocket(std::intptr_t socket);
void forgetSocket(std::intptr_t socket);
// The window's process: a request to end still ends it, but a SIGTERM the process raises against itself does
// not (GLib's D-Bus raises one when the session bus closes under a keyring question).
void surviveOwnTermination();
// Whether the session bus closed under the process that way since it started.
bool sessionBusClosed();

// Whether the operator can be asked for a password: standard input is a terminal (on Windows, the console
// the program was started from, with nothing redirected to it).
bool canAskPassword();
// One line typed on that terminal without showing it, as `mysql -p` reads one; the prompt is written on
// the terminal itself first (on POSIX /dev/tty, as sudo, ssh and git ask), whatever standard error is.
// Nothing when the input ends or fails (Ctrl+D, a closed terminal). The terminal is put back as it was, also
// when the process is interrupted meanwhile.
std::optional<QString> readPasswordWithoutEcho(const QString& prompt);

// Why the desktop's keyring could not be reached, for the operator: on Linux, QtKeychain's own errors for
// a missing session bus or Secret Service are the library's English words. The questions wait at most
// timeoutMs.
enum class KeyringReach {
    Reachable,
    NoSessionBus, // no D-Bus session (a session without a desktop, a pipeline's account)
    NoService,    // a session bus, but nothing there keeps passwords (no Secret Service, no KWallet)
};
KeyringReach keyringReach(int timeoutMs);
// Whether the library QtKeychain loads at run time to reach the keyring is missing (libsecret on Linux).
bool keyringLibraryMissing();
// Whether the keyring holds an entry for this service and key in a collection that is locked. A locked
// entry reads as absent through QtKeychain once the desktop's unlock prompt is dismissed or cannot be shown.
bool keyringEntryLocked(const QString& service, const QString& key, int timeoutMs);

// What stands at a path; a link counts as present even when its target is gone (a broken file to report,
// not an absent one to pass over).
enum class PathState {
    Absent,
    Present,
    Unreachable, // a folder on the way cannot be entered: whether the file exists is unknown
};
PathState stateOf(const QString& path);

// A settings file read through one open handle, and what the system says of that very file and its folder.
struct SettingsFileRead {
    enum class Refusal {
        None,
        Absent,
        Unreachable, // detail: the folder that cannot be entered
        IsFolder,
        NotAFile,     // a device, pipe or socket
        NoPermission, // the account may not read it
        ReadFailed,   // detail: the system's words
        WritableByEveryone,
        WritableByGroup,
        WritableByAccount,        // detail: the account (Windows, where one can be named)
        OwnedByAnother,           // detail: the owning account
        FolderWritableByEveryone, // detail: the folder
        FolderWritableByAccount,  // detail: the folder, then the account, separated by a newline
        FolderOwnedByAnother,     // detail: the folder, then the owning account, separated by a newline
    };
    Refusal refusal = Refusal::None;
    QString detail;
    QByteArray contents;
    bool readableByEveryone = false;
};
// The file must belong to this account or to the administrator, and only they may change it or replace it
// in its folder: anyone else could point the tool at a server of their choosing and collect the password.
SettingsFileRead readSettingsFile(const QString& path);

// The tool's own state folder (journal, records of publishes in flight): made owner-only when missing.
// When present it must be a real folder, this account's, that no one else may change.
struct FolderCheck {
    enum class Problem {
        None,
        CannotCreate, // detail: the system's words
        NotAFolder,
        IsLink,
        OwnedByAnother, // detail: the owning account
        OpenToOthers,   // others may change it
    };
    Problem problem = Problem::None;
    QString detail;
};
FolderCheck prepareStateFolder(const QString& path);

// The standard places: the system settings file's candidates for an executable in executableDirectory, in
// order; the user's settings file (empty when the account has no home); the state folder.
QStringList systemSettingsCandidates(const QString& executableDirectory);
QString userSettingsFile(const QProcessEnvironment& environment);
QString stateFolder(const QProcessEnvironment& environment);

// How the system says who may do what with a file, and so how the operator takes a right away: the file's
// mode (chmod), or its access list (the file's Properties, Security tab). The core words its advice by it.
enum class Permissions { Modes, AccessLists };
Permissions permissions();

// How the tool reaches a server on this machine by the name the settings give: a Unix socket, or on
// Windows a named pipe.
enum class LocalTransport { UnixSocket, NamedPipe };
LocalTransport localTransport();
// Whether the settings' socket names one server wherever the tool is started from: a Unix socket's path
// must be absolute (a relative one is looked for in the working folder, where anyone may have put one); a
// named pipe's name is the system's own.
bool localSocketNameIsFixed(const QString& socket);

// Waits until a connected socket (a file descriptor, or on Windows a SOCKET) can be read or written, at most
// timeoutMs (0: only looks); the conditions met, none when the time ran out. A socket that failed or was
// closed by its peer counts as readable and writable: the next read or write says what happened.
struct SocketReady {
    bool readable = false;
    bool writable = false;
};
SocketReady waitForSocket(std::intptr_t socket, bool read, bool write, int timeoutMs);

} // namespace platform
