#pragma once

#include "store/ConnectionSettings.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Connection settings come from the shipped settings file, overridden by FETCH_PUBLISHER_* variables.
namespace SettingsFile {

// Where an installed or freshly built tool looks for its file, given the executable's folder.
QStringList candidates(const QString& executableDirectory);
// FETCH_PUBLISHER_CONFIG when set (it must exist), else the first candidate that exists, else empty.
QString locate(const QProcessEnvironment& environment, const QStringList& candidates);
// Defaults, then the file (when not empty), then the environment. Throws Error on an unusable value.
ConnectionSettings load(const QString& file, const QProcessEnvironment& environment);

// What the tool uses at start-up: the file located from the executable's folder, and this process's
// environment.
ConnectionSettings loadForExecutable(const QString& executableDirectory);

} // namespace SettingsFile
