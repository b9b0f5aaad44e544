#pragma once

#include "tests/support/CommandLineProcess.h"
#include "tests/support/TestServer.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <vector>

// The title line of the fetch list as tsv, and what a publish that went through writes on standard output.
extern const QString fetchListTitles;
extern const QString inserted;

// The line with which a command that connected names its server (on the given port), first on stderr.
QString usedLine(int port);
// The last line on stderr of a change that was sent, naming its id, as a regular expression.
QString changeLine();
// Whether err is exactly before, then the change's id.
bool saysChange(const QString& err, const QString& before);
// A file's permission bits, or -1 when it cannot be looked at.
int modeOf(const QString& path);
// The records of the journal in the state folder, one object a line.
QList<QJsonObject> journalLinesIn(const QString& stateFolder);

// The command line as an operator's script runs it: the real executable, no display, a state and a
// settings folder of its own, against the private server. Effects are read back through the
// administrator's session, and the server's general query log tells what the tool sent. A suite derives
// from it and adds its tests as private slots.
class CommandLineSuite : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

protected:
    using Run = CommandLineRun;

    QProcessEnvironment environment() const;
    Run run(const QStringList& arguments, const QProcessEnvironment& environment,
            const QString& stdoutFile = {});
    Run run(const QStringList& arguments) { return run(arguments, environment()); }
    // The executable started by bash after the given shell commands (ulimit, a pipe), as a script would.
    Run runAfter(const QString& shell, const QStringList& arguments, const QProcessEnvironment& environment);
    QString file(const QString& name, qsizetype size = 4096);
    QString stateFolder() const { return work->filePath(QStringLiteral("state/fetch-publisher")); }
    QString serverName() const { return QStringLiteral("127.0.0.1:%1/vkrs").arg(server.port()); }
    // The line with which a command that connected names its server, first on stderr.
    QString used(int port = 0) const { return usedLine(port ? port : server.port()); }
    // What history says on stderr before the journal's records when the server has no team log, as a
    // regular expression.
    QString noTeamLog() const;
    std::vector<QStringList> entries();
    QVariant limit();
    // What the operator account sent, from the general query log: (command, text) pairs.
    std::vector<QStringList> operatorStatements();
    QList<QJsonObject> journalLines() const { return journalLinesIn(stateFolder()); }
    // A manifest of the four targets, each with its own file, and the limit.
    QString manifest(const QString& limit, const QString& lastName = QStringLiteral("sound.xfs"));
    QStringList pendingRecords() const;
    // Where the record of a change in flight, made at 2026-12-01 10:00 UTC, goes for the settings in use.
    QString pendingRecordPath() const;
    // Grants the operator's account DELETE on the fetch list, as undo needs, until the test ends.
    void grantDelete();
    // The executable copied into a folder any account may enter (as /tmp is), for runAsNobody(); empty
    // if that failed. Only the administrator can run it as another account.
    QString executableForNobody();
    // The executable run as the account nobody, without its groups.
    Run runAsNobody(const QString& executable, const QStringList& arguments,
                    const QProcessEnvironment& environment);

    TestServer server;
    std::unique_ptr<QTemporaryDir> work;
    QString settingsFile;

private:
    bool deleteGranted_ = false;
    std::unique_ptr<QTemporaryDir> openToAll_;
};
