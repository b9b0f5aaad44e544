#include "tests/support/CommandLineProcess.h"

QProcess* startCommandLine(const QStringList& arguments, const ConnectionSettings& settings,
                           const QString& stateHome, const QString& configHome, QObject* parent)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(display));
    environment.insert(QStringLiteral("FETCH_PUBLISHER_HOST"), settings.host);
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(settings.port));
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PASSWORD"), settings.password);
    environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    auto* process = new QProcess(parent);
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), arguments);
    return process;
}

CommandLineRun finishCommandLine(QProcess& process, int timeoutMs)
{
    CommandLineRun result;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("did not finish: ") + process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
