#pragma once

#include "core/DownloadSettings.h"
#include "store/ConnectionSettings.h"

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

struct Loaded {
    ConnectionSettings settings;
    DownloadSettings download;
    // For the operator (status bar, stderr): a file that everyone can read holds the password.
    QStringList warnings;
    // In the order read.
    QStringList filesRead;
};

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
