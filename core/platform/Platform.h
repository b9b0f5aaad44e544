#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdio>

// What differs between the systems the tool runs on: accounts, who may read or change a file, the standard
// folders and the process's console. One implementation file per system; the rest of the code asks here and
// words the answers itself.
namespace platform {

// The account running the tool, as the journal names it.
QString currentLogin();

// A write to a pipe whose reader went away, or past the account's file size limit, fails with an error
// instead of ending the process: a publish must still say what the server holds.
void ignoreWriteSignals();
bool isTerminal(std::FILE* stream);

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
        OwnedByAnother,           // detail: the owning account
        FolderWritableByEveryone, // detail: the folder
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

} // namespace platform
