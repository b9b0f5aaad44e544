#pragma once

#include "core/DownloadSettings.h"
#include "store/ConnectionSettings.h"

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Connection settings: defaults, then the system file, then the user's file key by key (or one named file
// instead of both), then the FETCH_PUBLISHER_* variables over all.
namespace SettingsFile {

struct Sources {
    // --config FILE: read instead of every other file, and over FETCH_PUBLISHER_CONFIG. Empty: not given.
    QString explicitFile;
    // The first of these that exists is the system file.
    QStringList systemCandidates;
    // Read after the system file, overriding it key by key. Empty: none.
    QString userFile;
    // FETCH_PUBLISHER_CONFIG, and the variables that override every file.
    QProcessEnvironment environment;
};

// Where a key's value came from; neither file nor variable: the default.
struct Origin {
    QString file; // as read
    qsizetype line = 0;
    QString variable; // the environment variable that overrode every file
    bool isDefault() const { return file.isEmpty() && variable.isEmpty(); }
};

struct Loaded {
    ConnectionSettings settings;
    DownloadSettings download;
    // For the operator (status bar, stderr): a file that everyone can read holds the password.
    QStringList warnings;
    // In the order read.
    QStringList filesRead;
    // The system-wide file among them, as read; empty when none was (or a file was named instead). Its
    // password comes after the keyring's.
    QString systemFile;
    // Each key given a value by a file or a variable, and where the value in use came from; a key absent
    // here has its default.
    QHash<QString, Origin> origins;
};

// Every key of the [connection] group, always in the same order.
QStringList keyNames();
// The environment variable that overrides a key in every file; empty when it has none.
QString variableOf(const QString& key);
// A key's value in use, as check shows it; always empty for the password, which is never shown.
QString shownValue(const QString& key, const Loaded& loaded);

// The system file's candidates for an executable in executableDirectory: beside it (a build folder), then
// <dir>/../etc/fetch-publisher/, then /etc/fetch-publisher/.
QStringList systemCandidates(const QString& executableDirectory);
// $XDG_CONFIG_HOME/fetch-publisher/fetch-publisher.conf, by default under ~/.config; empty without a home.
QString userFile(const QProcessEnvironment& environment);
// What the tool reads when started from executableDirectory; explicitFile is --config, empty if not given.
Sources sourcesFor(const QString& executableDirectory, const QString& explicitFile = QString(),
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Throws Error, in words for the operator, on a file that cannot be read or is refused, a line it cannot
// take, or an unusable value.
Loaded load(const Sources& sources);

} // namespace SettingsFile
