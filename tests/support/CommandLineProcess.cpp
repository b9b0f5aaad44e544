#include "tests/support/CommandLineProcess.h"

namespace {

// The system file a run of the tool takes: none of the machine's, whatever is installed there.
void withoutSystemSettings(QProcessEnvironment& environment)
{
    environment.insert(QStringLiteral("FETCH_PUBLISHER_SYSTEM_CONFIG"),
                       qEnvironmentVariable("FETCH_PUBLISHER_SYSTEM_CONFIG",
                                            QStringLiteral(FETCH_PUBLISHER_NO_SYSTEM_SETTINGS)));
}

} // namespace

QProcessEnvironment commandLineEnvironment(const ConnectionSettings& settings, const QString& stateHome,
                                           const QString& configHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    withoutSystemSettings(environment);
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(display));
    if (!settings.host.isEmpty()) // empty: the settings file's list
        environment.insert(QStringLiteral("FETCH_PUBLISHER_HOST"), settings.host);
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(settings.port));
    environment.insert(QStringLiteral("FETCH_PUBLISHER_USER"), settings.user);
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PASSWORD"), settings.password);
    environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    return environment;
}

QProcess* startCommandLine(const QStringList& arguments, const ConnectionSettings& settings,
                           const QString& stateHome, const QString& configHome, QObject* parent)
{
    auto* process = new QProcess(parent);
    process->setProcessEnvironment(commandLineEnvironment(settings, stateHome, configHome));
    // Returns before the program is known to run; a failed start shows only when the caller waits
    // for the process.
    process->start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), arguments);
    return process;
}

QProcessEnvironment cleanCommandLineEnvironment(const QString& home, const QString& stateHome,
                                                const QString& configHome, const QString& settingsFile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        for (const char* prefix : {"FETCH_PUBLISHER_", "XDG_", "QT_", "MYSQL_", "MARIADB_"}) {
            if (name.startsWith(QLatin1String(prefix)))
                environment.remove(name);
        }
    }
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("FETCH_PUBLISHER_CONFIG"), settingsFile);
    withoutSystemSettings(environment);
    return environment;
}

CommandLineRun finishCommandLine(QProcess& process, int timeoutMs)
{
    CommandLineRun result;
    // A crash also counts as finished for waitForFinished, so the exit status has to be checked
    // too.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        // Waits for the killed process to be gone before returning. The exit code stays -1 and its
        // output is not collected.
        process.waitForFinished();
        result.err = QStringLiteral("did not finish: ") + process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    // Stays empty when the caller sent standard output to a file.
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

CommandLineRun runCommandLine(const QStringList& arguments, const QProcessEnvironment& environment,
                              const QString& stdoutFile)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), arguments);
    return finishCommandLine(process, 60000);
}
