#pragma once

#include "cli/CommandTable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class FetchStore;
struct ConnectionSettings;
class Journal;
class Keyring;
class LoginPassword;
class PendingChanges;
class Publisher;
struct DownloadSettings;
namespace SettingsFile {
struct Loaded;
}

// What each run of the command line ends with; documented in --help, the manual page and
// docs/command-line.md.
namespace ExitCode {
inline constexpr int done = 0;
inline constexpr int failed = 1;         // nothing was written
inline constexpr int badUsage = 2;       // before anything was sent
inline constexpr int unknown = 3;        // the connection was lost at COMMIT
inline constexpr int partlyWritten = 4;  // tables without transactions kept part, named in the message
inline constexpr int earlierSettled = 5; // an earlier lost publish was settled; this one was not sent
inline constexpr int earlierUnchecked =
    6; // an earlier lost publish could not be checked; this one was not sent
} // namespace ExitCode

// Thrown from inside a listing once its output can no longer be written, so no more rows are read for it.
struct OutputLost {};

// Where the command line writes: data on out, everything for the operator on err. UTF-8.
struct Output {
    std::FILE* out = stdout;
    std::FILE* err = stderr;

    void data(const QByteArray& bytes) const;
    void data(std::string_view bytes) const;
    void line(const QString& text) const;  // on out
    void error(const QString& text) const; // on err
    // Throws OutputLost when out can no longer be written.
    void checkWritten() const;
    // What was written on out is the command's result (a listing), or only says what the command did (a
    // publish, whose exit code tells what the server holds).
    enum class Written { Result, Report };
    // Flushes out. A reader that went away early is a normal end for a listing, as with `head`. Anything
    // else lost (a full disk) is said on err; for a result, failed is returned in place of exitCode.
    int finish(int exitCode, Written written = Written::Result) const;

private:
    mutable int lostErrno_ = 0; // why out was last found unwritable
};

// A command and its options, as given.
struct Invocation {
    QString configFile;             // --config, before or after the command
    QString command;                // a row of commands(); empty: the window
    Needs needs = Needs::Publisher; // the command's, or less for some of its options
    QString format;
    QString target;
    QString file;
    QString fileVersion;
    QString versionLimit;
    QString manifest; // release
    bool dryRun = false;
    bool allowDuplicate = false;
    bool allowLowerLimit = false;
    bool skipDownloadCheck = false;
    // history: the last N records, those from a moment on, those of servers whose name holds a text, of
    // operators whose name holds one, of files whose name holds one; from this machine's journal only
    std::optional<int> historyLast;
    QDateTime historySince;
    std::optional<QString> historyServer; // given: any server whose name holds it, "" every one
    QString historyOperator;
    QString historyFile;
    bool historyLocal = false;
    QString undoChange; // undo --change: the id of the change to take back
    bool sql = false;   // log-table --sql
    // password: set or forget; set reads the password from standard input with --stdin
    QString passwordAction;
    bool passwordFromStdin = false;
    QString helpTopic; // help COMMAND
};

// Reads the arguments (the program's name first). --help, --version and mistakes are answered here:
// the exit code is returned then, after printing. Needs no application object.
std::variant<Invocation, int> parseCommandLine(const QStringList& arguments, const Output& output);

// --help, made from the table of commands.
QString commandLineHelp();
// An option as a synopsis and its own line write it: "--format table|json", "--file RUTA", "--dry-run".
QString termOf(const Option& option);
// What a synopsis of a command (or of one word of it, password set) names: the words and options it must
// have, its name first, then those it may leave out, in brackets.
struct Synopsis {
    QStringList required;
    QStringList optional;
};
Synopsis synopsisOf(const Command& command, const QString& word);
// The ways a command is used: one, or one for each of its words (password set, password forget).
struct CommandUse {
    QString word; // empty: the command alone
    QString help;
};
std::vector<CommandUse> usesOf(const Command& command);
// The sections that end the help and the manual page: the password, the exit codes.
struct HelpSection {
    QString title;
    std::vector<std::pair<QString, QString>> items; // a term and its text
    bool paragraphs = false;                        // each text a paragraph under its term
};
std::vector<HelpSection> helpSections();
// COMMAND --help (and help COMMAND): its usage, its options and examples.
QString commandHelp(const Command& command);
// The bash completion script, made from the table of commands.
QString bashCompletion();
// The manual page, in roff, made from the table of commands; filesPart (roff) ends it.
QString manualPage(const QString& version, const QString& date, const QString& filesPart);

int runShow(const Invocation& invocation, Publisher& publisher, const Output& output);
int runPublish(const Invocation& invocation, Publisher& publisher, const DownloadSettings& download,
               const Output& output);
int runRelease(const Invocation& invocation, Publisher& publisher, const DownloadSettings& download,
               const Output& output);
int runUndo(const Invocation& invocation, Publisher& publisher, const Output& output);
int runVerify(const Invocation& invocation, Publisher& publisher, const DownloadSettings& download,
              const Output& output);
// store: the configured servers, whose records are shown unless --server names others. publisher: the
// server's team log is read through it; nothing, or a server without the log, gives the journal's records.
int runHistory(const Invocation& invocation, const Journal& journal, const FetchStore* store,
               Publisher* publisher, const Output& output);
// store: nothing when there is no password to log in with.
int runLogTable(const Invocation& invocation, const ConnectionSettings& settings, FetchStore* store,
                const Output& output);
int runCheck(const Invocation& invocation, FetchStore& store, const SettingsFile::Loaded& loaded,
             const LoginPassword& password, const PendingChanges& pending, const Output& output);
// password set / forget: the keyring's entry for the configured server and account. set logs in with the
// password first (on store, which takes no other password source), so a wrong one is never stored.
int runPassword(const Invocation& invocation, FetchStore& store, const SettingsFile::Loaded& loaded,
                Keyring& keyring, const Output& output);
