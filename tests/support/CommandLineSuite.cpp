#include "tests/support/CommandLineSuite.h"

#include "tests/support/ExpectedTexts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

const QString fetchListTitles =
    QStringLiteral("ApplicationId\tVerb\tLocalFileOrDir\tRemoteFile\tFileVersion\tFileSize");
const QString inserted = Expected::inserted + u'\n' + Expected::limitUpdated + u'\n';

QString usedLine(int port)
{
    return QStringLiteral("Servidor: 127.0.0.1:%1/vkrs\n").arg(port);
}

QString changeLine()
{
    // A regular expression, not plain text: it has to be joined to text that is already escaped.
    return QStringLiteral("Cambio: [0-9a-f]{32}\n");
}

bool saysChange(const QString& err, const QString& before)
{
    // The text before is escaped, so its dots and parentheses stand for themselves. The anchors
    // make the whole of err match, so an extra line makes the check fail.
    return QRegularExpression(
               QRegularExpression::anchoredPattern(QRegularExpression::escape(before) + changeLine()))
        .match(err)
        .hasMatch();
}

QList<QJsonObject> journalLinesIn(const QString& stateFolder)
{
    QList<QJsonObject> lines;
    QFile journal(stateFolder + QStringLiteral("/publish-log.jsonl"));
    // A journal that does not exist gives the same empty list as an empty one.
    if (!journal.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : journal.readAll().split('\n')) {
        // The newline at the end of the file leaves an empty last piece, which is not a record. A
        // line that is not a JSON object still counts, as an empty object.
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
}

int modeOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // Drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100600 for a
    // regular file becomes 0600.
    return static_cast<int>(status.st_mode & 07777);
}

void CommandLineSuite::initTestCase()
{
    // Every statement of every session, as the server received it.
    server.exec(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
    // Switched on after log_output, so the entries go to mysql.general_log, where
    // operatorStatements looks for them.
    server.exec(QStringLiteral("SET GLOBAL general_log = 1"));
}

void CommandLineSuite::cleanupTestCase()
{
    // The setting is global to the server and would outlast the suite. Logging stops before the
    // table is emptied, so nothing is added to it afterwards.
    server.exec(QStringLiteral("SET GLOBAL general_log = 0"));
    server.exec(QStringLiteral("TRUNCATE mysql.general_log"));
}

void CommandLineSuite::init()
{
    server.resetTables(100);
    // The backslashes are escaped twice: C++ turns four into two and SQL turns two into one, so
    // the stored folder is a dot and one backslash.
    server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'old.xfs', 1, 10)"));
    // Emptied after the statements above, so that they do not show up in the log a test reads.
    server.exec(QStringLiteral("TRUNCATE mysql.general_log"));
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    // Of the three folders that environment() names, only home is made here; state and config are
    // left out.
    QVERIFY(QDir(work->path()).mkpath(QStringLiteral("home")));
    settingsFile = work->filePath(QStringLiteral("settings.conf"));
    QFile settings(settingsFile);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("[connection]\nhost=127.0.0.1\nport=%1\npassword=%2\nconnect_timeout=2\n"
                                  "read_timeout=10\nwrite_timeout=10\n")
                       .arg(server.port())
                       .arg(server.operatorSettings().password)
                       .toUtf8());
    settings.close();
    // The file holds the operator's password, so its mode is set to 0600 whatever the umask gave
    // it.
    QVERIFY(settings.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void CommandLineSuite::cleanup()
{
    // Revoking a privilege that was not granted is an error, so this depends on the flag set by
    // grantDelete.
    if (deleteGranted_)
        server.exec(QStringLiteral("REVOKE DELETE ON vkrs.velkarisfile FROM 'vkop'@'127.0.0.1'"));
    deleteGranted_ = false;
    openToAll_.reset();
    // No flag records a trigger or a changed engine, so both are put right after each test,
    // whether or not it touched them.
    server.exec(QStringLiteral("DROP TRIGGER IF EXISTS velkarisver_frozen"));
    server.exec(QStringLiteral("ALTER TABLE velkarisfile ENGINE=InnoDB"));
    work.reset();
}

QProcessEnvironment CommandLineSuite::environment() const
{
    return cleanCommandLineEnvironment(work->filePath(QStringLiteral("home")),
                                       work->filePath(QStringLiteral("state")),
                                       work->filePath(QStringLiteral("config")), settingsFile);
}

CommandLineSuite::Run CommandLineSuite::run(const QStringList& arguments,
                                            const QProcessEnvironment& environment, const QString& stdoutFile)
{
    return runCommandLine(arguments, environment, stdoutFile);
}

CommandLineSuite::Run CommandLineSuite::runAfter(const QString& shell, const QStringList& arguments,
                                                 const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    // After -c and the script, bash takes the next argument as $0 and the rest as $@. A script
    // such as: umask 077; exec "$0" "$@" therefore changes the setting first and then becomes the
    // tool with its arguments.
    process.start(QStringLiteral("/bin/bash"),
                  QStringList{QStringLiteral("-c"), shell, QStringLiteral(FETCH_PUBLISHER_EXECUTABLE)} +
                      arguments);
    return finishCommandLine(process, 60000);
}

// Makes a file of exactly size bytes, so a test knows the file size to expect. The same name used
// again replaces the earlier file.
QString CommandLineSuite::file(const QString& name, qsizetype size)
{
    const QString path = work->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(size, 'x'));
    return path;
}

QString CommandLineSuite::noTeamLog() const
{
    return QRegularExpression::escape(used() + serverName()) +
           QStringLiteral(" no tiene el historial del equipo: se muestra el de esta máquina \\(.*/"
                          "publish-log\\.jsonl\\)\\.\n");
}

std::vector<QStringList> CommandLineSuite::entries()
{
    // The columns are in the order of fetchListTitles.
    return server.rows(QStringLiteral("SELECT ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, "
                                      "FileSize FROM velkarisfile"));
}

QVariant CommandLineSuite::limit()
{
    return server.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver WHERE ApplicationId = 701"));
}

std::vector<QStringList> CommandLineSuite::operatorStatements()
{
    // The log writes the account as name[name] @ host, so the bracket in the filter keeps out
    // longer names that begin with vkop. The argument column is binary and is converted to be read
    // as text.
    return server.rows(QStringLiteral("SELECT command_type, CONVERT(argument USING utf8mb4) FROM "
                                      "mysql.general_log WHERE user_host LIKE 'vkop[%'"));
}

QStringList CommandLineSuite::pendingRecords() const
{
    // A state folder that does not exist yet gives an empty list.
    return QDir(stateFolder()).entryList({QStringLiteral("pending-*.json")}, QDir::Files);
}

QString CommandLineSuite::manifest(const QString& limit, const QString& lastName)
{
    // The limit goes in without quotes, so the caller decides its JSON type: 14 becomes a number,
    // null a null. The four files are created on the way, with sizes 1 to 4 beside versions 11 to
    // 14, so a mixed-up entry can be told apart.
    const QString json =
        QStringLiteral(R"({"limit": %1, "entries": [
        {"target": "root", "file": "%2", "version": 11},
        {"target": "avatar", "file": "%3", "version": 12},
        {"target": "graphics", "file": "%4", "version": 13},
        {"target": "sound", "file": "%5", "version": 14}]})")
            .arg(limit, file(QStringLiteral("root.xfs"), 1), file(QStringLiteral("avatar.xfs"), 2),
                 file(QStringLiteral("graphics.xfs"), 3), file(lastName, 4));
    const QString path = work->filePath(QStringLiteral("release.json"));
    QFile manifestFile(path);
    if (manifestFile.open(QIODevice::WriteOnly))
        manifestFile.write(json.toUtf8());
    return path;
}

QString CommandLineSuite::pendingRecordPath() const
{
    // Named as the tool names a record for the settings in use (host 127.0.0.1, this port, vkrs).
    const QByteArray key =
        QCryptographicHash::hash(QStringLiteral("127.0.0.1\n%1\nvkrs").arg(server.port()).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    // Only the path is built, no file is written. The name fits the filter in pendingRecords, so a
    // record put here is listed there.
    return stateFolder() +
           QStringLiteral("/pending-%1-20261201T100000000-1-1.json").arg(QString::fromLatin1(key));
}

void CommandLineSuite::grantDelete()
{
    server.exec(QStringLiteral("GRANT DELETE ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1'"));
    // Tells cleanup to take the privilege back, so that the next test starts without it.
    deleteGranted_ = true;
}

QString CommandLineSuite::executableForNobody()
{
    // A QTemporaryDir is open to its owner only, so another account could not reach a program
    // inside the work folder; this one is opened up below.
    openToAll_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/fetch-publisher-open-XXXXXX"));
    const QString executable = openToAll_->filePath(QStringLiteral("fetch-publisher"));
    // Qt keeps one hexadecimal digit each for owner, current user, group and others, so 0x7755 is
    // mode 0755. An empty result tells the caller that the folder or the copy failed.
    if (!QFile::setPermissions(openToAll_->path(), QFileDevice::Permissions(0x7755)) ||
        !QFile::copy(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), executable))
        return QString();
    return executable;
}

CommandLineSuite::Run CommandLineSuite::runAsNobody(const QString& executable, const QStringList& arguments,
                                                    const QProcessEnvironment& environment)
{
    const passwd* nobody = getpwnam("nobody");
    // Reported in the same form as a run that did not end by itself: exit code -1 and the reason
    // in err.
    if (!nobody)
        return Run{-1, QString(), QStringLiteral("no account nobody")};
    QProcess process;
    process.setProcessEnvironment(environment);
    // Changing the user needs root rights. The caller's supplementary groups are cleared as well,
    // since they would otherwise stay with the process and could still open files to it.
    process.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                                                         QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                                                         QStringLiteral("--clear-groups"), executable} +
                                                 arguments);
    return finishCommandLine(process, 30000);
}
