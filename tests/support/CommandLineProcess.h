#pragma once

#include "store/ConnectionSettings.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// The real executable as an operator's script runs it: no display, settings through the environment, and
// state and user-settings folders of the caller's own. Owned by parent.
QProcess* startCommandLine(const QStringList& arguments, const ConnectionSettings& settings,
                           const QString& stateHome, const QString& configHome, QObject* parent);
