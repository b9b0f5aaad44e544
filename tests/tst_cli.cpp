/*
 * Starts the real fetch-publisher executable as a child process and checks its exit code, its two
 * output streams, the rows it left on the server and the files it left in its state folder. For
 * each test, init() resets the tables and builds a temporary folder with a settings file, and
 * run() or runAfter() start the tool with an environment that points there. The effects are then
 * read back through small helpers and mostly compared with a snapshot taken before the run. The
 * server's general log, switched on once for the class, is the evidence wherever a test says that
 * nothing was sent. Interrupted changes are produced by a proxy that cuts the connection at COMMIT
 * or by planting a record file, and a second run must then settle them.
 */
#include "core/Journal.h"
#include "core/PendingPublish.h"
#include "core/SettingsFile.h"
#include "store/ConnectionSettings.h"
#include "tests/support/CommandLineProcess.h"
#include "tests/support/CuttingProxy.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// What one run of the executable left.
using Run = CommandLineRun;

// The text's UTF-8 bytes as hex digits, two for each byte: "ñ" gives c3b1.
QByteArray hex(const QString& text)
{
    return text.toUtf8().toHex();
}

// A text value as SQL, byte for byte, whatever it holds.
QString sqlText(const QString& text)
{
    // Hex digits need no escaping, so quotes, backslashes and line breaks in a value cannot end or
    // change the SQL literal: a'b becomes CONVERT(X'612762' USING utf8mb4). Empty text takes the
    // plain '' literal.
    return text.isEmpty()
               ? QStringLiteral("''")
               : QStringLiteral("CONVERT(X'%1' USING utf8mb4)").arg(QString::fromLatin1(hex(text)));
}

// The mariadb client's batch-mode escapes undone.
QString unescapeTsv(const QString& field)
{
    // One pass from left to right, in which a backslash takes the next character with it. A chain
    // of replace() calls would not do: for a backslash, a backslash and a t, it could take the
    // second backslash and the t for a tab, whereas here the first pair becomes one backslash and
    // the t stays a t.
    QString text;
    for (qsizetype at = 0; at < field.size(); ++at) {
        // A backslash that ends the field has nothing to escape and is kept as it is. The test on
        // at + 1 also keeps the read below inside the string.
        if (field[at] != u'\\' || at + 1 == field.size()) {
            text += field[at];
            continue;
        }
        // Stepping at here consumes the escaped character, so the loop does not meet it again as
        // the start of another escape. A character without a special meaning stands for itself,
        // which is what turns a doubled backslash into a single one.
        const QChar next = field[++at];
        text += next == u't'   ? QChar(u'\t')
                : next == u'n' ? QChar(u'\n')
                : next == u'r' ? QChar(u'\r')
                : next == u'0' ? QChar(u'\0')
                               : next;
    }
    return text;
}

// Gives -1 when the path cannot be examined, so a comparison with an expected mode such as 0600
// fails for a missing file instead of passing by chance.
int modeOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // st_mode also carries the file type. The mask leaves the permission bits with setuid, setgid
    // and sticky, so an ordinary file's 0100600 compares equal to 0600.
    return static_cast<int>(status.st_mode & 07777);
}

// The name comes from the account database by effective user id, not from an environment variable,
// because the tool runs with an environment of its own. The journal's "user" field is compared
// with it. An account without an entry gives an empty string.
QString loginName()
{
    const passwd* account = getpwuid(geteuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : QString();
}

// The title line of the tsv listing, which a dry run prints as well. It has no line end, so a test
// that compares whole output adds one.
const QString header =
    QStringLiteral("ApplicationId\tVerb\tLocalFileOrDir\tRemoteFile\tFileVersion\tFileSize");
// What stdout holds after one entry was published. A release prints the first of the two lines
// once for each of its entries and the second line once, so it cannot use this constant.
const QString inserted = QStringLiteral("Registro insertado correctamente en velkarisfile.\n"
                                        "VersionLimit actualizado correctamente en velkarisver.\n");

} // namespace

// The command line as an operator's script runs it: the real executable, no display, a state and a
// settings folder of its own, against the private server. Effects are read back through the
// administrator's session, and the server's general query log tells what the tool sent.
class CliTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these four slots by name. initTestCase() and cleanupTestCase() run once around
    // the whole class; init() and cleanup() run around each data row of each test, so no row sees
    // the tables or files that another row left.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Qt Test takes a test's rows from the slot that has the same name plus "_data". The three
    // show tests forward theirs to contents(), so each output format is checked against the same
    // server contents.
    void showAsJson_data() { contents(); }
    void showAsJson();
    void showAsTsv_data() { contents(); }
    void showAsTsv();
    void showAsTable_data() { contents(); }
    void showAsTable();

    void publishesForEachTarget_data();
    void publishesForEachTarget();
    void dryRunSendsNoWrite_data();
    void dryRunSendsNoWrite();
    void exitCodes_data();
    void exitCodes();
    void refusedValueNeverReachesTheServer_data();
    void refusedValueNeverReachesTheServer();
    void refusedWriteOnEachEngine_data();
    void refusedWriteOnEachEngine();
    void lostCommitIsSettledByTheNextRun_data();
    void lostCommitIsSettledByTheNextRun();
    void lostOutputFailsTheCommand_data();
    void lostOutputFailsTheCommand();
    void readerGoneEndsAListingQuietly_data();
    void readerGoneEndsAListingQuietly();
    void earlierPublishesAreSettled_data();
    void earlierPublishesAreSettled();
    void recordOfAChangeInFlightIsLeftToIt();
    void serverTextCannotDriveTheTerminal();
    void jsonIsValidUtf8WhateverTheColumnHolds();
    void userFileBehindAFolderItCannotEnter();
    void patchBehindAFolderItCannotEnter();
    void noDisplayNamesTheCommands_data();
    void noDisplayNamesTheCommands();
    void helpAndVersion_data();
    void helpAndVersion();
    void manualPageCarriesTheHelp();
    void manualPageNamesTheFilesInUse();

    void undoFromTheCommandLine();
    void releaseIsPublishedWholeAndUndoneWhole();
    void lostReleaseIsSettledByTheNextRun();
    void journalRecordsEachFrontEnd();
    void journalThatCannotBeWritten_data();
    void journalThatCannotBeWritten();
    void journalKeepsWholeLines_data();
    void journalKeepsWholeLines();
    void historyChoosesRecords_data();
    void historyChoosesRecords();

private:
    // Defines the data table for the show tests. loadContents() fetches its columns by name, so a
    // column renamed in one must be renamed in the other.
    void contents();
    // Puts the current row's data on the server. It uses QFETCH, so it works only inside a test
    // whose rows come from contents().
    void loadContents();
    // Built from work and settingsFile at each call, so it is valid only between init() and
    // cleanup(). A test that needs a different port, password or folder changes its own copy.
    QProcessEnvironment environment() const;
    // A stdoutFile that is not empty receives the tool's standard output in place of the test; the
    // lost-output test passes a device on which writing fails.
    Run run(const QStringList& arguments, const QProcessEnvironment& environment,
            const QString& stdoutFile = {});
    Run run(const QStringList& arguments) { return run(arguments, environment()); }
    // The executable started by bash after the given shell commands (ulimit, a pipe), as a script would.
    Run runAfter(const QString& shell, const QStringList& arguments, const QProcessEnvironment& environment);
    // Creates a file of size bytes in the work folder and returns its path. The default of 4096 is
    // the FileSize that the expected rows contain, so changing it means changing those rows too.
    QString file(const QString& name, qsizetype size = 4096);
    // The environment names work/state as the state home, and the tool keeps its files in a
    // fetch-publisher folder below it. Nothing creates that folder in advance, which lets a test
    // check that a refused command did not create it either.
    QString stateFolder() const { return work->filePath(QStringLiteral("state/fetch-publisher")); }
    QString serverName() const { return QStringLiteral("127.0.0.1:%1/vkrs").arg(server.port()); }
    // The line with which a command that connected names its server, first on stderr.
    QString used(int port = 0) const
    {
        // Port 0 stands for the test server's own port. Runs that go through a proxy pass the
        // proxy's port, since the tool names the server it was told to connect to.
        return QStringLiteral("Servidor: 127.0.0.1:%1/vkrs\n").arg(port ? port : server.port());
    }
    // The last line on stderr of a change that was sent, naming its id, as a regular expression.
    static QString changeLine() { return QStringLiteral("Cambio: [0-9a-f]{32}\n"); }
    // Whether err is exactly before, then the change's id.
    static bool saysChange(const QString& err, const QString& before)
    {
        // The pattern is anchored at both ends, so an additional line on stderr makes the match
        // fail. The text before the id is escaped because messages contain dots and parentheses
        // that would otherwise act as regular expression syntax.
        return QRegularExpression(
                   QRegularExpression::anchoredPattern(QRegularExpression::escape(before) + changeLine()))
            .match(err)
            .hasMatch();
    }
    // What history says on stderr before the journal's records when the server has no team log, as a regular
    // expression.
    QString noTeamLog() const
    {
        return QRegularExpression::escape(used() + serverName()) +
               QStringLiteral(" no tiene el historial del equipo: se muestra el de este equipo \\(.*/"
                              "publish-log\\.jsonl\\)\\.\n");
    }
    std::vector<QStringList> entries()
    {
        // There is no ORDER BY, so the rows come in the order in which the server returns them.
        // The show tests expect the tool to list them in this same order.
        return server.rows(
            QStringLiteral("SELECT ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, "
                           "FileSize FROM velkarisfile"));
    }
    QVariant limit()
    {
        // When application 701 has no row the result is an invalid QVariant, and the show tests
        // rely on isValid() to tell that from a stored 0. Calls to toInt() without that check
        // assume that the row is there.
        return server.scalar(
            QStringLiteral("SELECT VersionLimit FROM velkarisver WHERE ApplicationId = 701"));
    }
    // What the operator account sent, from the general query log: (command, text) pairs.
    std::vector<QStringList> operatorStatements()
    {
        // The log's user_host column begins with the account name followed by a bracket, so the
        // filter takes the operator's sessions and leaves out the administrator's, through which
        // the tests do their own work. The result covers what was logged since the table was last
        // truncated.
        return server.rows(QStringLiteral("SELECT command_type, CONVERT(argument USING utf8mb4) FROM "
                                          "mysql.general_log WHERE user_host LIKE 'vkop[%'"));
    }
    // One object for each line of the journal that is not empty, in file order. A missing journal
    // gives an empty list, so a size of 0 means that nothing was recorded.
    QList<QJsonObject> journalLines();
    // A manifest of the four targets, each with its own file, and the limit.
    QString manifest(const QString& limit, const QString& lastName = QStringLiteral("sound.xfs"));
    QStringList pendingRecords() const
    {
        // The records of changes whose outcome is still open. The pattern has to end in .json, so
        // a lock file, whose name is the record's name plus .lock, is not counted.
        return QDir(stateFolder()).entryList({QStringLiteral("pending-*.json")}, QDir::Files);
    }

    // One server for all tests. What a test alters beyond the rows that init() resets, such as a
    // column type, a grant, an engine or a trigger, has to be put back by a scope guard or by
    // cleanup().
    TestServer server;
    // Held by pointer so that cleanup() can delete the folder and init() can make a new one. The
    // path helpers dereference it, so they must not be called outside a test.
    std::unique_ptr<QTemporaryDir> work;
    QString settingsFile;
};

void CliTest::initTestCase()
{
    // Every statement of every session, as the server received it.
    server.exec(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
    // Switched on after log_output is set to TABLE, because operatorStatements() reads the table
    // mysql.general_log; a log written to a file would look empty to it.
    server.exec(QStringLiteral("SET GLOBAL general_log = 1"));
}

void CliTest::cleanupTestCase()
{
    // Both settings are global to the server and would outlast this class. Logging stops before
    // the table is emptied, so nothing is added after the truncation.
    server.exec(QStringLiteral("SET GLOBAL general_log = 0"));
    server.exec(QStringLiteral("TRUNCATE mysql.general_log"));
}

void CliTest::init()
{
    // The starting point that the expected values assume: VersionLimit 100 for application 701 and
    // one entry, old.xfs. That is why successful publishes use 101 as their limit, and why a list
    // that grew by one has two rows.
    server.resetTables(100);
    server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'old.xfs', 1, 10)"));
    // Removes what the operator account sent in earlier tests, so that an empty result of
    // operatorStatements() speaks for the current test alone.
    server.exec(QStringLiteral("TRUNCATE mysql.general_log"));
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    // Only the home folder is created. The state and config folders stay absent until the tool or
    // a test makes them.
    QVERIFY(QDir(work->path()).mkpath(QStringLiteral("home")));
    settingsFile = work->filePath(QStringLiteral("settings.conf"));
    QFile settings(settingsFile);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The timeouts are kept short because some tests connect to a port where nothing answers, and
    // the tool has to give up before finishCommandLine() does. Environment variables set by single
    // tests override the port, password and database written here.
    settings.write(QStringLiteral("[connection]\nhost=127.0.0.1\nport=%1\npassword=%2\nconnect_timeout=2\n"
                                  "read_timeout=10\nwrite_timeout=10\n")
                       .arg(server.port())
                       .arg(server.operatorSettings().password)
                       .toUtf8());
    settings.close();
    // The file contains the operator's password, so only its owner may read it.
    QVERIFY(settings.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void CliTest::cleanup()
{
    // These two lines undo what refusedWriteOnEachEngine() sets up. They stand here and not at the
    // end of that test because a failed check returns from the test at once, while cleanup() still
    // runs; a trigger left behind would make later publishes fail.
    server.exec(QStringLiteral("DROP TRIGGER IF EXISTS velkarisver_frozen"));
    server.exec(QStringLiteral("ALTER TABLE velkarisfile ENGINE=InnoDB"));
    work.reset();
}

QProcessEnvironment CliTest::environment() const
{
    // The first three paths are the home, state and config folders. Each lies below work, so the
    // tool does not touch the account that runs the tests.
    return cleanCommandLineEnvironment(work->filePath(QStringLiteral("home")),
                                       work->filePath(QStringLiteral("state")),
                                       work->filePath(QStringLiteral("config")), settingsFile);
}

Run CliTest::run(const QStringList& arguments, const QProcessEnvironment& environment,
                 const QString& stdoutFile)
{
    // Standard input is the null device, so a command that tries to read gets end of file at once
    // instead of waiting on whatever terminal the tests were started from.
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), arguments);
    // The limit of 60000 ms is far above the timeouts in the settings file, so a run that reaches
    // it is stuck and not merely slow.
    return finishCommandLine(process, 60000);
}

Run CliTest::runAfter(const QString& shell, const QStringList& arguments,
                      const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    // bash -c gives the first argument after the script to $0 and the rest to "$@". The script
    // therefore starts the tool with exec "$0" "$@", and arguments that contain spaces or shell
    // characters arrive unchanged because they are never part of the script's text.
    process.start(QStringLiteral("/bin/bash"),
                  QStringList{QStringLiteral("-c"), shell, QStringLiteral(FETCH_PUBLISHER_EXECUTABLE)} +
                      arguments);
    return finishCommandLine(process, 60000);
}

QString CliTest::file(const QString& name, qsizetype size)
{
    const QString path = work->filePath(name);
    QFile file(path);
    // The path is returned even if the file could not be written. The test that uses it then fails
    // on the tool's complaint about the file.
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(size, 'x'));
    return path;
}

QList<QJsonObject> CliTest::journalLines()
{
    QList<QJsonObject> lines;
    QFile journal(stateFolder() + QStringLiteral("/publish-log.jsonl"));
    if (!journal.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : journal.readAll().split('\n')) {
        // Each record ends with a line break, so splitting leaves an empty piece at the end, which
        // is skipped. A line that is not valid JSON still adds an empty object, so the size of the
        // result counts lines and not good records; journalKeepsWholeLines() depends on that.
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
}

// What the server holds for a show: the fetch list (beyond the row init() adds) and velkarisver.
void CliTest::contents()
{
    // Each inner list holds the six columns of one entry as text, in table order. versionRows is
    // what follows VALUES in an INSERT, and an empty string leaves velkarisver without rows.
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("versionRows");

    QTest::newRow("one entry") << QList<QStringList>{} << QStringLiteral("(701, 100)");
    // The ends of the signed 32-bit range catch a number that is shown as unsigned or cut short.
    // The entry of application 12 must be listed too, while the limit must be the 77 of
    // application 701 and not the value of a neighbouring row.
    QTest::newRow("every target, extreme numbers")
        << QList<QStringList>{{"701", "R", ".\\Avatar.xfs", "avatar.xfs", "-2147483648", "0"},
                              {"701", "M", ".\\Graphics.xfs", "graphics.xfs", "2147483647", "2147483647"},
                              {"701", "R", ".\\sound.xfs", "sound.xfs", "0", "1"},
                              {"12", "R", ".\\", "other-application.xfs", "3", "4"}}
        << QStringLiteral("(1, 11), (701, 77), (900, 99)");
    // Each value breaks a naive format: a real tab and real line breaks, quotes, a backslash
    // followed by a letter t, a character outside the 16-bit range, and empty fields. The negative
    // limit shows that the sign survives.
    QTest::newRow("text that needs care")
        << QList<QStringList>{{"701", "R", ".\\", "tab\there \"quoted\" it's.xfs", "5", "6"},
                              {"701", "R", ".\\new\\line", "line\nbreak\r\n.xfs", "7", "8"},
                              {"701", "R", ".\\", "🎮 Ñandú \\t back\\slash.xfs", "9", "10"},
                              {"701", "R", "", "", "11", "12"}}
        << QStringLiteral("(701, -5)");
    // velkarisver has a row, but for another application. The limit must be reported as missing
    // and must not be taken from application 1.
    QTest::newRow("no row for 701") << QList<QStringList>{{"701", "R", ".\\", "x.xfs", "1", "2"}}
                                    << QStringLiteral("(1, 11)");
    QTest::newRow("empty velkarisver") << QList<QStringList>{} << QString();
}

void CliTest::loadContents()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, versionRows);
    // Numbers go into the statement as they are, while the three text columns pass through
    // sqlText(), so the server stores the exact characters of the data row.
    for (const QStringList& row : rows)
        server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (%1, %2, %3, %4, %5, %6)")
                        .arg(row[0], sqlText(row[1]), sqlText(row[2]), sqlText(row[3]), row[4], row[5]));
    // resetTables() left a limit row for 701, which has to go first or the rows without a limit
    // would not test anything.
    server.exec(QStringLiteral("DELETE FROM velkarisver"));
    if (!versionRows.isEmpty())
        server.exec(QStringLiteral("INSERT INTO velkarisver VALUES ") + versionRows);
}

void CliTest::showAsJson()
{
    loadContents();

    const Run shown = run({QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("json")});

    QCOMPARE(shown.exitCode, 0);
    QCOMPARE(shown.err, used());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(shown.out.toUtf8(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + u'\n' + shown.out));
    const QJsonObject object = document.object();
    QCOMPARE(object.value(QStringLiteral("server")).toString(), serverName());
    QCOMPARE(object.value(QStringLiteral("application_id")), QJsonValue(701));
    const QVariant serverLimit = limit();
    // A missing limit must appear as JSON null. Printing 0 would look like a limit that somebody
    // had set.
    QCOMPARE(object.value(QStringLiteral("version_limit")),
             serverLimit.isValid() ? QJsonValue(serverLimit.toInt()) : QJsonValue(QJsonValue::Null));

    const QJsonArray shownRows = object.value(QStringLiteral("entries")).toArray();
    // The expectation is read from the server after the run and not taken from the data row, so it
    // includes the old.xfs entry that init() added.
    const std::vector<QStringList> held = entries();
    QCOMPARE(static_cast<std::size_t>(shownRows.size()), held.size());
    const QStringList names{"ApplicationId", "Verb",        "LocalFileOrDir",
                            "RemoteFile",    "FileVersion", "FileSize"};
    for (std::size_t row = 0; row < held.size(); ++row) {
        const QJsonObject entry = shownRows[static_cast<qsizetype>(row)].toObject();
        // With exactly six keys, and each of the six names checked below, the object can hold
        // nothing extra.
        QCOMPARE(entry.keys().size(), 6);
        for (int column = 0; column < 6; ++column) {
            const QJsonValue value = entry.value(names[column]);
            // Columns 0, 4 and 5 are integers and must be JSON numbers; columns 1 to 3 must be
            // strings. The type is checked first, because both kinds are then compared as text and
            // a number sent as the string "5" would otherwise pass.
            const bool number = column == 0 || column >= 4;
            QVERIFY2(number ? value.isDouble() : value.isString(), qPrintable(names[column]));
            QCOMPARE(number ? QString::number(value.toInteger()) : value.toString(), held[row][column]);
        }
    }
}

void CliTest::showAsTsv()
{
    loadContents();

    const Run shown = run({QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("tsv")});

    QCOMPARE(shown.exitCode, 0);
    const QVariant serverLimit = limit();
    // The limit or the note that it is missing goes to stderr, which leaves stdout with nothing
    // but the titles and the rows for a script to read.
    QCOMPARE(shown.err,
             used() + (serverLimit.isValid() ? QStringLiteral("VersionLimit: %1\n").arg(serverLimit.toInt())
                                             : QStringLiteral("No se encontró el valor de VersionLimit.\n")));
    QVERIFY(shown.out.endsWith(u'\n'));
    // The last line end is removed before splitting, otherwise an empty last piece would be
    // counted as a row.
    const QStringList lines = shown.out.chopped(1).split(u'\n');
    QCOMPARE(lines.constFirst(), header);
    const std::vector<QStringList> held = entries();
    // One line for each row holds even for the name that contains line breaks, which proves that
    // they were escaped.
    QCOMPARE(static_cast<std::size_t>(lines.size() - 1), held.size());
    for (std::size_t row = 0; row < held.size(); ++row) {
        // The line is split on real tabs first and the fields are unescaped afterwards. In the
        // opposite order, a tab inside a file name would become a seventh field.
        QStringList fields = lines[static_cast<qsizetype>(row) + 1].split(u'\t');
        QCOMPARE(fields.size(), 6);
        for (QString& field : fields)
            field = unescapeTsv(field);
        QCOMPARE(fields, held[row]);
    }
    // As the mariadb client writes it.
    if (QByteArray(QTest::currentDataTag()) == "text that needs care") {
        // The exact output is compared here as well, because the round trip above would also
        // succeed if the tool and unescapeTsv() shared a mistake. In these literals \t is the tab
        // between fields, while \\t is the two characters printed for a tab inside a value.
        QVERIFY(lines.contains(QStringLiteral("701\tR\t.\\\\\ttab\\there \"quoted\" it's.xfs\t5\t6")));
        QVERIFY(lines.contains(QStringLiteral("701\tR\t.\\\\new\\\\line\tline\\nbreak\\r\\n.xfs\t7\t8")));
        QVERIFY(lines.contains(QStringLiteral("701\tR\t.\\\\\t🎮 Ñandú \\\\t back\\\\slash.xfs\t9\t10")));
    }
}

void CliTest::showAsTable()
{
    loadContents();

    const Run shown = run({QStringLiteral("show")});

    QCOMPARE(shown.exitCode, 0);
    const QVariant serverLimit = limit();
    QCOMPARE(shown.err,
             used() + (serverLimit.isValid() ? QStringLiteral("VersionLimit: %1\n").arg(serverLimit.toInt())
                                             : QStringLiteral("No se encontró el valor de VersionLimit.\n")));
    QVERIFY(shown.out.endsWith(u'\n'));
    const QStringList lines = shown.out.chopped(1).split(u'\n');
    const std::vector<QStringList> held = entries();
    QCOMPARE(static_cast<std::size_t>(lines.size() - 1), held.size()); // one line per row, whatever it holds
    // simplified() reduces the padding between columns to single spaces, so the titles are checked
    // without fixing the column widths.
    QCOMPARE(lines[0].simplified(),
             QStringLiteral("ApplicationId Verb LocalFileOrDir RemoteFile FileVersion FileSize"));
    // The widths are counted in UTF-16 units, as QString does, so the 🎮 in one of the names counts
    // as two.
    for (const QString& line : lines)
        QCOMPARE(line.size(), lines[0].size()); // aligned: the last column is right-aligned

    // Control characters as their pictures; everything else as the server holds it.
    for (std::size_t row = 0; row < held.size(); ++row) {
        // The same replacement that the tool is expected to make: tab, line feed and carriage
        // return become U+2409, U+240A and U+240D. Only RemoteFile holds such characters in the
        // test data, so the other columns are compared as they are.
        QString pictured = held[row][3];
        pictured.replace(u'\t', QChar(0x2409)).replace(u'\n', QChar(0x240A)).replace(u'\r', QChar(0x240D));
        const QString& line = lines[static_cast<qsizetype>(row) + 1];
        QVERIFY2(line.contains(held[row][2] + u' '), qPrintable(line));
        QVERIFY2(line.contains(pictured), qPrintable(line));
        // The line is trimmed first because the number may be padded on the left: "12" stands in a
        // column as wide as its title.
        QVERIFY2(line.trimmed().startsWith(held[row][0] + u' '), qPrintable(line));
        QVERIFY2(line.endsWith(u' ' + held[row][5]), qPrintable(line));
    }
    if (QByteArray(QTest::currentDataTag()) == "text that needs care")
        QVERIFY(shown.out.contains(QStringLiteral("line␊break␍␊.xfs")));
}

void CliTest::publishesForEachTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<int>("limitStored");

    // The target alone decides Verb and LocalFileOrDir, and graphics is the one with Verb M. The
    // rows also go through the notations for numbers: $FF is 255, 0x10 is 16 and x7FFFFFFF is
    // 2147483647, the highest value accepted. The last column of row, 4096, is the size of the
    // file that file() creates.
    QTest::newRow("root, $FF") << "root"
                               << "patch.xfs"
                               << "$FF"
                               << "0x10" << QStringList{"701", "R", ".\\", "patch.xfs", "255", "4096"} << 16;
    QTest::newRow("avatar, 0x10") << "avatar"
                                  << "patch.xfs"
                                  << "0x10"
                                  << "$FF"
                                  << QStringList{"701", "R", ".\\Avatar.xfs", "patch.xfs", "16", "4096"}
                                  << 255;
    QTest::newRow("graphics, decimal")
        << "graphics"
        << "patch.xfs"
        << "1205"
        << "-7" << QStringList{"701", "M", ".\\Graphics.xfs", "patch.xfs", "1205", "4096"} << -7;
    QTest::newRow("sound, 4-byte UTF-8 name")
        << "sound"
        << "sonido 🎮 ñ.xfs"
        << "x7FFFFFFF"
        << "100" << QStringList{"701", "R", ".\\sound.xfs", "sonido 🎮 ñ.xfs", "2147483647", "4096"} << 100;
}

void CliTest::publishesForEachTarget()
{
    QFETCH(QString, target);
    QFETCH(QString, fileName);
    QFETCH(QString, version);
    QFETCH(QString, limit);
    QFETCH(QStringList, row);
    QFETCH(int, limitStored);
    // With the usual limit of 100, the rows that set 16 and -7 would be turned down as lower
    // limits.
    server.exec(QStringLiteral("UPDATE velkarisver SET VersionLimit = -2147483648")); // any limit is higher
    const std::vector<QStringList> before = entries();

    const Run published =
        run({QStringLiteral("publish"), QStringLiteral("--target"), target, QStringLiteral("--file"),
             file(fileName), QStringLiteral("--version"), version, QStringLiteral("--limit"), limit});

    QVERIFY2(saysChange(published.err, used()), qPrintable(published.err));
    QCOMPARE(published.out, inserted);
    QCOMPARE(published.exitCode, 0);
    // The whole list is compared, not only the new row, so a publish that changed or removed an
    // older entry would fail here.
    std::vector<QStringList> expected = before;
    expected.push_back(row);
    QCOMPARE(entries(), expected);
    // The fetched variable limit hides the method of the same name, hence this->.
    QCOMPARE(this->limit().toInt(), limitStored);
}

// The command is the same for each row: graphics, $FF and 0x10. Only the state of the server
// varies, so the differences in output and exit code come from what the dry run read there.
void CliTest::dryRunSendsNoWrite_data()
{
    QTest::addColumn<QString>("versionRows");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("alreadyThere"); // the same entry is on the server
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // %1: the server
    QTest::addColumn<int>("exitCode");

    const QString nothing = QStringLiteral("No se escribió nada.\n");
    // $FF and 0x10 are shown as the numbers that would be stored, 255 and 16, together with the
    // limit's old and new value.
    QTest::newRow("limit row") << "(701, 10)"
                               << "patch.xfs" << false
                               << "701\tM\t.\\\\Graphics.xfs\tpatch.xfs\t255\t4096\nVersionLimit: 10 -> 16\n"
                               << nothing << 0;
    // The preview is printed even when the publish could not succeed. The exit code is 1, as for a
    // real publish in this state, so a script can use the dry run as a check beforehand.
    QTest::newRow("no row for 701") << "(1, 11)"
                                    << "patch.xfs" << false
                                    << "701\tM\t.\\\\Graphics.xfs\tpatch.xfs\t255\t4096\n"
                                       "VersionLimit: (sin fila) -> 16\n"
                                    << "Error al realizar la operación: la aplicación 701 no tiene fila en "
                                       "velkarisver; no se publicó nada.\n" +
                                           nothing
                                    << 1;
    // A dry run meets the hazards a publish would, and says so the same way.
    QTest::newRow("a lower limit")
        << "(701, 100)"
        << "patch.xfs" << false
        << "701\tM\t.\\\\Graphics.xfs\tpatch.xfs\t255\t4096\nVersionLimit: 100 -> 16\n"
        << "Error al realizar la operación: no se publicó nada: en %1, el nuevo VersionLimit es menor que el "
           "actual (100 → 16). Si es lo que quiere, repita la orden con --allow-lower-limit.\n" +
               nothing
        << 2;
    // The limit starts at 10 here, below the new 16, so the identical entry is the only hazard and
    // the message names nothing else. A hazard that was not allowed gives 2, while a publish that
    // cannot work gives 1.
    QTest::newRow("the same entry again")
        << "(701, 10)"
        << "patch.xfs" << true << "701\tM\t.\\\\Graphics.xfs\tpatch.xfs\t255\t4096\nVersionLimit: 10 -> 16\n"
        << "Error al realizar la operación: no se publicó nada: en %1, la entrada \"patch.xfs\" ya está en "
           "velkarisfile (hay 1 iguales). Si es lo que quiere, repita la orden con --allow-duplicate.\n" +
               nothing
        << 2;
}

void CliTest::dryRunSendsNoWrite()
{
    QFETCH(QString, versionRows);
    QFETCH(QString, fileName);
    QFETCH(bool, alreadyThere);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, exitCode);
    server.exec(QStringLiteral("DELETE FROM velkarisver"));
    server.exec(QStringLiteral("INSERT INTO velkarisver VALUES ") + versionRows);
    // The row equals in all six columns what the command would add. The file name alone would not
    // show that the comparison covers the whole entry.
    if (alreadyThere)
        server.exec(QStringLiteral(
            "INSERT INTO velkarisfile VALUES (701, 'M', '.\\\\Graphics.xfs', 'patch.xfs', 255, 4096)"));
    // Only the dry run's statements are to be left in the log when it is read below.
    server.exec(QStringLiteral("TRUNCATE mysql.general_log"));
    const std::vector<QStringList> before = entries();
    const QVariant limitBefore = limit();

    const Run dry =
        run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("graphics"),
             QStringLiteral("--file"), file(fileName), QStringLiteral("--version"), QStringLiteral("$FF"),
             QStringLiteral("--limit"), QStringLiteral("0x10"), QStringLiteral("--dry-run")});

    QCOMPARE(dry.out, header + u'\n' + out);
    // arg() is called only for a text that contains %1, since Qt prints a warning when there is no
    // place for the argument.
    QCOMPARE(dry.err, used() + (err.contains(QLatin1String("%1")) ? err.arg(serverName()) : err));
    QCOMPARE(dry.exitCode, exitCode);
    QCOMPARE(entries(), before);
    QCOMPARE(limit(), limitBefore);
    // It read the limit, and sent nothing that writes, not even a transaction.
    const std::vector<QStringList> sent = operatorStatements();
    bool readTheLimit = false;
    // Most words count only at the start of a statement, so a column or a value that contains one
    // of them does not match. FOR UPDATE is looked for anywhere, across line breaks too, because
    // it locks rows from the end of a SELECT.
    const QRegularExpression writing(
        QStringLiteral(
            "^\\s*(INSERT|UPDATE|DELETE|REPLACE|START\\s+TRANSACTION|BEGIN|COMMIT|XA|LOCK|.*FOR\\s+UPDATE)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    for (const QStringList& statement : sent) {
        QVERIFY2(!writing.match(statement[1]).hasMatch(), qPrintable(statement.join(u' ')));
        // Prepared statements appear in the log as "Execute" with their text. Requiring one that
        // reads velkarisver proves that the log was recording at all; with an empty log the loop
        // would pass without having checked anything.
        readTheLimit |=
            statement[0] == QLatin1String("Execute") && statement[1].contains(QLatin1String("velkarisver"));
    }
    QVERIFY2(readTheLimit, "the general log shows no read of the limit: the check above sees nothing");
}

void CliTest::exitCodes_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE: an existing 4096-byte file
    QTest::addColumn<QString>(
        "serverState"); // as is, "no row", "down", "silent", "wrong password", "no database"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // as a regular expression

    // FILE is a placeholder that exitCodes() replaces with a real path, because the work folder
    // does not exist yet in a form the data rows could name. The limit 101 is above the stored
    // 100, so only the server's state can make this command fail.
    const QStringList publish{"publish",   "--target", "root",    "--file", "FILE",
                              "--version", "1",        "--limit", "101"};
    const QString used = QRegularExpression::escape(this->used());
    // The pattern ends with a line end and $. A publish that failed prints its change line after
    // the hint, so its row removes the $ with chopped(1) and continues the pattern.
    const QString cannotConnect = QStringLiteral("No hay servidor en 127\\.0\\.0\\.1:\\d+ o no acepta "
                                                 "conexiones: compruebe que está en marcha, .*\n$");
    QTest::newRow("0: show") << QStringList{"show", "--format", "tsv"} << "as is" << 0
                             << header + "\n701\tR\t.\\\\\told.xfs\t1\t10\n"
                             << "^" + used + "VersionLimit: 100\n$";
    QTest::newRow("0: publish") << publish << "as is" << 0 << inserted << "^" + used + changeLine() + "$";
    // An empty history still prints its titles, separated by two spaces, and counts as success.
    QTest::newRow("0: history") << QStringList{"history"} << "as is" << 0
                                << "time  front_end  user  account  server  action  outcome  RemoteFile  "
                                   "VersionLimit  change  message\n"
                                << "^" + noTeamLog() + "$";
    QTest::newRow("1: publish, no row for 701") << publish << "no row" << 1 << ""
                                                << "^" + used +
                                                       "Error al realizar la operación: la aplicación 701 no "
                                                       "tiene fila en velkarisver; no se publicó "
                                                       "nada\\.\n" +
                                                       changeLine() + "$";
    QTest::newRow("1: show, server down")
        << QStringList{"show"} << "down" << 1 << ""
        << "^Error al realizar la consulta: .*Can't connect to server on '127\\.0\\.0\\.1'.*\n" +
               cannotConnect;
    QTest::newRow("1: publish, server down")
        << publish << "down" << 1 << ""
        << "^Error al realizar la operación: .*Can't connect to server on '127\\.0\\.0\\.1'.*\n" +
               cannotConnect.chopped(1) + changeLine() + "$";
    // Same failure as the publish above, but without the change line: a dry run has no change to
    // name.
    QTest::newRow("1: dry run, server down")
        << publish + QStringList{"--dry-run"} << "down" << 1 << ""
        << "^Error al realizar la operación: .*Can't connect to server on '127\\.0\\.0\\.1'.*\n" +
               cannotConnect;
    // Connected, and never greeted: the wait is named while it lasts.
    QTest::newRow("1: show, a server that never answers")
        << QStringList{"show"} << "silent" << 1 << ""
        << "^Conectando con 127\\.0\\.0\\.1:\\d+…\nError al realizar la consulta: .*\nLa conexión con "
           "127\\.0\\.0\\.1:\\d+ se cortó, o el servidor no respondió a tiempo .*\n$";
    QTest::newRow("1: show, wrong password")
        << QStringList{"show"} << "wrong password" << 1 << ""
        << "^Error al realizar la consulta: .*Access denied for user 'vkop'.*\n127\\.0\\.0\\.1:\\d+ no "
           "acepta "
           "el usuario o la contraseña: revise user y password en la configuración\\..*\n$";
    // Two messages are accepted, because a server may answer that the account has no rights to the
    // database or that the database does not exist. The server is not named on a line of its own,
    // since the connection never succeeded.
    QTest::newRow("1: publish, no such database")
        << publish << "no database" << 1 << ""
        << "^Error al realizar la operación: .*'nosuch'.*\n(La cuenta no tiene permisos en la base de datos "
           "nosuch de 127\\.0\\.0\\.1:\\d+|127\\.0\\.0\\.1:\\d+ no tiene la base de datos nosuch).*\n" +
               changeLine() + "$";
}

void CliTest::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, serverState);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The pattern is anchored, so only an argument that is exactly FILE is replaced.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")),
                               file(QStringLiteral("patch.xfs")));
    QProcessEnvironment environment = this->environment();
    if (serverState == QLatin1String("no row"))
        server.exec(QStringLiteral("DELETE FROM velkarisver"));
    if (serverState == QLatin1String("down"))
        environment.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(TestServer::closedPort()));
    // The kernel takes the connection into the backlog; nothing ever answers it.
    QTcpServer silent;
    // The listener is declared outside this block so that it lives until the run has ended. If it
    // were destroyed earlier, its port would refuse connections and the row would repeat the
    // "down" case.
    if (serverState == QLatin1String("silent")) {
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        environment.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(silent.serverPort()));
    }
    if (serverState == QLatin1String("wrong password"))
        environment.insert(QStringLiteral("FETCH_PUBLISHER_PASSWORD"), QStringLiteral("not-the-password"));
    if (serverState == QLatin1String("no database"))
        environment.insert(QStringLiteral("FETCH_PUBLISHER_DATABASE"), QStringLiteral("nosuch"));
    // Taken after the server's state was prepared and before the tool runs, so a difference later
    // can only come from the tool.
    const std::vector<QStringList> before = entries();

    const Run result = run(arguments, environment);

    QVERIFY2(QRegularExpression(err).match(result.err).hasMatch(), qPrintable(result.err));
    QCOMPARE(result.out, out);
    QCOMPARE(result.exitCode, exitCode);
    // A failure must leave the list as it was. Successful rows are not compared here because a
    // publish among them adds an entry.
    if (exitCode != 0)
        QCOMPARE(entries(), before);
}

void CliTest::refusedValueNeverReachesTheServer_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE: an existing file
    QTest::addColumn<QString>("err");

    // Errors in how the command is written end with this pointer to the help. Errors in a value or
    // a path do not have it, so each row also pins down to which group its message belongs.
    const QString help = QStringLiteral(" (fetch-publisher --help)\n");
    // Builds a complete publish command whose limit, 101, is acceptable. The value under test is
    // then the only thing wrong with it.
    const auto publish = [](const QString& target, const QString& file, const QString& version) {
        return QStringList{"publish",   "--target", target,    "--file", file,
                           "--version", version,    "--limit", "101"};
    };
    QTest::newRow("unknown command") << QStringList{"bogus"}
                                     << "fetch-publisher: comando desconocido \"bogus\"" + help;
    QTest::newRow("missing option") << QStringList{"publish", "--target",  "root", "--file",
                                                   "FILE",    "--version", "1"}
                                    << "fetch-publisher: falta --limit" + help;
    QTest::newRow("missing value") << QStringList{"show", "--format"}
                                   << "fetch-publisher: falta el valor de --format" + help;
    QTest::newRow("unknown option") << QStringList{"show", "--limit", "5"}
                                    << "fetch-publisher: opción desconocida \"--limit\"" + help;
    QTest::newRow("option before the command") << QStringList{"--format", "json", "show"}
                                               << "fetch-publisher: opción desconocida \"--format\"" + help;
    QTest::newRow("value to a switch") << QStringList{"publish", "--dry-run=yes"}
                                       << "fetch-publisher: argumento de más \"--dry-run=yes\"" + help;
    QTest::newRow("extra argument") << QStringList{"show", "now"}
                                    << "fetch-publisher: argumento de más \"now\"" + help;
    QTest::newRow("bad target")
        << publish("music", "FILE", "1")
        << "fetch-publisher: destino \"music\" no válido: use root, avatar, graphics o "
           "sound" +
               help;
    // The accepted range is that of a signed 32-bit integer, and the message names the option so
    // that an operator knows which of the two numbers to correct.
    const QString range = QStringLiteral("; se espera un entero de -2147483648 a 2147483647\n");
    QTest::newRow("bad number") << publish("root", "FILE", "12 KB")
                                << "--version: '12 KB' is not a valid integer value" + range;
    // 0x100000000 is 4294967296, exactly one more than 32 bits can hold. Keeping only the low 32
    // bits would turn it into 0 and publish a wrong version.
    QTest::newRow("number beyond 32 bits") << publish("root", "FILE", "0x100000000")
                                           << "--version: '0x100000000' is not a valid integer value" + range;
    QTest::newRow("bad limit") << QStringList{"publish",   "--target", "root",    "--file", "FILE",
                                              "--version", "1",        "--limit", "1e3"}
                               << "--limit: '1e3' is not a valid integer value" + range;
    QTest::newRow("missing file") << publish("root", "/nonexistent/patch.xfs", "1")
                                  << "--file /nonexistent/patch.xfs: no existe\n";
    QTest::newRow("a folder for the file")
        << publish("root", "/tmp", "1") << "--file /tmp: es una carpeta, no un archivo\n";
    // The path leads through an ordinary file, and the answer is the same as for a file that does
    // not exist.
    QTest::newRow("a file below a file")
        << publish("root", "FILE/patch.xfs", "1") << "--file FILE/patch.xfs: no existe\n";
    QTest::newRow("no file name") << publish("root", "", "1") << "--file: no se indicó ningún archivo\n";
    // What follows an option that takes a value is its value, even an option: refused unless joined.
    QTest::newRow("an option taken as a value")
        << QStringList{"publish", "--target", "root", "--file", "FILE", "--version", "--limit", "1206"}
        << "fetch-publisher: --version no tiene valor: lo que sigue, \"--limit\", es una opción. Si es el "
           "valor que quiere, escriba --version=--limit" +
               help;
    QTest::newRow("a value with dashes, joined, is a value")
        << QStringList{"publish", "--target",          "root",    "--file",
                       "FILE",    "--version=--limit", "--limit", "1206"}
        << "--version: '--limit' is not a valid integer value" + range;
    QTest::newRow("a repeated option")
        << QStringList{"publish", "--target", "graphics", "--file",   "FILE", "--version",
                       "1",       "--limit",  "101",      "--target", "sound"}
        << "fetch-publisher: --target se dio más de una vez" + help;
    QTest::newRow("a repeated switch") << QStringList{"undo", "--dry-run", "--dry-run"}
                                       << "fetch-publisher: --dry-run se dio más de una vez" + help;
    // --config is accepted before and after the command, and both places count together when
    // repetitions are looked for.
    QTest::newRow("--config before and after the command")
        << QStringList{"--config", "/nonexistent/a.conf", "show", "--config", "/nonexistent/b.conf"}
        << "fetch-publisher: --config se dio más de una vez" + help;
    QTest::newRow("history limit not a number") << QStringList{"history", "--limit", "ten"}
                                                << "fetch-publisher: --limit \"ten\" no válido: se espera un "
                                                   "número entero mayor que 0" +
                                                       help;
    QTest::newRow("history limit zero") << QStringList{"history", "--limit", "0"}
                                        << "fetch-publisher: --limit \"0\" no válido: se espera un número "
                                           "entero mayor que 0" +
                                               help;
    QTest::newRow("history since not a date")
        << QStringList{"history", "--since", "yesterday"}
        << "fetch-publisher: --since \"yesterday\" no válido: use una fecha AAAA-MM-DD o una fecha y hora "
           "AAAA-MM-DDTHH:MM:SS, en UTC" +
               help;
    QTest::newRow("show format") << QStringList{"show", "--format", "xml"}
                                 << "fetch-publisher: formato \"xml\" no válido: use table|tsv|json" + help;
    QTest::newRow("history format") << QStringList{"history", "--format", "tsv"}
                                    << "fetch-publisher: formato \"tsv\" no válido: use table|json" + help;
    // A marker in both columns. The manifest can only be written once the work folder exists, so
    // the test puts its path and the full message in place of the marker.
    QTest::newRow("a manifest with a bad entry") << QStringList{"release", "BAD MANIFEST"} << "BAD MANIFEST";
    QTest::newRow("settings file missing")
        << QStringList{"--config", "/nonexistent/fetch-publisher.conf", "show"}
        << "No se puede leer el archivo de configuración /nonexistent/fetch-publisher.conf: no existe. "
           "Corrija la "
           "ruta o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.\n";
    // The environment already names a valid settings file. Failing on the missing one proves that
    // the option is read after the command as well and takes precedence.
    QTest::newRow("--config after the command is the one read")
        << QStringList{"show", "--config", "/nonexistent/fetch-publisher.conf"}
        << "No se puede leer el archivo de configuración /nonexistent/fetch-publisher.conf: no existe. "
           "Corrija la ruta o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.\n";
}

void CliTest::refusedValueNeverReachesTheServer()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    const QString existing = file(QStringLiteral("patch.xfs"));
    // Anchored only at the start, unlike in the other tests, so that FILE/patch.xfs becomes a path
    // below the real file. The expected message gets the same path in the next step.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE")), existing);
    err.replace(QRegularExpression(QStringLiteral("^--file FILE")), QStringLiteral("--file ") + existing);
    if (arguments.contains(QStringLiteral("BAD MANIFEST"))) {
        // Three good entries, the fourth for a target there is none of.
        const QString good = manifest(QStringLiteral("101"));
        QFile manifestFile(good);
        QVERIFY(manifestFile.open(QIODevice::ReadWrite));
        // The quotes in the pattern matter: they limit the change to the target "sound" and leave
        // the file name sound.xfs alone. The file is emptied before the new text is written, so
        // nothing of the old text can remain behind it.
        const QByteArray json = manifestFile.readAll().replace("\"sound\"", "\"music\"");
        QVERIFY(manifestFile.resize(0) && manifestFile.write(json) == json.size());
        manifestFile.close();
        arguments.replaceInStrings(QStringLiteral("BAD MANIFEST"), good);
        // Entries are counted from 1 in the message, and each is also named by its file, so the
        // fourth one is reported as 4 and not 3.
        err = QStringLiteral("Manifiesto %1, entrada 4 (%2), campo \"target\": destino "
                             "\"music\" no válido: use root, avatar, graphics o sound\n")
                  .arg(good, work->filePath(QStringLiteral("sound.xfs")));
    }
    const std::vector<QStringList> before = entries();

    const Run refused = run(arguments);

    QCOMPARE(refused.err, err);
    QCOMPARE(refused.out, QString());
    QCOMPARE(refused.exitCode, 2);
    QCOMPARE(entries(), before);
    QCOMPARE(limit().toInt(), 100);
    QCOMPARE(operatorStatements(), std::vector<QStringList>()); // not even a connection
    // A refused command does not even create its state folder, which shows that the arguments are
    // checked before any preparation for a publish.
    QVERIFY(!QFile::exists(stateFolder()));
}

void CliTest::refusedWriteOnEachEngine_data()
{
    QTest::addColumn<QString>("engine"); // of velkarisfile
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::addColumn<bool>("entryStays");
    QTest::addColumn<QString>("outcome");

    // InnoDB is transactional, so when the update of the limit fails the entry goes too and the
    // result is an ordinary failure. MyISAM ignores transactions: the entry stays, and the tool
    // must report that with exit code 4 instead of claiming that nothing was written.
    QTest::newRow("InnoDB rolls the entry back")
        << "InnoDB" << 1 << "Error al realizar la operación: limit frozen\n"
        << false << "failed";
    QTest::newRow("MyISAM keeps the entry") << "MyISAM" << 4
                                            << "Error al realizar la operación: la entrada quedó escrita en "
                                               "velkarisfile, pero VersionLimit no cambió: "
                                               "limit frozen\n"
                                            << true << "partly written";
}

void CliTest::refusedWriteOnEachEngine()
{
    QFETCH(QString, engine);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(bool, entryStays);
    QFETCH(QString, outcome);
    // Only the engine of velkarisfile is changed. cleanup() turns it back to InnoDB, even if a
    // check below fails.
    server.exec(QStringLiteral("ALTER TABLE velkarisfile ENGINE=") + engine);
    // The new limit is refused after the entry is written; rewriting the same value is not.
    server.exec(QStringLiteral("CREATE TRIGGER velkarisver_frozen BEFORE UPDATE ON velkarisver FOR EACH ROW "
                               "IF NEW.VersionLimit <> OLD.VersionLimit THEN "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'limit frozen'; END IF"));
    const std::vector<QStringList> before = entries();

    // The limit is raised from 100 to 101, so the trigger sees a different value and refuses the
    // update.
    const Run refused =
        run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("root"),
             QStringLiteral("--file"), file(QStringLiteral("frozen.xfs")), QStringLiteral("--version"),
             QStringLiteral("3"), QStringLiteral("--limit"), QStringLiteral("101")});

    QVERIFY2(saysChange(refused.err, used() + err), qPrintable(refused.err));
    QCOMPARE(refused.out, QString());
    QCOMPARE(refused.exitCode, exitCode);
    std::vector<QStringList> expected = before;
    if (entryStays)
        expected.push_back({"701", "R", ".\\", "frozen.xfs", "3", "4096"});
    QCOMPARE(entries(), expected);
    QCOMPARE(limit().toInt(), 100);
    const QList<QJsonObject> journal = journalLines();
    QCOMPARE(journal.size(), 1);
    QCOMPARE(journal[0].value(QStringLiteral("outcome")).toString(), outcome);
    // The journal keeps the same explanation that stderr showed, without the leading words and
    // without the line end. For InnoDB that is just "limit frozen".
    QCOMPARE(journal[0].value(QStringLiteral("message")).toString(),
             err.sliced(QStringLiteral("Error al realizar la operación: ").size()).chopped(1));
}

void CliTest::lostCommitIsSettledByTheNextRun_data()
{
    QTest::addColumn<QStringList>("next"); // FILE: another file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // after the notice

    // A publish stops after settling the earlier one and exits with 5, because the operator may
    // have been about to repeat the very change that turns out to be saved. A listing changes
    // nothing, so show settles and then carries on with its own work.
    QTest::newRow("publish: settled, not sent")
        << QStringList{"publish", "--target", "root", "--file", "FILE", "--version", "8", "--limit", "102"}
        << 5 << ""
        << "Esta publicación no se envió: antes se comprobó la anterior (arriba). Vuelva a ejecutarla si aún "
           "hace falta.\n";
    QTest::newRow("show: settled, then shown")
        << QStringList{"show", "--format", "tsv"} << 0
        << header + "\n701\tR\t.\\\\\told.xfs\t1\t10\n701\tR\t.\\\\\tcut.xfs\t7\t4096\n"
        << "VersionLimit: 101\n";
}

void CliTest::lostCommitIsSettledByTheNextRun()
{
    QFETCH(QStringList, next);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The server receives COMMIT, and its answer never comes back; the next run goes the same way.
    CuttingProxy proxy(server.port(), QByteArray("\x03"
                                                 "COMMIT"));
    QProcessEnvironment viaProxy = environment();
    // Both runs use this environment. The port is part of the key in a pending record's name, so a
    // next run that went directly to the server would not find the record left under the proxy's
    // port.
    viaProxy.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(proxy.port()));
    // Armed once, for the first run. The second run passes through the same proxy and can complete
    // its check.
    proxy.arm();

    const Run lost =
        run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("root"),
             QStringLiteral("--file"), file(QStringLiteral("cut.xfs")), QStringLiteral("--version"),
             QStringLiteral("7"), QStringLiteral("--limit"), QStringLiteral("101")},
            viaProxy);

    // Without this check, a publish that simply succeeded or failed for another reason would lead
    // to confusing errors further down.
    QVERIFY(proxy.cut());
    QVERIFY2(lost.err.startsWith(used(proxy.port()) +
                                 QStringLiteral("Error al realizar la operación: se perdió la conexión al "
                                                "confirmar la publicación (")),
             qPrintable(lost.err));
    QCOMPARE(lost.out, QString());
    // Exit code 3 means that the outcome is not known, neither failure nor success. The two checks
    // that follow show why it may not be reported as a failure.
    QCOMPARE(lost.exitCode, 3);
    QCOMPARE(entries().size(), 2u); // the server did commit it
    QCOMPARE(limit().toInt(), 101);
    const QStringList records = pendingRecords();
    // The record is what lets the next run find out what happened. It is readable by its owner
    // alone, and it must not contain the password.
    QCOMPARE(records.size(), 1);
    const QString pending = stateFolder() + u'/' + records.first();
    QCOMPARE(modeOf(pending), 0600);
    QFile record(pending);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QVERIFY(!record.readAll().contains(server.operatorSettings().password.toUtf8()));

    next.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), file(QStringLiteral("next.xfs")));
    const Run settled = run(next, viaProxy);

    // The time of the first run cannot be known in advance, so only its form is matched. The rest
    // of the expected output is escaped and compared literally.
    const QString notice =
        QStringLiteral("La publicación anterior \\(\"cut\\.xfs\" con VersionLimit 101, del "
                       "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC\\) sí quedó guardada\\.\n");
    QVERIFY2(QRegularExpression(
                 QRegularExpression::anchoredPattern(QRegularExpression::escape(used(proxy.port())) + notice +
                                                     QRegularExpression::escape(err)))
                 .match(settled.err)
                 .hasMatch(),
             qPrintable(settled.err));
    QCOMPARE(settled.out, out);
    QCOMPARE(settled.exitCode, exitCode);
    QVERIFY(pendingRecords().isEmpty());
    QCOMPARE(entries().size(), 2u); // an exit code of 5: nothing was sent
    QCOMPARE(limit().toInt(), 101);

    const QList<QJsonObject> journal = journalLines();
    QCOMPARE(journal.size(), 2);
    // The first line stays in the journal as it was written, with the outcome unknown. Settling
    // adds a second line that points back through "settles", whose value is the first line's time,
    // and repeats the entry, so the history shows both what was seen and what proved true.
    QCOMPARE(journal[0].value(QStringLiteral("outcome")).toString(), QStringLiteral("unknown"));
    QVERIFY(!journal[0].contains(QStringLiteral("settles")));
    QCOMPARE(journal[1].value(QStringLiteral("outcome")).toString(), QStringLiteral("published"));
    QCOMPARE(journal[1].value(QStringLiteral("settles")), journal[0].value(QStringLiteral("time")));
    QCOMPARE(journal[1].value(QStringLiteral("entry")), journal[0].value(QStringLiteral("entry")));
    QCOMPARE(journal[1].value(QStringLiteral("message")).toString(), settled.err.section(u'\n', 1, 1));

    // Settled: the same command now goes through.
    if (exitCode == 5) {
        // This run goes directly to the server and publishes normally: the entries grow from two
        // to three and the limit rises to 102. Nothing from the lost publish holds it back.
        const Run again = run(next);
        QVERIFY2(saysChange(again.err, used()), qPrintable(again.err));
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(entries().size(), 3u);
        QCOMPARE(limit().toInt(), 102);
    }
}

void CliTest::lostOutputFailsTheCommand_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE: an existing file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("published");

    const QStringList publish{"publish",   "--target", "root",    "--file", "FILE",
                              "--version", "1",        "--limit", "101"};
    // A listing, a help text or a dry run that nobody could read has failed, because its output is
    // its whole purpose. That gives code 1, and nothing is published.
    QTest::newRow("show") << QStringList{"show", "--format", "tsv"} << 1 << false;
    QTest::newRow("history") << QStringList{"history", "--format", "json"} << 1 << false;
    QTest::newRow("help") << QStringList{"--help"} << 1 << false;
    QTest::newRow("dry run") << publish + QStringList{"--dry-run"} << 1 << false;
    // The server holds the publish: a failing code would invite a second one.
    QTest::newRow("publish") << publish << 0 << true;
}

void CliTest::lostOutputFailsTheCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, published);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")),
                               file(QStringLiteral("patch.xfs")));

    // /dev/full can be opened like a file, but each write to it fails as if the disk were full.
    const Run full = run(arguments, environment(), QStringLiteral("/dev/full"));

    // The complaint is the last line on stderr. It may be the only one, as for --help, or follow
    // the lines of a command that connected, hence the alternative at the start of the pattern.
    QVERIFY2(QRegularExpression(QStringLiteral("(^|\n)fetch-publisher: no se pudo escribir la salida: .+\n$"))
                 .match(full.err)
                 .hasMatch(),
             qPrintable(full.err));
    QCOMPARE(full.exitCode, exitCode);
    QCOMPARE(entries().size(), published ? 2u : 1u);
}

void CliTest::readerGoneEndsAListingQuietly_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE: an existing file
    QTest::addColumn<QString>("err");           // a regular expression

    const QString used = QRegularExpression::escape(this->used());
    // A reader that stops early, as head does, is no error for a listing, so stderr holds nothing
    // beyond the usual lines. For a publish the lost confirmation is mentioned, but the exit code
    // is still 0.
    QTest::newRow("show, a long list") << QStringList{"show", "--format", "json"} << "^" + used + "$";
    QTest::newRow("show as a table") << QStringList{"show"} << "^" + used + "VersionLimit: 100\n$";
    QTest::newRow("history") << QStringList{"history"} << "^" + noTeamLog() + "$";
    QTest::newRow("help") << QStringList{"--help"} << "^$";
    // What the server holds decides publish's code; the lost lines are said.
    QTest::newRow("publish") << QStringList{"publish",   "--target", "root",    "--file", "FILE",
                                            "--version", "1",        "--limit", "101"}
                             << "^" + used + changeLine() +
                                    "fetch-publisher: no se pudo escribir la salida: .+\n$";
}

void CliTest::readerGoneEndsAListingQuietly()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")),
                               file(QStringLiteral("patch.xfs")));
    // seq_1_to_20000 is a sequence table of MariaDB that supplies the numbers 1 to 20000. That
    // many entries make the listing far larger than a pipe can buffer, so the tool cannot finish
    // by writing into the buffer unnoticed.
    server.exec(
        QStringLiteral("INSERT INTO velkarisfile SELECT 701, 'R', '.\\\\', CONCAT('f', seq, '.xfs'), seq, "
                       "seq FROM seq_1_to_20000"));

    // The reader has gone before the first line is written, as `| head -n 0` leaves it.
    const Run gone = runAfter(QStringLiteral("set -o pipefail; (sleep 0.3; exec \"$0\" \"$@\") | true"),
                              arguments, environment());

    // The pause before the tool starts gives true time to exit and close its end of the pipe. With
    // pipefail the shell returns the tool's status and not that of true, so a tool killed by
    // SIGPIPE would show as 141 and not as 0.
    QVERIFY2(QRegularExpression(err).match(gone.err).hasMatch(), qPrintable(gone.err));
    QCOMPARE(gone.exitCode, 0);
}

void CliTest::earlierPublishesAreSettled_data()
{
    // The first word says whether the lost entry is on the server, and the number after the space
    // is the limit it holds. The check compares both with what the record says: both changed means
    // saved, neither changed means not saved, and a mixture cannot be decided.
    QTest::addColumn<QString>("serverAfter");    // what the server holds when the next run checks
    QTest::addColumn<bool>("lockHeld");          // another session holds the limit's row meanwhile
    QTest::addColumn<int>("exitCode");           // of the publish that follows
    QTest::addColumn<QString>("notice");         // after the publication's description
    QTest::addColumn<QString>("journalOutcome"); // of the settled line; empty: none
    QTest::addColumn<bool>("recordKept");

    // The lost publish added a "Graphics_%1.xfs" entry and moved the limit from 100 to 101.
    QTest::newRow("it went through") << "entry, 101" << false << 5 << ") sí quedó guardada."
                                     << "published" << false;
    // Neither the entry nor the limit arrived, so the journal gets "failed" and the operator may
    // publish again.
    QTest::newRow("it did not") << "nothing, 100" << false << 5
                                << ") no quedó guardada; puede publicarla de nuevo."
                                << "failed" << false;
    // The limit became 101 as the lost publish intended, yet the count of equal entries is still
    // 0. Another publish may have set the limit, so the tool reports the numbers and leaves the
    // decision to the operator. The record is removed all the same, because another check would
    // find no more.
    QTest::newRow("limit moved, no entry added")
        << "nothing, 101" << false << 5
        << ") quedó guardada: hay 0 entradas iguales (antes había 0) y VersionLimit vale 101 (antes 100; la "
           "publicación lo ponía en 101). Compruébelo antes de volver a publicar."
        << "unknown" << false;
    // The check itself fails here, so nothing is learnt: no journal line, exit code 6, and the
    // record stays for a later run.
    QTest::newRow("the check cannot run")
        << "entry, 101" << true << 6 << ") quedó guardada: Lock wait timeout exceeded"
        << "" << true;
}

void CliTest::earlierPublishesAreSettled()
{
    QFETCH(QString, serverAfter);
    QFETCH(bool, lockHeld);
    QFETCH(int, exitCode);
    QFETCH(QString, notice);
    QFETCH(QString, journalOutcome);
    QFETCH(bool, recordKept);
    // The record a lost publish leaves behind; a name with "%1" in it must come out as it is.
    const QString lost = QStringLiteral("Graphics_%1.xfs");
    QVERIFY(QDir().mkpath(stateFolder()));
    // Other accounts get no access, because the tool refuses to keep its records in a state folder
    // that others can modify.
    QVERIFY(QFile::setPermissions(stateFolder(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QJsonObject entry{
        {"ApplicationId", 701}, {"Verb", "M"},         {"LocalFileOrDir", ".\\Graphics.xfs"},
        {"RemoteFile", lost},   {"FileVersion", 1205}, {"FileSize", 4096}};
    // limit_before and identical_before describe the server before the lost publish, and the check
    // measures against them. The outcome written here is not the one that gets reported: the first
    // data row ends as "published" although the record says "failed".
    const QJsonObject record{{"time", "2026-12-01T10:00:00.000Z"},
                             {"front_end", "command line"},
                             {"server", serverName()},
                             {"entry", entry},
                             {"limit_before", 100},
                             {"limit_after", 101},
                             {"outcome", "failed"},
                             {"message", ""},
                             {"database", "vkrs"},
                             {"identical_before", 0}};
    // Named as the tool names a record for the settings in use (host 127.0.0.1, this port, vkrs).
    const QByteArray key =
        QCryptographicHash::hash(QStringLiteral("127.0.0.1\n%1\nvkrs").arg(server.port()).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    // The key consists of the first 16 hex digits of a SHA-256 hash over host, port and database,
    // each on its own line. If one of them differed from the settings in use, the tool would pass
    // over the file. The long number is the record's time without its separators.
    const QString recordPath =
        stateFolder() +
        QStringLiteral("/pending-%1-20261201T100000000-1-1.json").arg(QString::fromLatin1(key));
    QFile recordFile(recordPath);
    QVERIFY(recordFile.open(QIODevice::WriteOnly));
    recordFile.write(QJsonDocument(record).toJson(QJsonDocument::Compact));
    recordFile.close();
    // A single arg() call inserts the name and does not look at the result again, so the %1 inside
    // the name stays as it is.
    if (serverAfter.startsWith(QLatin1String("entry")))
        server.exec(QStringLiteral(
                        "INSERT INTO velkarisfile VALUES (701, 'M', '.\\\\Graphics.xfs', '%1', 1205, 4096)")
                        .arg(lost));
    // section() takes what follows the first space: "nothing, 101" gives 101.
    server.exec(QStringLiteral("UPDATE velkarisver SET VersionLimit = %1").arg(serverAfter.section(u' ', 1)));
    // The administrator's session keeps the limit's row locked until the ROLLBACK after the run.
    // The tool's check has to wait for that lock and gives up with a timeout.
    if (lockHeld) {
        server.exec(QStringLiteral("START TRANSACTION"));
        server.exec(QStringLiteral("SELECT VersionLimit FROM velkarisver FOR UPDATE"));
    }
    const std::vector<QStringList> before = entries();
    QFile settings(settingsFile); // a short lock wait
    QVERIFY(settings.open(QIODevice::Append));
    settings.write("[connection]\n");
    settings.close();

    const Run next =
        run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("sound"),
             QStringLiteral("--file"), file(QStringLiteral("next.xfs")), QStringLiteral("--version"),
             QStringLiteral("2"), QStringLiteral("--limit"), QStringLiteral("102")});
    if (lockHeld)
        server.exec(QStringLiteral("ROLLBACK"));

    // The name is written out with its %1 and the notice is appended by concatenation, since arg()
    // would replace the marker that the test wants to see.
    const QString description =
        QStringLiteral("(\"Graphics_%1.xfs\" con VersionLimit 101, del 2026-12-01 10:00:00 UTC");
    const QString lines = next.err;
    QVERIFY2(lines.contains(description + notice), qPrintable(lines));
    QCOMPARE(next.exitCode, exitCode);
    // With code 5 the earlier change is settled and the operator is asked to run the command
    // again. With code 6 the text says that the next connection will try the check once more.
    QVERIFY2(lines.endsWith(exitCode == 5 ? QStringLiteral("Vuelva a ejecutarla si aún hace falta.\n")
                                          : QStringLiteral("la próxima conexión lo intentará otra vez.\n")),
             qPrintable(lines));
    QCOMPARE(entries(), before); // this one was not sent
    QCOMPARE(QFile::exists(recordPath), recordKept);
    const QList<QJsonObject> journal = journalLines();
    QCOMPARE(journal.size(), journalOutcome.isEmpty() ? 0 : 1);
    if (!journalOutcome.isEmpty()) {
        QCOMPARE(journal[0].value(QStringLiteral("outcome")).toString(), journalOutcome);
        // The journal line refers to the lost publish by the time in the record, the same link
        // that a real interrupted run leaves.
        QCOMPARE(journal[0].value(QStringLiteral("settles")).toString(),
                 QStringLiteral("2026-12-01T10:00:00.000Z"));
    }
}

// What separates a change in flight from an abandoned one is a lock file beside the record. The
// test holds that lock during the first run and releases it before the second, and only the second
// may settle the record.
void CliTest::recordOfAChangeInFlightIsLeftToIt()
{
    // Another process (here this test) holds a record: its publish is still waiting for its COMMIT's answer,
    // so a run meanwhile neither settles nor removes it, and publishes as usual.
    QVERIFY(QDir().mkpath(stateFolder()));
    QVERIFY(QFile::setPermissions(stateFolder(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray key =
        QCryptographicHash::hash(QStringLiteral("127.0.0.1\n%1\nvkrs").arg(server.port()).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    const QString recordPath =
        stateFolder() +
        QStringLiteral("/pending-%1-20261201T100000000-1-1.json").arg(QString::fromLatin1(key));
    QFile record(recordPath);
    QVERIFY(record.open(QIODevice::WriteOnly));
    // The record names old.xfs, which init() put on the server once, and a limit going from 101 to
    // 102. The publish below raises the limit from 100 to 101, so by the second run the server
    // matches the state before this change, and the answer must be that it was not saved.
    record.write(R"({"time":"2026-12-01T10:00:00.000Z","front_end":"window","server":")" +
                 serverName().toUtf8() +
                 R"(","entry":{"ApplicationId":701,)"
                 R"("Verb":"R","LocalFileOrDir":".\\","RemoteFile":"old.xfs","FileVersion":1,"FileSize":10},)"
                 R"("limit_before":101,"limit_after":102,"outcome":"failed","message":"","database":"vkrs",)"
                 R"("counts":[[1,2]]})");
    record.close();
    // Held through a pointer so that the lock can be released in the middle of the test.
    // tryLock(0) does not wait: if the lock cannot be had at once, the test fails here.
    auto held = std::make_unique<QLockFile>(recordPath + QStringLiteral(".lock"));
    QVERIFY(held->tryLock(0));

    const Run meanwhile =
        run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("root"),
             QStringLiteral("--file"), file(QStringLiteral("patch.xfs")), QStringLiteral("--version"),
             QStringLiteral("2"), QStringLiteral("--limit"), QStringLiteral("101")});
    QVERIFY2(saysChange(meanwhile.err, used()), qPrintable(meanwhile.err));
    QCOMPARE(meanwhile.exitCode, 0);
    QVERIFY(QFile::exists(recordPath));
    // The single line belongs to the publish that just ran. A second one would mean that the
    // foreign record had been settled.
    QCOMPARE(journalLines().size(), 1);

    held.reset(); // its publish ended without removing it: the next run settles it
    const Run next = run({QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("json")});
    QVERIFY2(next.err.startsWith(used() +
                                 QStringLiteral("La publicación anterior (\"old.xfs\" con VersionLimit 102")),
             qPrintable(next.err));
    QVERIFY2(next.err.contains(QStringLiteral(") no quedó guardada")), qPrintable(next.err));
    QVERIFY(!QFile::exists(recordPath));
}

void CliTest::serverTextCannotDriveTheTerminal()
{
    // A server that greets with an error whose text would retitle the terminal and clear it.
    QTcpServer hostile;
    QVERIFY(hostile.listen(QHostAddress::LocalHost));
    // ESC ]0; up to BEL sets a terminal's title, ESC [2J clears the screen, and 0x9b is the
    // one-byte form of ESC [. The literal is split after \x9b because a hex escape takes all hex
    // digits that follow, so 31 would be read as part of it.
    const QByteArray text = "Access denied \x1b]0;owned\x07\x1b[2J\x9b"
                            "31m for you";
    // The error number is sent low byte first: 0x15 and 0x04 make 0x0415, which is 1045. The
    // length 9 covers the marker byte, the two number bytes, the # and the five digits of the
    // state.
    const QByteArray payload = QByteArray("\xff\x15\x04#28000", 9) + text; // error 1045, SQL state 28000
    QByteArray packet(4, '\0');                                            // 3-byte length, sequence 0
    // The payload's length is also low byte first. Two bytes are enough for a text this short, and
    // the third stays 0 from the initial fill.
    packet[0] = static_cast<char>(payload.size() & 0xff);
    packet[1] = static_cast<char>(payload.size() >> 8);
    packet += payload;
    // The connection is answered from the test's own event loop, so that loop has to keep running
    // while the tool waits for a greeting.
    connect(&hostile, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* client = hostile.nextPendingConnection();
        client->write(packet);
        client->flush();
    });
    QProcessEnvironment environment = this->environment();
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(hostile.serverPort()));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), {QStringLiteral("show")});
    // QTRY_VERIFY processes events while it waits. A blocking waitForFinished() would keep the
    // newConnection handler from running, and the tool would see a silent server instead of this
    // error.
    QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 20000);

    const QByteArray err = process.readAllStandardError();
    QCOMPARE(process.exitCode(), 1);
    // ESC and BEL appear as their picture characters, and the rest of each sequence remains as
    // ordinary text, so the operator still reads the whole message while the terminal sees no
    // command.
    QVERIFY2(err.contains(QStringLiteral("Access denied ␛]0;owned␇␛[2J").toUtf8()), err.constData());
    // The message and the hint below it: nothing but the lines' ends.
    const QStringList lines = QString::fromUtf8(err).chopped(1).split(u'\n');
    QCOMPARE(lines.size(), 2);
    // The category Other_Control includes the range from 0x80 to 0x9f, so the single byte 0x9b is
    // covered as well as ESC. Line ends were removed by the split.
    for (const QString& line : lines) {
        for (const QChar c : line)
            QVERIFY2(c.category() != QChar::Other_Control, err.toHex().constData());
    }
}

void CliTest::jsonIsValidUtf8WhateverTheColumnHolds()
{
    // A binary column hands over bytes that are not UTF-8, and control characters C0 and C1.
    server.exec(QStringLiteral("ALTER TABLE velkarisfile MODIFY RemoteFile VARBINARY(255) NOT NULL"));
    // The rows are deleted before the column changes back, because bytes that are not valid text
    // could make the conversion fail. The guard runs even when a check returns early, so later
    // tests find the usual column type.
    const auto restore = qScopeGuard([&] {
        server.exec(QStringLiteral("DELETE FROM velkarisfile"));
        server.exec(QStringLiteral("ALTER TABLE velkarisfile MODIFY RemoteFile VARCHAR(255) NOT NULL"));
    });
    // The bytes in order: 41 is A, FF is not valid in UTF-8, 42 is B, 1B is ESC, C2 9B encodes the
    // control character U+009B, and 43 2E 78 is C.x.
    server.exec(
        QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', X'41FF421BC29B432E78', 1, 2)"));

    // The process is started here and not through run() because the raw bytes of the output
    // matter, while a Run holds text that is already decoded.
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE),
                  {QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("json")});
    QVERIFY(process.waitForFinished(30000));

    QCOMPARE(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Assigning to a QString is what performs the decoding, so hasError() has a meaning only after
    // this line.
    const QString decoded = utf8(out);
    QVERIFY2(!utf8.hasError(), out.toHex().constData());
    // Neither control character may stand in the output as itself, because a terminal would act on
    // it even inside a JSON string.
    QVERIFY2(!out.contains('\x1b') && !out.contains("\xc2\x9b"), out.toHex().constData());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + decoded));
    const QJsonArray rows = document.object().value(QStringLiteral("entries")).toArray();
    QCOMPARE(rows.size(), 2);
    // After parsing, the escaped control characters are back as the server holds them, and the one
    // invalid byte has become U+FFFD. It is row 1 because old.xfs comes first.
    QCOMPARE(rows[1].toObject().value(QStringLiteral("RemoteFile")).toString(),
             QStringLiteral("A\uFFFDB\x1b\u009bC.x"));
}

void CliTest::userFileBehindAFolderItCannotEnter()
{
    // An operator's own settings must never be passed over for the defaults because a folder on the way is
    // closed to them: seen as another account, with the executable where the system file is not.
    if (geteuid() != 0)
        QSKIP("needs the administrator to run the tool as another account");
    const passwd* nobody = getpwnam("nobody");
    QVERIFY(nobody);
    const QTemporaryDir open(QStringLiteral("/tmp/fetch-publisher-open-XXXXXX"));
    // QTemporaryDir gives access to its owner alone. Qt's permission flags use one hex digit each
    // for owner, user, group and other, so 0x7755 is mode 0755 and lets the other account reach
    // the copied executable.
    QVERIFY(QFile::setPermissions(open.path(), QFileDevice::Permissions(0x7755)));
    const QString executable = open.filePath(QStringLiteral("fetch-publisher"));
    QVERIFY(QFile::copy(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), executable));
    const QString closed = open.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(closed + QStringLiteral("/.config/fetch-publisher")));
    // The settings folder inside exists, but the home above it now admits only the administrator.
    // To the other account this must not look like an account that has no settings.
    QVERIFY(QFile::setPermissions(closed,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcessEnvironment environment = this->environment();
    // With the explicit file and XDG_CONFIG_HOME gone, the tool falls back to .config below HOME,
    // which is the path under test.
    environment.remove(QStringLiteral("FETCH_PUBLISHER_CONFIG"));
    environment.insert(QStringLiteral("HOME"), closed);
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));

    QProcess process;
    process.setProcessEnvironment(environment);
    // setpriv changes the user and group and then runs the tool. Clearing the supplementary groups
    // matters, since those of the administrator would otherwise be inherited and might open
    // folders.
    process.start(QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                   QStringLiteral("--regid=%1").arg(nobody->pw_gid), QStringLiteral("--clear-groups"),
                   executable, QStringLiteral("show")});
    QVERIFY(process.waitForFinished(30000));

    // The message names the folder that blocks the way, here the home, and not just the file, and
    // the exit code is 2, as for other settings that cannot be read.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral(
                 "No se puede leer el archivo de configuración %1/.config/fetch-publisher/"
                 "fetch-publisher.conf: su cuenta no puede entrar en la carpeta %1. Pida al "
                 "administrador que añada su cuenta al grupo fetch-publisher, o indique otro archivo con "
                 "FETCH_PUBLISHER_CONFIG o --config.\n")
                 .arg(closed));
    QCOMPARE(process.exitCode(), 2);
}

void CliTest::patchBehindAFolderItCannotEnter()
{
    // Told apart from a missing file: the operator has to ask for access, not look for the file.
    if (geteuid() != 0)
        QSKIP("needs the administrator to run the tool as another account");
    const passwd* nobody = getpwnam("nobody");
    QVERIFY(nobody);
    const QTemporaryDir open(QStringLiteral("/tmp/fetch-publisher-open-XXXXXX"));
    QVERIFY(QFile::setPermissions(open.path(), QFileDevice::Permissions(0x7755)));
    const QString executable = open.filePath(QStringLiteral("fetch-publisher"));
    QVERIFY(QFile::copy(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), executable));
    const QString settings = open.filePath(QStringLiteral("settings.conf"));
    // The settings in the work folder can be read only by the account that runs the tests, so the
    // other account gets a copy of its own that it can open.
    QVERIFY(QFile::copy(settingsFile, settings));
    QCOMPARE(::chown(QFile::encodeName(settings).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    const QString closed = open.filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkpath(closed));
    const QString patch = closed + QStringLiteral("/patch.xfs");
    QFile patchFile(patch);
    QVERIFY(patchFile.open(QIODevice::WriteOnly) && patchFile.write("xfs") == 3);
    patchFile.close();
    QVERIFY(QFile::setPermissions(closed,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcessEnvironment environment = this->environment();
    // Settings, home and state all lead to the open folder, so the patch's closed folder is the
    // only obstacle the tool meets.
    environment.insert(QStringLiteral("FETCH_PUBLISHER_CONFIG"), settings);
    environment.insert(QStringLiteral("HOME"), open.path());
    environment.insert(QStringLiteral("XDG_STATE_HOME"), open.filePath(QStringLiteral("state")));
    const std::vector<QStringList> before = entries();

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                   QStringLiteral("--regid=%1").arg(nobody->pw_gid), QStringLiteral("--clear-groups"),
                   executable, QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("root"),
                   QStringLiteral("--file"), patch, QStringLiteral("--version"), QStringLiteral("1"),
                   QStringLiteral("--limit"), QStringLiteral("101")});
    QVERIFY(process.waitForFinished(30000));

    // Exit code 2 and an empty log show that the file is examined before any connection is made,
    // as with the other refused values.
    QCOMPARE(
        QString::fromUtf8(process.readAllStandardError()),
        QStringLiteral("--file %1: su cuenta no tiene permiso para llegar a él (alguna carpeta de la ruta "
                       "no la deja pasar)\n")
            .arg(patch));
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(entries(), before);
    QCOMPARE(operatorStatements(), std::vector<QStringList>());
}

void CliTest::journalKeepsWholeLines_data()
{
    QTest::addColumn<QString>("damage"); // what an earlier failed write left, or the limit this run meets
    QTest::newRow("a torn last line") << "torn";
    QTest::newRow("the file size limit") << "size limit";
}

void CliTest::journalKeepsWholeLines()
{
    QFETCH(QString, damage);
    const QString journalPath = stateFolder() + QStringLiteral("/publish-log.jsonl");
    QVERIFY(QDir().mkpath(stateFolder()));
    QVERIFY(QFile::setPermissions(stateFolder(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // A whole line the history shows, then (torn) the start of a record whose write failed.
    const QByteArray earlier = QByteArrayLiteral(
        "{\"time\":\"2026-12-01T10:00:00.000Z\",\"user\":\"op\",\"machine\":\"m\",\"front_end\":\"window\","
        "\"server\":\"s\",\"entry\":{\"ApplicationId\":701,\"Verb\":\"R\",\"LocalFileOrDir\":\".\\\\\","
        "\"RemoteFile\":\"old.xfs\",\"FileVersion\":1,\"FileSize\":10},\"limit_before\":99,\"limit_after\":"
        "100,"
        "\"outcome\":\"published\",\"message\":\"\"}\n");
    // Torn: one whole record and then the start of another without a line end. Size limit: three
    // records, spaces up to 1000 bytes and a line end, 1001 bytes in all.
    QByteArray contents = earlier;
    if (damage == QLatin1String("torn"))
        contents += "{\"time\":\"2026-12-02T1";
    else
        contents =
            contents.repeated(3) + QByteArray(1000 - 3 * earlier.size(), ' ') + '\n'; // just under 1 KiB
    QFile journal(journalPath);
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write(contents);
    journal.close();

    const QStringList publish{
        QStringLiteral("publish"), QStringLiteral("--target"),        QStringLiteral("root"),
        QStringLiteral("--file"),  file(QStringLiteral("patch.xfs")), QStringLiteral("--version"),
        QStringLiteral("1"),       QStringLiteral("--limit"),         QStringLiteral("101")};
    // In bash ulimit -f 1 limits files to 1024 bytes, so the 1001-byte journal has room for 23
    // more. A new record is longer than that, and its write must fail partway.
    const Run published =
        damage == QLatin1String("torn")
            ? run(publish)
            : runAfter(QStringLiteral("ulimit -f 1; exec \"$0\" \"$@\""), publish, environment());

    QCOMPARE(published.exitCode, 0); // the journal is beside the point: the publish went through
    QCOMPARE(published.out, inserted);
    QFile after(journalPath);
    QVERIFY(after.open(QIODevice::ReadOnly));
    const QByteArray written = after.readAll();
    QVERIFY(written.endsWith('\n')); // never a part of a line for the next record to be glued onto
    if (damage == QLatin1String("torn")) {
        QVERIFY2(
            saysChange(published.err,
                       used() + QStringLiteral("La última línea del historial de publicaciones (%1) estaba "
                                               "cortada por una escritura anterior que falló; se dejó como "
                                               "estaba y este registro se escribió en una línea nueva.\n")
                                    .arg(journalPath)),
            qPrintable(published.err));
        // The whole record, the torn one and the new one. The torn start now ends its own line, so
        // the new record begins on a fresh one and can be read.
        QCOMPARE(written.count('\n'), 3);
        QCOMPARE(journalLines().size(), 3);
        const Run history = run({QStringLiteral("history"), QStringLiteral("--local")});
        QCOMPARE(history.exitCode, 0);
        QCOMPARE(history.err,
                 QStringLiteral("El historial de publicaciones %1 tiene 1 líneas que no son registros y no "
                                "se muestran (líneas 2).\n")
                     .arg(journalPath));
        QCOMPARE(history.out.count(u'\n'), 3); // the titles and two records
    } else {
        QVERIFY2(
            published.err.startsWith(
                used() +
                QStringLiteral("No se pudo escribir el historial de publicaciones (%1): ").arg(journalPath)),
            qPrintable(published.err));
        // The bytes that still fitted under the limit were removed again, so the file is identical
        // to what it was before the run.
        QCOMPARE(written, contents); // taken back whole
    }
}

void CliTest::historyChoosesRecords_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("shown"); // RemoteFile of each record shown, in order

    QTest::newRow("all") << QStringList() << QStringList{"a", "b", "c", "d"};
    QTest::newRow("the last two") << QStringList{"--limit", "2"} << QStringList{"c", "d"};
    QTest::newRow("more than there are") << QStringList{"--limit", "10"} << QStringList{"a", "b", "c", "d"};
    // A day without a time means from its start, so b at 09:00 on that day is included.
    QTest::newRow("since a day") << QStringList{"--since", "2026-12-02"} << QStringList{"b", "c", "d"};
    QTest::newRow("since a moment, UTC")
        << QStringList{"--since", "2026-12-02T10:00:00"} << QStringList{"c", "d"};
    // 10:00 at an offset of two hours is 08:00 UTC, so b at 09:00 UTC is shown. The row above
    // gives the same clock time without an offset, which is read as UTC, and b falls out.
    QTest::newRow("since a moment with its offset")
        << QStringList{"--since=2026-12-02T10:00:00+02:00"} << QStringList{"b", "c", "d"};
    QTest::newRow("one server") << QStringList{"--server", "alpha"} << QStringList{"a", "c"};
    QTest::newRow("a server in other case") << QStringList{"--server", "BETA"} << QStringList{"b", "d"};
    // The server filter matches a part of the name, so a port alone is enough. Only d was sent to
    // 3307.
    QTest::newRow("a port") << QStringList{"--server", ":3307"} << QStringList{"d"};
    // The filters apply before the limit: beta since that day leaves b and d, and a limit of 1
    // keeps the latest. Cutting to the last record first would give the same here, so the row
    // mainly shows that the options can be combined.
    QTest::newRow("all three") << QStringList{"--server", "beta", "--since", "2026-12-02", "--limit", "1"}
                               << QStringList{"d"};
    QTest::newRow("none of them") << QStringList{"--server", "nowhere"} << QStringList();
    QTest::newRow("an operator") << QStringList{"--operator", "OP"} << QStringList{"a", "b", "c", "d"};
    QTest::newRow("another operator") << QStringList{"--operator", "someone"} << QStringList();
    QTest::newRow("a file") << QStringList{"--file", "c"} << QStringList{"c"};
}

void CliTest::historyChoosesRecords()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, shown);
    QVERIFY(QDir().mkpath(stateFolder()));
    QVERIFY(QFile::setPermissions(stateFolder(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // Makes one journal line, ending in its line break, that differs from the others only in time,
    // server and file name. These are the fields the filters look at, together with the fixed user
    // "op".
    const auto record = [](const char* time, const char* host, const char* remoteFile) {
        return QStringLiteral(
                   "{\"time\":\"%1\",\"user\":\"op\",\"machine\":\"m\",\"front_end\":\"window\","
                   "\"server\":\"%2\",\"entry\":{\"ApplicationId\":701,\"Verb\":\"R\",\"LocalFileOrDir\":"
                   "\"\",\"RemoteFile\":\"%3\",\"FileVersion\":1,\"FileSize\":10},\"limit_before\":99,"
                   "\"limit_after\":100,\"outcome\":\"published\",\"message\":\"\"}\n")
            .arg(QLatin1String(time), QLatin1String(host), QLatin1String(remoteFile))
            .toUtf8();
    };
    QFile journal(stateFolder() + QStringLiteral("/publish-log.jsonl"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    // The records are in order of time, as a journal that is only appended to has them. The
    // capital in the last server name shows that case is ignored in the stored text as well as in
    // the option.
    journal.write(record("2026-12-01T10:00:00.000Z", "alpha.example:3306/vkrs", "a") +
                  record("2026-12-02T09:00:00.000Z", "beta.example:3306/vkrs", "b") +
                  record("2026-12-02T12:30:00.000Z", "alpha.example:3306/vkrs", "c") +
                  record("2026-12-03T08:00:00.000Z", "Beta.example:3307/vkrs", "d"));
    journal.close();

    // This machine's journal, which the records above make: the server has no team log to read anyway.
    const Run history = run(QStringList{QStringLiteral("history"), QStringLiteral("--local"),
                                        QStringLiteral("--format"), QStringLiteral("json")} +
                            options);

    QCOMPARE(history.err, QString());
    QCOMPARE(history.exitCode, 0);
    QStringList remoteFiles;
    // The output is a JSON array, and an empty selection still has to be a successful run, which
    // the checks above require for the rows that match nothing.
    for (const QJsonValue& line : QJsonDocument::fromJson(history.out.toUtf8()).array())
        remoteFiles
            << line.toObject().value(QStringLiteral("entry")).toObject().value("RemoteFile").toString();
    QCOMPARE(remoteFiles, shown);
}

void CliTest::noDisplayNamesTheCommands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    // Naming a settings file does not count as giving a command, so the tool still tries to open
    // the window. SETTINGS is replaced with the real path in the test.
    QTest::newRow("a settings file only") << QStringList{"--config", "SETTINGS"};
}

void CliTest::noDisplayNamesTheCommands()
{
    QFETCH(QStringList, arguments);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^SETTINGS$")), settingsFile);

    // The test environment offers no display, so starting without a command must end with a
    // message that lists the commands instead of a crash in the windowing library.
    const Run refused = run(arguments);

    QCOMPARE(refused.err,
             QStringLiteral(
                 "fetch-publisher: no hay pantalla (ni DISPLAY ni WAYLAND_DISPLAY), así que la ventana "
                 "no puede abrirse. Sin pantalla funcionan: fetch-publisher show, publish, release, undo, "
                 "verify, history, check, password y log-table (fetch-publisher --help).\n"));
    QCOMPARE(refused.out, QString());
    QCOMPARE(refused.exitCode, 2);
    QCOMPARE(operatorStatements(), std::vector<QStringList>());
}

void CliTest::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("help");
    QTest::newRow("--help") << QStringList{"--help"} << true;
    QTest::newRow("-h") << QStringList{"-h"} << true;
    // Help wins over an incomplete command and, in the next row, over a settings file that does
    // not exist: somebody asking for help should get it whatever else is wrong.
    QTest::newRow("after a command") << QStringList{"publish", "--target", "root", "--help"} << true;
    QTest::newRow("with a settings file") << QStringList{"--config", "/nonexistent", "--help"} << true;
    QTest::newRow("--version") << QStringList{"--version"} << false;
    QTest::newRow("-v") << QStringList{"-v"} << false;
}

void CliTest::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, help);

    const Run shown = run(arguments);

    QCOMPARE(shown.err, QString());
    QCOMPARE(shown.exitCode, 0);
    QCOMPARE(operatorStatements(), std::vector<QStringList>());
    if (!help) {
        QCOMPARE(shown.out, QStringLiteral("fetch-publisher 1.0.0\n"));
        return;
    }
    QVERIFY(shown.out.startsWith(
        QStringLiteral("Uso: fetch-publisher [--config ARCHIVO] [COMANDO [OPCIONES]]\n")));
    // These lines must appear whole, so a change to an option in the help has to be repeated here.
    const QStringList lines = shown.out.split(u'\n');
    for (const QString& expected :
         {QStringLiteral("  show [--format table|tsv|json]"),
          QStringLiteral(
              "  publish --target root|avatar|graphics|sound --file RUTA --version TEXTO --limit TEXTO"),
          QStringLiteral(
              "          [--dry-run] [--allow-duplicate] [--allow-lower-limit] [--skip-download-check]"),
          QStringLiteral("  release MANIFIESTO [--dry-run] [--allow-duplicate] [--allow-lower-limit] "
                         "[--skip-download-check]"),
          QStringLiteral("  undo [--dry-run] [--change ID]"),
          QStringLiteral("  verify [--format table|json]"),
          QStringLiteral("  history [--format table|json] [--limit N] [--since FECHA] [--server TEXTO] "
                         "[--operator TEXTO]"),
          QStringLiteral("  log-table --sql"), QStringLiteral("  0  hecho"),
          QStringLiteral("  1  falló y no se escribió nada"),
          QStringLiteral("  2  uso o valor incorrecto, o un riesgo no permitido; no se escribió nada")})
        QVERIFY2(lines.contains(expected), qPrintable(expected));
    // These descriptions go on beyond the part given, so only their beginnings are compared. The
    // line break placed before each one makes sure that it starts a line.
    for (const QString& start :
         {QStringLiteral("  3  no se sabe si el cambio quedó guardado"),
          QStringLiteral("  4  quedó escrita solo una parte, que el mensaje nombra"),
          QStringLiteral("  5  antes se comprobó un cambio anterior cuyo resultado se había perdido"),
          QStringLiteral("  6  no se pudo comprobar un cambio anterior cuyo resultado se había perdido")})
        QVERIFY2(shown.out.contains(u'\n' + start), qPrintable(start));
    // Each way of asking for help prints exactly what a plain --help prints.
    QCOMPARE(shown.out, run({QStringLiteral("--help")}).out);
}

// The manual page is made from --help at build time: every line of it is in the page as rendered.
void CliTest::manualPageCarriesTheHelp()
{
    const Run help = run({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QProcess groff;
    // LL=300n makes the page so wide that help lines are not wrapped, HY=0 turns hyphenation off,
    // and the -P options have the terminal driver print plain text without colour codes or
    // overstriking. Without these, the search below would miss text that is there.
    groff.start(QStringLiteral("groff"),
                {QStringLiteral("-k"), QStringLiteral("-man"), QStringLiteral("-Tutf8"),
                 QStringLiteral("-rLL=300n"), QStringLiteral("-rHY=0"), QStringLiteral("-P-cbou"),
                 QStringLiteral(FETCH_PUBLISHER_MANUAL)});
    QVERIFY(groff.waitForFinished(30000));
    // A complaint from groff about the page's markup fails the test, even if the text came out.
    QCOMPARE(groff.readAllStandardError(), QByteArray());
    QCOMPARE(groff.exitCode(), 0);
    QString page = QString::fromUtf8(groff.readAllStandardOutput());
    // groff may print a typographic minus, hyphen and apostrophe. They are turned back into the
    // ASCII characters that the help uses.
    page.replace(QChar(0x2212), u'-').replace(QChar(0x2010), u'-').replace(QChar(0x2019), u'\'');
    // The spaces are reduced on both sides, here and for each help line, so indentation and line
    // breaks do not affect the comparison.
    page = page.simplified();
    QVERIFY(page.contains(QStringLiteral("fetch-publisher 1.0.0")));
    int checked = 0;
    for (QString line : help.out.split(u'\n')) {
        line = line.simplified();
        if (line.isEmpty() || line.endsWith(u':'))
            continue; // a heading
        // The synopsis on the page does not have to repeat the word in front of the usage line, so
        // those five characters are dropped.
        if (line.startsWith(QLatin1String("Uso: ")))
            line = line.sliced(5);
        QVERIFY2(page.contains(line), qPrintable(line));
        ++checked;
    }
    // Guards against a loop that skipped everything, which would pass without having compared a
    // line.
    QVERIFY(checked > 20);
}

// The files the manual page names, for an installed tool and an account whose XDG variables are unset,
// are where the tool reads and writes them.
void CliTest::manualPageNamesTheFilesInUse()
{
    QFile manual(QStringLiteral(FETCH_PUBLISHER_MANUAL));
    QVERIFY(manual.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString page = QString::fromUtf8(manual.readAll());
    // The source of the page is read, not its rendered form, because the markup tells which lines
    // are file names: those in the ARCHIVOS section that start with .I and a space. Their escaped
    // hyphens are turned back into plain ones.
    const qsizetype start = page.indexOf(QLatin1String("\n.SH ARCHIVOS\n"));
    QVERIFY(start >= 0);
    const qsizetype end = page.indexOf(QLatin1String("\n.SH "), start + 1);
    QStringList named;
    for (const QString& line : page.mid(start, end - start).split(u'\n'))
        if (line.startsWith(QLatin1String(".I ")))
            named << line.sliced(3).replace(QLatin1String("\\-"), QLatin1String("-"));

    const QString home = QStringLiteral("/home/ana");
    // Only HOME is set, so the functions below have to use their defaults, which are the paths the
    // page describes.
    QProcessEnvironment account;
    account.insert(QStringLiteral("HOME"), home);
    // The leading :: calls the program's own function and not the test method of the same name,
    // which would return the temporary folder.
    const QString state = ::stateFolder(account);
    QTemporaryDir stateCopy; // a record is written for real, to learn its name
    QVERIFY(stateCopy.isValid());
    PendingPublish change;
    change.time = QDateTime::currentDateTimeUtc();
    change.entries.push_back(
        {FetchEntry{701, QStringLiteral("R"), QStringLiteral(".\\"), QStringLiteral("a.xfs"), 1, 1}, 0, 1});
    QString problem;
    // The returned object gives access to the path of the record just written. A real save is used
    // so that a change in how records are named shows up here as a mismatch with the page.
    const auto held = PendingPublishes(stateCopy.path()).save(change, problem);
    QVERIFY2(held, qPrintable(problem));

    // The order must be that of the page, since the two lists are compared by position. For the
    // record only the file name is taken from the temporary folder and joined to the account's
    // state folder.
    const QStringList inUse{QStringLiteral("/etc/fetch-publisher/fetch-publisher.conf"),
                            SettingsFile::userFile(account), Journal::inStateFolder(state).path(),
                            QDir(state).filePath(QFileInfo(held->path()).fileName())};
    // The system file depends on where the executable is installed, so it is checked against the
    // candidates for /usr/bin.
    QVERIFY(SettingsFile::systemCandidates(QStringLiteral("/usr/bin")).contains(inUse[0]));
    QCOMPARE(named.size(), inUse.size());
    for (qsizetype index = 0; index < named.size(); ++index) {
        // A ~ on the page stands for the home folder. Names are matched as wildcards over the
        // whole path, so the page can describe a record's changing name with a pattern.
        const QString path = named[index].replace(u'~', home);
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(path));
        QVERIFY2(pattern.match(inUse[index]).hasMatch(),
                 qPrintable(path + QStringLiteral(" / ") + inUse[index]));
    }
}

void CliTest::journalRecordsEachFrontEnd()
{
    // One second of margin on each side keeps the comparison of times from failing on rounding.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-1);
    const Run published =
        run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("graphics"),
             QStringLiteral("--file"), file(QStringLiteral("patch.xfs")), QStringLiteral("--version"),
             QStringLiteral("0x10"), QStringLiteral("--limit"), QStringLiteral("101")});
    QCOMPARE(published.exitCode, 0);
    {
        // The window runs inside the test process but uses the same server and state folder, so
        // its record must land in the same journal. The block destroys it before the next command
        // starts.
        RecordingMessenger messenger;
        ScriptedFileChooser chooser;
        TestWindow window(server.operatorSettings(), messenger, chooser, stateFolder());
        window.avatarTarget()->setChecked(true);
        window.tick();
        window.remoteFileEdit()->setText(QStringLiteral("window.xfs"));
        window.fileVersionEdit()->setText(QStringLiteral("5"));
        window.fileSizeEdit()->setText(QStringLiteral("$20"));
        window.versionLimitEdit()->setText(QStringLiteral("102"));
        window.publishButton()->click();
        QCOMPARE(messenger.take().join(u'\n') + u'\n', inserted);
    }
    // With the limit's row gone, the third publish has to fail, and the journal must record
    // failures too.
    server.exec(QStringLiteral("DELETE FROM velkarisver"));
    const Run failed =
        run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("sound"),
             QStringLiteral("--file"), file(QStringLiteral("late.xfs"), 7), QStringLiteral("--version"),
             QStringLiteral("6"), QStringLiteral("--limit"), QStringLiteral("103")});
    QCOMPARE(failed.exitCode, 1);
    const QDateTime end = QDateTime::currentDateTimeUtc().addSecs(1);

    const QString journalPath = stateFolder() + QStringLiteral("/publish-log.jsonl");
    QCOMPARE(modeOf(stateFolder()), 0700);
    QCOMPARE(modeOf(journalPath), 0600);
    QFile journalFile(journalPath);
    QVERIFY(journalFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = journalFile.readAll();
    const QString password = server.operatorSettings().password;
    QVERIFY(!password.isEmpty());
    QVERIFY(!bytes.contains(password.toUtf8()));
    QVERIFY(QDir(stateFolder()).entryList({QStringLiteral("pending-publish*")}).isEmpty());

    // What one journal line should say. limitBefore is a JSON value and not an int because it is
    // null when the server had no limit row.
    struct Expected {
        const char* frontEnd;
        QJsonObject entry;
        QJsonValue limitBefore;
        int limitAfter;
        const char* outcome;
        const char* message;
    };
    const auto entry = [](const char* verb, const char* local, const char* remote, int version, int size) {
        return QJsonObject{{"ApplicationId", 701}, {"Verb", verb},           {"LocalFileOrDir", local},
                           {"RemoteFile", remote}, {"FileVersion", version}, {"FileSize", size}};
    };
    // The limits form a chain: the command line moves 100 to 101 and the window 101 to 102. The
    // third asked for 103 but found no row. The window's size $20 is stored as 32, and the last
    // file has 7 bytes.
    const std::array<Expected, 3> expected{{
        {"command line", entry("M", ".\\Graphics.xfs", "patch.xfs", 16, 4096), 100, 101, "published", ""},
        {"window", entry("R", ".\\Avatar.xfs", "window.xfs", 5, 32), 101, 102, "published", ""},
        {"command line", entry("R", ".\\sound.xfs", "late.xfs", 6, 7), QJsonValue::Null, 103, "failed",
         "la aplicación 701 no tiene fila en velkarisver; no se publicó nada."},
    }};
    const QList<QJsonObject> lines = journalLines();
    QCOMPARE(lines.size(), 3);
    const QRegularExpression isoUtc(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d{3})?Z$"));
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const QJsonObject& line = lines[static_cast<qsizetype>(index)];
        const Expected& want = expected[index];
        const QStringList keys = line.keys();
        // The set is compared as a whole, so a field added to the journal has to be added here as
        // well.
        QSet<QString> wanted{"time",         "user",        "machine", "front_end", "server",   "entry",
                             "limit_before", "limit_after", "outcome", "message",   "change_id"};
        // What an undo will require: the list as the change left it, known only for a change that went
        // through.
        if (QByteArray(want.outcome) == "published")
            wanted << QStringLiteral("list_after");
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()), wanted);
        const QString time = line.value(QStringLiteral("time")).toString();
        QVERIFY2(isoUtc.match(time).hasMatch(), qPrintable(time));
        const QDateTime when = QDateTime::fromString(time, Qt::ISODateWithMs);
        QVERIFY(when >= start && when <= end);
        QCOMPARE(line.value(QStringLiteral("user")).toString(), loginName());
        QCOMPARE(line.value(QStringLiteral("machine")).toString(), QSysInfo::machineHostName());
        QCOMPARE(line.value(QStringLiteral("front_end")).toString(), QString::fromUtf8(want.frontEnd));
        QCOMPARE(line.value(QStringLiteral("server")).toString(), serverName());
        QCOMPARE(line.value(QStringLiteral("entry")).toObject(), want.entry);
        QCOMPARE(line.value(QStringLiteral("limit_before")), want.limitBefore);
        QCOMPARE(line.value(QStringLiteral("limit_after")), QJsonValue(want.limitAfter));
        QCOMPARE(line.value(QStringLiteral("outcome")).toString(), QString::fromUtf8(want.outcome));
        QCOMPARE(line.value(QStringLiteral("message")).toString(), QString::fromUtf8(want.message));
    }

    // This machine's journal: the server here has no team log.
    const Run asJson = run({QStringLiteral("history"), QStringLiteral("--local"), QStringLiteral("--format"),
                            QStringLiteral("json")});
    QCOMPARE(asJson.exitCode, 0);
    QCOMPARE(asJson.err, QString());
    const QJsonArray history = QJsonDocument::fromJson(asJson.out.toUtf8()).array();
    QCOMPARE(history.size(), 3);
    // The JSON history must return each record with all its fields unchanged, not just those that
    // the table shows.
    for (qsizetype index = 0; index < history.size(); ++index)
        QCOMPARE(history[index].toObject(), lines[index]);

    const Run asTable = run({QStringLiteral("history"), QStringLiteral("--local")});
    QCOMPARE(asTable.exitCode, 0);
    QCOMPARE(asTable.err, QString());
    const QStringList rows = asTable.out.chopped(1).split(u'\n');
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].simplified(),
             QStringLiteral(
                 "time front_end user account server action outcome RemoteFile VersionLimit change message"));
    const QString who = loginName() + u'@' + QSysInfo::machineHostName();
    // Each list holds what the table must contain for one record, in the order of the records. A
    // missing earlier limit is shown as a dash, hence "- -> 103".
    const std::array<QStringList, 3> cells{{
        {"command line", who, serverName(), "published", "patch.xfs", "100 -> 101"},
        {"window", who, serverName(), "published", "window.xfs", "101 -> 102"},
        {"command line", who, serverName(), "failed", "late.xfs", "- -> 103",
         "la aplicación 701 no tiene fila en velkarisver; no se publicó nada."},
    }};
    for (std::size_t row = 0; row < cells.size(); ++row) {
        const QString& line = rows[static_cast<qsizetype>(row) + 1];
        // The first 19 characters of the time run up to the seconds, so the table leaves out the
        // fraction: 10:00:00.123Z is shown as 10:00:00Z.
        QVERIFY2(line.startsWith(lines[static_cast<qsizetype>(row)].value("time").toString().left(19) + u'Z'),
                 qPrintable(line));
        // Columns are separated by two spaces, so requiring them in front makes sure that the text
        // starts a cell and is not the tail of a longer one.
        for (const QString& cell : cells[row])
            QVERIFY2(line.contains(QStringLiteral("  ") + cell), qPrintable(line + u'|' + cell));
    }
}

void CliTest::undoFromTheCommandLine()
{
    // The operator's account is given the right to delete for this test only. The guard takes it
    // back even if a check returns early, because the account is shared with the other tests.
    server.exec(QStringLiteral("GRANT DELETE ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1'"));
    const auto restore = qScopeGuard(
        [&] { server.exec(QStringLiteral("REVOKE DELETE ON vkrs.velkarisfile FROM 'vkop'@'127.0.0.1'")); });
    const QString patch = file(QStringLiteral("patch.xfs"));
    QCOMPARE(run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("sound"),
                  QStringLiteral("--file"), patch, QStringLiteral("--version"), QStringLiteral("7"),
                  QStringLiteral("--limit"), QStringLiteral("101")})
                 .exitCode,
             0);
    const QString what =
        QStringLiteral("\"patch.xfs\" (FileVersion 7, FileSize 4096); VersionLimit 101 → 100");
    // The publish above is not to count, so that the loop after the dry run sees only the
    // statements of the dry run.
    server.exec(QStringLiteral("TRUNCATE mysql.general_log"));

    const Run dry = run({QStringLiteral("undo"), QStringLiteral("--dry-run")});
    QCOMPARE(dry.out, QStringLiteral("Se desharía: %1.\n").arg(what));
    QCOMPARE(dry.err, used() + QStringLiteral("No se escribió nada.\n"));
    QCOMPARE(dry.exitCode, 0);
    QCOMPARE(entries().size(), 2u);
    // The account does have the right to delete at this point, so the absence of DELETE is the
    // tool's doing and not the server's.
    for (const QStringList& statement : operatorStatements())
        QVERIFY2(!statement[1].contains(QLatin1String("DELETE")), qPrintable(statement[1]));

    const Run undone = run({QStringLiteral("undo")});
    QCOMPARE(undone.out, QStringLiteral("Publicación deshecha: %1.\n").arg(what));
    QVERIFY2(saysChange(undone.err, used()), qPrintable(undone.err));
    QCOMPARE(undone.exitCode, 0);
    QCOMPARE(entries().size(), 1u);
    QCOMPARE(limit().toInt(), 100);
    const QList<QJsonObject> journal = journalLines();
    QCOMPARE(journal.size(), 2);
    QCOMPARE(journal[1].value(QStringLiteral("action")).toString(), QStringLiteral("undo"));
    QCOMPARE(journal[1].value(QStringLiteral("outcome")).toString(), QStringLiteral("undone"));
    // An undo points to the publish it reversed by that publish's time, and both lines stay in the
    // journal.
    QCOMPARE(journal[1].value(QStringLiteral("undoes")), journal[0].value(QStringLiteral("time")));

    // The publish is already undone and the undo is not itself something to undo, so a second call
    // finds nothing. It cannot swing back and forth between the two states.
    const Run again = run({QStringLiteral("undo")});
    QVERIFY2(
        again.err.startsWith(
            used() + QStringLiteral("Error al deshacer: no hay nada que deshacer en %1").arg(serverName())),
        qPrintable(again.err));
    QCOMPARE(again.exitCode, 1);
}

QString CliTest::manifest(const QString& limit, const QString& lastName)
{
    // The limit is inserted without quotes, so it becomes a JSON number. The files have 1, 2, 3
    // and 4 bytes and the versions run from 11 to 14, which makes a mix-up between entries visible
    // in the rows. Each call overwrites the same release.json.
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

void CliTest::releaseIsPublishedWholeAndUndoneWhole()
{
    server.exec(QStringLiteral("GRANT DELETE ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1'"));
    const auto restore = qScopeGuard(
        [&] { server.exec(QStringLiteral("REVOKE DELETE ON vkrs.velkarisfile FROM 'vkop'@'127.0.0.1'")); });
    const QString release = manifest(QStringLiteral("101"));
    const std::vector<QStringList> before = entries();
    // The rows are expected in the order of the manifest, each with the Verb and folder of its
    // target.
    const QString rows = QStringLiteral("701\tR\t.\\\\\troot.xfs\t11\t1\n"
                                        "701\tR\t.\\\\Avatar.xfs\tavatar.xfs\t12\t2\n"
                                        "701\tM\t.\\\\Graphics.xfs\tgraphics.xfs\t13\t3\n"
                                        "701\tR\t.\\\\sound.xfs\tsound.xfs\t14\t4\n");

    const Run dry = run({QStringLiteral("release"), release, QStringLiteral("--dry-run")});
    // A release has one limit for all its entries, so it is previewed once, after the last row.
    QCOMPARE(dry.out, header + u'\n' + rows + QStringLiteral("VersionLimit: 100 -> 101\n"));
    QCOMPARE(dry.err, used() + QStringLiteral("No se escribió nada.\n"));
    QCOMPARE(dry.exitCode, 0);
    QCOMPARE(entries(), before);

    const Run released = run({QStringLiteral("release"), release});
    QVERIFY2(saysChange(released.err, used()), qPrintable(released.err));
    QCOMPARE(released.out, QStringLiteral("Registro insertado correctamente en velkarisfile.\n").repeated(4) +
                               QStringLiteral("VersionLimit actualizado correctamente en velkarisver.\n"));
    QCOMPARE(released.exitCode, 0);
    QCOMPARE(entries().size(), before.size() + 4);
    QCOMPARE(limit().toInt(), 101);
    const QList<QJsonObject> journal = journalLines();
    QCOMPARE(journal.size(), 1); // one line for the whole release
    QCOMPARE(journal[0].value(QStringLiteral("action")).toString(), QStringLiteral("release"));
    QCOMPARE(journal[0].value(QStringLiteral("entries")).toArray().size(), 4);

    const Run undone = run({QStringLiteral("undo")});
    QCOMPARE(undone.exitCode, 0);
    QVERIFY2(undone.out.startsWith(
                 QStringLiteral("Publicación deshecha: \"root.xfs\" (FileVersion 11, FileSize 1), "
                                "\"avatar.xfs\"")),
             qPrintable(undone.out));
    // One undo takes back all four entries and the limit. The old.xfs entry, which was not part of
    // the release, is still there.
    QCOMPARE(entries(), before);
    QCOMPARE(limit().toInt(), 100);

    // The same release again while it is on the server: every entry is one already there.
    QCOMPARE(run({QStringLiteral("release"), release}).exitCode, 0);
    // The limit is already 101, and setting the same value is not a lower limit, so the message
    // speaks only of the duplicates. They are listed together, letting the operator decide about
    // the whole release once.
    const Run again = run({QStringLiteral("release"), release});
    QVERIFY2(
        again.err.contains(QStringLiteral("la entrada \"root.xfs\" ya está en velkarisfile (hay 1 iguales); "
                                          "la entrada \"avatar.xfs\"")),
        qPrintable(again.err));
    QVERIFY2(again.err.endsWith(QStringLiteral("repita la orden con --allow-duplicate.\n")),
             qPrintable(again.err));
    QCOMPARE(again.exitCode, 2);
    QCOMPARE(entries().size(), before.size() + 4);
}

void CliTest::lostReleaseIsSettledByTheNextRun()
{
    // A text query in the client protocol begins with the byte 3, and the statement follows. The
    // literal is in two parts because the C of COMMIT is a hex digit and would otherwise be read
    // as part of the escape.
    CuttingProxy proxy(server.port(), QByteArray("\x03"
                                                 "COMMIT"));
    QProcessEnvironment viaProxy = environment();
    viaProxy.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(proxy.port()));
    proxy.arm();

    const Run lost = run({QStringLiteral("release"), manifest(QStringLiteral("101"))}, viaProxy);
    QCOMPARE(lost.exitCode, 3);
    // The old.xfs entry and the four of the release.
    QCOMPARE(entries().size(), 5u); // the server did commit it
    QCOMPARE(pendingRecords().size(), 1);

    const Run settled =
        run({QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("json")}, viaProxy);
    QCOMPARE(settled.exitCode, 0);
    // A release is described by its first file and the number of the others, four entries less
    // one.
    QVERIFY2(settled.err.startsWith(used(proxy.port()) +
                                    QStringLiteral("La publicación anterior (\"root.xfs\" y 3 más con "
                                                   "VersionLimit 101, del ")),
             qPrintable(settled.err));
    QVERIFY2(settled.err.endsWith(QStringLiteral(") sí quedó guardada.\n")), qPrintable(settled.err));
    QVERIFY(pendingRecords().isEmpty());
    const QList<QJsonObject> journal = journalLines();
    QCOMPARE(journal.size(), 2);
    QCOMPARE(journal[1].value(QStringLiteral("outcome")).toString(), QStringLiteral("published"));
    // The settled line carries the entire release, so it is complete without the earlier line
    // whose outcome was unknown.
    QCOMPARE(journal[1].value(QStringLiteral("entries")).toArray().size(), 4);
}

void CliTest::journalThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("obstacle");
    // In the first and third case the record of a publish in flight cannot be kept either, so
    // nothing is sent. In the second only the journal fails, and the publish goes ahead.
    QTest::newRow("state home is a file") << "file";
    QTest::newRow("journal is a folder") << "folder";
    QTest::newRow("state folder open to others") << "open";
}

void CliTest::journalThatCannotBeWritten()
{
    QFETCH(QString, obstacle);
    QProcessEnvironment environment = this->environment();
    QString folder = stateFolder();
    QString err;
    if (obstacle == QLatin1String("file")) {
        // An ordinary file takes the place of the state home, so no folder can be created below
        // it.
        const QString notAFolder = file(QStringLiteral("state-home"), 1);
        environment.insert(QStringLiteral("XDG_STATE_HOME"), notAFolder);
        folder = notAFolder + QStringLiteral("/fetch-publisher");
        // Without the record of the publish in flight nothing is sent: a lost answer could never be settled.
        const QString noFolder = QStringLiteral("no se pudo crear la carpeta: .+");
        // Two complaints are expected, the journal's and then the publish's own error, which
        // repeats the cause in parentheses. The cause comes from the system and is matched
        // loosely, while the fixed text is escaped.
        err =
            QRegularExpression::escape(
                QStringLiteral("No se pudo escribir el historial de publicaciones (%1/publish-log.jsonl): ")
                    .arg(folder)) +
            noFolder + u'\n' +
            QRegularExpression::escape(
                QStringLiteral("Error al realizar la operación: no se pudo guardar en %1 el registro de la "
                               "publicación en curso (")
                    .arg(folder)) +
            noFolder +
            QRegularExpression::escape(QStringLiteral("), y sin él no se envía nada; no se publicó nada.\n"));
    } else if (obstacle == QLatin1String("open")) {
        // Anyone could plant or remove the records of publishes in flight there: nothing is written.
        QVERIFY(QDir().mkpath(folder));
        // One hex digit each for owner, user, group and other, so this is mode 0777.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        const QString openToOthers = QRegularExpression::escape(QStringLiteral(
            "otros usuarios pueden modificar la carpeta de estado; déjela solo para su cuenta (chmod 700)"));
        err =
            QRegularExpression::escape(
                QStringLiteral("No se pudo escribir el historial de publicaciones (%1/publish-log.jsonl): ")
                    .arg(folder)) +
            openToOthers + u'\n' +
            QRegularExpression::escape(
                QStringLiteral("Error al realizar la operación: no se pudo guardar en %1 el "
                               "registro de la publicación en curso (")
                    .arg(folder)) +
            openToOthers +
            QRegularExpression::escape(QStringLiteral("), y sin él no se envía nada; no se publicó nada.\n"));
    } else {
        // A folder stands where the journal file should be. Records can still be saved beside it,
        // so only the journal's own warning is expected.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/publish-log.jsonl")));
        err = QRegularExpression::escape(
                  QStringLiteral("No se pudo escribir el historial de publicaciones (%1/publish-log.jsonl): ")
                      .arg(folder)) +
              QStringLiteral(".+\n");
    }

    const Run published =
        run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("root"),
             QStringLiteral("--file"), file(QStringLiteral("patch.xfs")), QStringLiteral("--version"),
             QStringLiteral("1"), QStringLiteral("--limit"), QStringLiteral("101")},
            environment);

    // saysChange() cannot be used here, because it escapes its whole text and err is already a
    // regular expression.
    QVERIFY2(QRegularExpression(
                 QRegularExpression::anchoredPattern(QRegularExpression::escape(used()) + err + changeLine()))
                 .match(published.err)
                 .hasMatch(),
             qPrintable(published.err));
    // Only with the blocked journal was the publish sent. Then it counts as a full success with
    // code 0, and the warning on stderr is all that tells of the gap in the history.
    const bool sent = obstacle == QLatin1String("folder");
    QCOMPARE(published.out, sent ? inserted : QString());
    QCOMPARE(published.exitCode, sent ? 0 : 1);
    QCOMPARE(entries().size(), sent ? 2u : 1u);
    QCOMPARE(limit().toInt(), sent ? 101 : 100);
    // No record may be left in any of the cases: the publish either ended with a known result or
    // was never sent.
    QVERIFY(QDir(folder).entryList({QStringLiteral("pending-*")}).isEmpty());
}

// Generates main() with the application object that the window in journalRecordsEachFrontEnd()
// needs. The class is defined in a source file and not in a header, so the code that moc makes
// from it has to be included at the end.
QTEST_MAIN(CliTest)
#include "tst_cli.moc"
