#pragma once

#include "store/ConnectionSettings.h"

#include <QProcessEnvironment>

#include <QProcess>
#include <QString>
#include <QStringList>

// The real executable as an operator's script runs it: no display, settings through the environment (the
// host only when set: the user's settings file may hold a list), and state and user-settings folders of the
// caller's own; no system settings file (FETCH_PUBLISHER_SYSTEM_CONFIG names the test's, by default an
// absent one), whatever the machine holds. The process is owned by parent.
QProcessEnvironment commandLineEnvironment(const ConnectionSettings& settings, const QString& stateHome,
                                           const QString& configHome);
QProcess* startCommandLine(const QStringList& arguments, const ConnectionSettings& settings,
                           const QString& stateHome, const QString& configHome, QObject* parent);

// The environment of a run as a clean account has it: none of the caller's settings, display, Qt or
// client-library variables; the given home, state and user-settings folders, and the settings file; the
// test's system settings file as above.
QProcessEnvironment cleanCommandLineEnvironment(const QString& home, const QString& stateHome,
                                                const QString& configHome, const QString& settingsFile);

// How a run of the executable ended: its exit code (-1 when it did not end by itself) and what it wrote.
struct CommandLineRun {
    int exitCode = -1;
    QString out;
    QString err;
};
// Waits for a started run; one that does not end within timeoutMs, or crashes, is killed and says so in err.
CommandLineRun finishCommandLine(QProcess& process, int timeoutMs);
// One run of the executable with this environment and nothing on its input, waited for up to a minute; what
// it writes to stdout goes to stdoutFile when one is given.
CommandLineRun runCommandLine(const QStringList& arguments, const QProcessEnvironment& environment,
                              const QString& stdoutFile = {});
