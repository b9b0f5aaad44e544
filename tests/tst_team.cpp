#include "core/PendingPublish.h"
#include "store/MariaDb.h"
#include "store/ServerAddress.h"
#include "tests/support/CommandLineProcess.h"
#include "tests/support/CuttingProxy.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <map>
#include <memory>

namespace {

// One person or pipeline publishing: an account, and a machine's state folder (journal, records of changes
// in flight) and settings folder of its own.
struct Operator {
    // The host may be one address or a comma-separated list, and the socket may be empty. run()
    // handles these forms differently, so a test can change how the server is reached without
    // touching the two folders.
    ConnectionSettings settings;
    QString state;
    QString config;
};

} // namespace

// Several operators share one server. Whatever one of them does, another's tool neither hides it nor reports
// it as its own: undo takes back a change only while nothing at all came after it, and a change whose outcome
// was lost is settled only on the server it was sent to. Run on the normal and the old-style profile; effects
// are checked through a separate session.
class TeamTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // Suites after this one share the servers and must not meet a log they were not given.
    void cleanupTestCase();

    // Qt Test calls the slot whose name ends in _data first, then runs the slot of the same name
    // once for each row it added. The two names must stay in step, or QFETCH finds no data.
    void undoGoesOnlyWhileNothingCameAfter_data();
    void undoGoesOnlyWhileNothingCameAfter();
    void undoTakesBackOneOfTwoEqualEntries_data();
    void undoTakesBackOneOfTwoEqualEntries();
    void lostChangeIsSettledOnlyWhereItWasSent_data();
    void lostChangeIsSettledOnlyWhereItWasSent();
    void undoChoosesOnceLostChangesAreSettled_data();
    void undoChoosesOnceLostChangesAreSettled();

    // With the team's change log on the server.
    void teamLogSharesHistoryAndOrdersUndos_data();
    void teamLogSharesHistoryAndOrdersUndos();
    void undoByChangeId_data();
    void undoByChangeId();
    void lostCommitAmongEqualEntriesIsSettledById_data();
    void lostCommitAmongEqualEntriesIsSettledById();
    void rowFollowsAChangeOnTablesWithoutTransactions();
    void logWithoutInsertRefusesTheChange();

private:
    TestServer& server(const QString& profile) { return *servers.at(profile); }
    Operator operatorOn(const QString& profile, const QString& name, bool second = false);
    CommandLineRun run(const Operator& who, const QStringList& arguments);
    CommandLineRun publish(const Operator& who, const QString& target, const QString& fileName,
                           const QString& limit, const QStringList& more = {});
    std::vector<QStringList> list(const QString& profile);
    int limit(const QString& profile);
    // The team's change log as the administrator sets it up from what log-table --sql prints (the trigger
    // that has the server fill in the account too, unless withTrigger is false), with SELECT and INSERT for
    // both operators' accounts (or only what grants says); dropped again at the test's end.
    void createTeamLog(const QString& profile, const QString& grants = QStringLiteral("SELECT, INSERT"),
                       bool withTrigger = true);
    // history --format json of one operator, as objects.
    QList<QJsonObject> history(const Operator& who);
    static QString changeIdIn(const QString& err);
    QString socketOf(const QString& profile) const;
    // Writes a record of a change sent to server whose COMMIT's answer was lost: one entry more, the limit
    // 100 → 101. Returns its path.
    QString recordLostChange(const Operator& who, const QString& server);

    // Filled once in initTestCase() and kept for the whole suite. The tables on these servers are
    // shared by the tests, which is why init() must put them back.
    std::map<QString, std::unique_ptr<TestServer>> servers;
    // Holds the operators' folders and the files to publish. init() replaces it for each row, so
    // no journal or pending record passes from one row to the next.
    std::unique_ptr<QTemporaryDir> work;
};

void TeamTest::initTestCase()
{
    servers.emplace(QStringLiteral("normal"), std::make_unique<TestServer>(TestServer::fixtureDirectory()));
    servers.emplace(QStringLiteral("legacy"), std::make_unique<TestServer>(TestServer::legacyDirectory()));
}

void TeamTest::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which removes its files from
    // disk. Paths kept from an earlier row are therefore no longer valid.
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    for (const auto& [profile, admin] : servers) {
        // A log left by the previous row would change how the tool handles history and undo, so it
        // goes first. Tests that want one create it again with createTeamLog().
        admin->exec(QStringLiteral("DROP TABLE IF EXISTS fetch_publisher_log"));
        admin->resetTables(1204);
        // This entry gives the tests something that no publish made. It is why one publish leaves
        // application 701 with 2 entries, and why a finished undo must leave exactly kept.xfs. The
        // four backslashes are two in the SQL text and one in the stored value.
        admin->exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'kept.xfs', 1, 10)"));
        // The account is named for both hosts because a socket connection comes in as localhost,
        // while a TCP one can come in as 127.0.0.1. Undo has to remove an entry from this table.
        // Granting again for each row does no harm.
        admin->exec(
            QStringLiteral("GRANT DELETE ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1', 'vkop'@'localhost'"));
    }
}

void TeamTest::cleanupTestCase()
{
    // init() drops the log only at the start of a row, so the one made by the last row would still
    // be there.
    for (const auto& [profile, admin] : servers)
        admin->exec(QStringLiteral("DROP TABLE IF EXISTS fetch_publisher_log"));
}

// Only puts paths together; no folder is created here. Two calls with the same name in one test
// give the same folders, and so the same journal, while different names act as different machines.
Operator TeamTest::operatorOn(const QString& profile, const QString& name, bool second)
{
    Operator who;
    who.settings = second ? server(profile).secondOperatorSettings() : server(profile).operatorSettings();
    who.state = work->filePath(name + QStringLiteral("/state"));
    who.config = work->filePath(name + QStringLiteral("/config"));
    return who;
}

CommandLineRun TeamTest::run(const Operator& who, const QStringList& arguments)
{
    {
        // The list and the socket have no variable: the operator's own settings file says them.
        const QString folder = who.config + QStringLiteral("/fetch-publisher");
        QDir().mkpath(folder);
        // The file lives in its own block so that its destructor writes out the buffer and closes
        // it before the process starts. Moved out of the block, the tool could read an empty
        // settings file.
        QFile file(folder + QStringLiteral("/fetch-publisher.conf"));
        // A failure to open comes back as a run with exit code -1, which none of the tests expect,
        // so the calling test fails with the file error at hand.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {-1, {}, file.errorString()};
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(QStringLiteral("[connection]\nhost=%1\n%2")
                       .arg(who.settings.host, who.settings.socket.isEmpty()
                                                   ? QString()
                                                   : QStringLiteral("socket=%1\n").arg(who.settings.socket))
                       .toUtf8());
    }
    // Works on a copy, so the caller's operator keeps its list for the next run. A single host
    // says the same in both places and can stay; only a list, known by its comma, has to come from
    // the file alone.
    ConnectionSettings settings = who.settings;
    if (settings.host.contains(u','))
        settings.host.clear(); // the variable would win over the file's list
    QProcess* process = startCommandLine(arguments, settings, who.state, who.config, this);
    const CommandLineRun result = finishCommandLine(*process, 30000);
    // The process has this object as its parent and would otherwise stay until the suite ends. The
    // result is held by value, so it remains usable after the process is gone.
    delete process;
    return result;
}

// Creates the file when needed, then publishes it. The content "xfs" is three bytes long, which is
// where the FileSize 3 in the expected texts and rows comes from. Changing the content means
// changing those too.
CommandLineRun TeamTest::publish(const Operator& who, const QString& target, const QString& fileName,
                                 const QString& limit, const QStringList& more)
{
    const QString path = work->filePath(fileName);
    QFile file(path);
    // The path depends on the file name and not on the operator, so a second publish of the same
    // name reuses the same file. The equal-entry tests rely on this.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write("xfs");
    // Closing writes the bytes out before the tool reads them. If the file was there already it
    // was not opened, and closing does nothing.
    file.close();
    return run(who, QStringList{QStringLiteral("publish"), QStringLiteral("--target"), target,
                                QStringLiteral("--file"), path, QStringLiteral("--version"), limit,
                                QStringLiteral("--limit"), limit} +
                        more);
}

std::vector<QStringList> TeamTest::list(const QString& profile)
{
    // The order makes the rows comparable as a whole: Graphics_1205.xfs comes before kept.xfs,
    // whichever was inserted first. Values come back as text, so the tests compare with "1205" and
    // not with a number.
    return server(profile).rows(QStringLiteral(
        "SELECT RemoteFile, FileVersion, FileSize FROM velkarisfile ORDER BY RemoteFile, FileSize"));
}

int TeamTest::limit(const QString& profile)
{
    // A value that cannot be read as a number becomes 0, which differs from the limits the tests
    // expect and so shows up as a failure.
    return server(profile).scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt();
}

// Gives the path used both to connect and, with "/vkrs" added, to name the server in a pending
// record. Any name other than "normal" means the legacy server here, whereas server() throws for
// an unknown one.
QString TeamTest::socketOf(const QString& profile) const
{
    return (profile == QLatin1String("normal") ? TestServer::fixtureDirectory()
                                               : TestServer::legacyDirectory()) +
           QStringLiteral("/mysqld.sock");
}

// The counts in the expected texts start from kept.xfs plus the published file, which is 2. One
// entry more gives 3, and one deleted gives 1. A changed entry leaves the count at 2, so that case
// has a text of its own.
void TeamTest::undoGoesOnlyWhileNothingCameAfter_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("since");      // what happened after A's publish of Graphics_1205.xfs
    QTest::addColumn<QString>("difference"); // what the refusal names; empty: the undo goes through

    for (const QString& profile : {QStringLiteral("normal"), QStringLiteral("legacy")}) {
        // Returns a pointer because a plain auto return type would try to copy the QTestData that
        // newRow() refers to, and that type cannot be copied. Callers dereference it and stream
        // the columns in, in the order they were added.
        const auto row = [&](const char* name) {
            return &QTest::newRow(qPrintable(profile + QStringLiteral(": ") + QLatin1String(name)));
        };
        *row("nothing") << profile << "nothing" << QString();
        *row("another machine's publish at the same limit")
            << profile << "other machine"
            << "la aplicación 701 tiene ahora 3 entradas en velkarisfile, y el cambio las dejó en 2";
        *row("an entry added by hand")
            << profile << "added by hand"
            << "la aplicación 701 tiene ahora 3 entradas en velkarisfile, y el cambio las dejó en 2";
        *row("its own later publish, without its journal line")
            << profile << "unjournalled"
            << "la aplicación 701 tiene ahora 3 entradas en velkarisfile, y el cambio las dejó en 2";
        *row("another entry deleted") << profile << "deleted"
                                      << "la aplicación 701 tiene ahora 1 entradas en velkarisfile, y el "
                                         "cambio las dejó en 2";
        *row("another entry changed by hand") << profile << "changed"
                                              << "las 2 entradas de la aplicación 701 en velkarisfile ya no "
                                                 "son las que dejó el cambio: alguna se "
                                                 "añadió, se quitó o se modificó";
        *row("the limit changed") << profile << "limit"
                                  << "VersionLimit ya no es 1205 sino 1206";
    }
}

void TeamTest::undoGoesOnlyWhileNothingCameAfter()
{
    QFETCH(QString, profile);
    QFETCH(QString, since);
    QFETCH(QString, difference);
    TestServer& admin = server(profile);
    const Operator a = operatorOn(profile, QStringLiteral("a"));
    const Operator b = operatorOn(profile, QStringLiteral("b"), true);
    QCOMPARE(
        publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"), QStringLiteral("1205"))
            .exitCode,
        0);

    if (since == QLatin1String("other machine"))
        QCOMPARE(publish(b, QStringLiteral("sound"), QStringLiteral("sound_1205.xfs"), QStringLiteral("1205"))
                     .exitCode,
                 0);
    if (since == QLatin1String("added by hand"))
        admin.exec(
            QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'hand.xfs', 1205, 3)"));
    if (since == QLatin1String("unjournalled")) {
        // Written to the server, but its journal line is lost (a full disk, a crash after the COMMIT).
        QCOMPARE(publish(a, QStringLiteral("sound"), QStringLiteral("sound_1205.xfs"), QStringLiteral("1205"))
                     .exitCode,
                 0);
        QFile journal(a.state + QStringLiteral("/fetch-publisher/publish-log.jsonl"));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = journal.readAll().split('\n');
        journal.close();
        QCOMPARE(lines.size(), 3); // two lines and the empty rest
        QVERIFY(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
        journal.write(lines[0] + '\n');
        journal.close();
    }
    if (since == QLatin1String("deleted"))
        admin.exec(QStringLiteral("DELETE FROM velkarisfile WHERE RemoteFile = 'kept.xfs'"));
    if (since == QLatin1String("changed"))
        admin.exec(QStringLiteral("UPDATE velkarisfile SET FileSize = 11 WHERE RemoteFile = 'kept.xfs'"));
    if (since == QLatin1String("limit"))
        admin.exec(QStringLiteral("UPDATE velkarisver SET VersionLimit = 1206"));
    const std::vector<QStringList> before = list(profile);
    const int limitBefore = limit(profile);

    const CommandLineRun dry = run(a, {QStringLiteral("undo"), QStringLiteral("--dry-run")});
    const CommandLineRun undo = run(a, {QStringLiteral("undo")});

    const QString what =
        QStringLiteral("\"Graphics_1205.xfs\" (FileVersion 1205, FileSize 3); VersionLimit 1205 → 1204");
    // The dry run says it would undo only what the undo would.
    QCOMPARE(dry.out, difference.isEmpty() ? QStringLiteral("Se desharía: %1.\n").arg(what) : QString());
    if (difference.isEmpty()) {
        QCOMPARE(dry.exitCode, 0);
        QCOMPARE(undo.exitCode, 0);
        QCOMPARE(undo.out, QStringLiteral("Publicación deshecha: %1.\n").arg(what));
        QCOMPARE(list(profile), (std::vector<QStringList>{{"kept.xfs", "1", "10"}}));
        QCOMPARE(limit(profile), 1204);
        return;
    }
    // Refused, naming what differs, the dry run as the undo; and nothing written.
    const QString refusal =
        QStringLiteral("Error al deshacer: no se deshizo nada: después de ese cambio algo "
                       "más cambió en 127.0.0.1:%1/vkrs (%2).")
            .arg(a.settings.port)
            .arg(difference);
    QCOMPARE(dry.exitCode, 1);
    QVERIFY2(dry.err.contains(refusal), qPrintable(dry.err));
    QCOMPARE(undo.exitCode, 1);
    QVERIFY2(undo.err.contains(refusal), qPrintable(undo.err));
    QCOMPARE(list(profile), before);
    QCOMPARE(limit(profile), limitBefore);
}

void TeamTest::undoTakesBackOneOfTwoEqualEntries_data()
{
    QTest::addColumn<QString>("profile");
    QTest::newRow("normal") << "normal";
    QTest::newRow("legacy") << "legacy";
}

void TeamTest::undoTakesBackOneOfTwoEqualEntries()
{
    // The same entry published twice on purpose: each undo takes back one of them, never both.
    QFETCH(QString, profile);
    const Operator a = operatorOn(profile, QStringLiteral("a"));
    QCOMPARE(
        publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"), QStringLiteral("1205"))
            .exitCode,
        0);
    // Without --allow-duplicate the point of the test would be lost, since the entry is there
    // already. The limit goes from 1204 to 1205 with the first publish and from 1205 to 1205 with
    // this one.
    QCOMPARE(publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"),
                     QStringLiteral("1205"), {QStringLiteral("--allow-duplicate")})
                 .exitCode,
             0);
    const QStringList graphics{"Graphics_1205.xfs", "1205", "3"};
    const QStringList kept{"kept.xfs", "1", "10"};
    QCOMPARE(list(profile), (std::vector<QStringList>{graphics, graphics, kept}));

    // Takes back the second publish, whose limit before was already 1205. One equal entry goes and
    // the limit stays at 1205.
    QCOMPARE(run(a, {QStringLiteral("undo")}).exitCode, 0);
    QCOMPARE(list(profile), (std::vector<QStringList>{graphics, kept}));
    QCOMPARE(limit(profile), 1205);

    // Takes back the first publish, so the limit returns to 1204 and only kept.xfs is left.
    // Deleting by matching values alone would have removed both rows in the first undo.
    QCOMPARE(run(a, {QStringLiteral("undo")}).exitCode, 0);
    QCOMPARE(list(profile), (std::vector<QStringList>{kept}));
    QCOMPARE(limit(profile), 1204);
}

// Uses the program's own PendingPublishes class to save the record in the operator's state folder,
// so a later run with the same folder finds it. An empty path means that saving failed, and the
// caller must check for it.
QString TeamTest::recordLostChange(const Operator& who, const QString& server)
{
    PendingPublish lost;
    // The time is fixed because the settling message quotes it and the test compares that text. A
    // change here needs the same change in the expected message.
    lost.time = QDateTime(QDate(2026, 12, 1), QTime(10, 0), QTimeZone::utc());
    lost.frontEnd = QStringLiteral("command line");
    lost.server = server;
    lost.database = QStringLiteral("vkrs");
    // These six values are the same as the lost.xfs row that the test later inserts on both
    // servers. If they differed, the record would no longer match what the server holds.
    lost.entries.push_back(
        {{701, QStringLiteral("R"), QStringLiteral(".\\"), QStringLiteral("lost.xfs"), 1, 3}, 0, 1});
    // 1204 is the limit that init() leaves, and 1205 is what the test sets on both servers to look
    // like a change that went through.
    lost.limitBefore = 1204;
    lost.limitAfter = 1205;
    QString problem;
    const std::optional<PendingPublishes::Held> held =
        PendingPublishes(who.state + QStringLiteral("/fetch-publisher")).save(lost, problem);
    if (!held)
        qWarning("record not written: %s", qPrintable(problem));
    return held ? held->path() : QString(); // its lock goes with it: the record is free to settle
}

void TeamTest::lostChangeIsSettledOnlyWhereItWasSent_data()
{
    // The first column decides how the record names its server; the other two are keys for the
    // reach() function in the test. "tcp" stands for the plain address, and the two "first" keys
    // stand for host lists.
    QTest::addColumn<QString>("sentTo");    // "socket" or "tcp": the normal server, reached that way
    QTest::addColumn<QString>("elsewhere"); // how a later run reaches a server that must leave it alone
    QTest::addColumn<QString>("there");     // how a later run reaches the server it was sent to

    QTest::newRow("socket A, then socket B") << "socket"
                                             << "legacy socket"
                                             << "socket";
    QTest::newRow("TCP, then the same server's socket") << "tcp"
                                                        << "socket"
                                                        << "tcp";
    // The list's order changed: the record follows the server, not the list.
    QTest::newRow("a host list whose order changed") << "tcp"
                                                     << "legacy first"
                                                     << "closed first";
}

void TeamTest::lostChangeIsSettledOnlyWhereItWasSent()
{
    QFETCH(QString, sentTo);
    QFETCH(QString, elsewhere);
    QFETCH(QString, there);
    Operator who = operatorOn(QStringLiteral("normal"), QStringLiteral("a"));
    const int normalPort = who.settings.port;
    const int legacyPort = server(QStringLiteral("legacy")).port();
    const auto reach = [&](const QString& how) {
        Operator through = who;
        through.settings.socket.clear();
        through.settings.host = QStringLiteral("127.0.0.1");
        if (how == QLatin1String("socket"))
            through.settings.socket = socketOf(QStringLiteral("normal"));
        if (how == QLatin1String("legacy socket"))
            through.settings.socket = socketOf(QStringLiteral("legacy"));
        if (how == QLatin1String("legacy first"))
            through.settings.host =
                QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(legacyPort).arg(normalPort);
        if (how == QLatin1String("closed first"))
            through.settings.host =
                QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(TestServer::closedPort()).arg(normalPort);
        return through;
    };
    const QString sentServer = sentTo == QLatin1String("socket")
                                   ? socketOf(QStringLiteral("normal")) + QStringLiteral("/vkrs")
                                   : QStringLiteral("127.0.0.1:%1/vkrs").arg(normalPort);
    const QString record = recordLostChange(who, sentServer);
    QVERIFY(!record.isEmpty());
    // Both servers hold what the change found: on the wrong one it would be taken as not saved, and its
    // record dropped, while the server it went to may hold it.

    const CommandLineRun away = run(reach(elsewhere), {QStringLiteral("show")});
    QCOMPARE(away.exitCode, 0);
    QVERIFY2(!away.err.contains(QStringLiteral("anterior")), qPrintable(away.err));
    QVERIFY2(QFile::exists(record), "a record of another server was taken");
    const CommandLineRun undoAway = run(reach(elsewhere), {QStringLiteral("undo")});
    QCOMPARE(undoAway.exitCode, 1);
    QVERIFY2(undoAway.err.contains(QStringLiteral("no hay nada que deshacer")), qPrintable(undoAway.err));
    QCOMPARE(
        server(QStringLiteral("legacy")).scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile")).toInt(),
        1);

    const CommandLineRun home = run(reach(there), {QStringLiteral("show")});
    QCOMPARE(home.exitCode, 0);
    QVERIFY2(home.err.contains(
                 QStringLiteral("La publicación anterior (\"lost.xfs\" con VersionLimit 1205, del "
                                "2026-12-01 10:00:00 UTC) no quedó guardada; puede publicarla de nuevo.")),
             qPrintable(home.err));
    QVERIFY(!QFile::exists(record));
}

void TeamTest::undoChoosesOnceLostChangesAreSettled_data()
{
    QTest::addColumn<QString>("profile");
    QTest::newRow("normal") << "normal";
    QTest::newRow("legacy") << "legacy";
}

void TeamTest::undoChoosesOnceLostChangesAreSettled()
{
    // The second publish's COMMIT reaches the server, its answer does not: until that is settled, the
    // journal's last change is the first publish, which an undo must not be offered. The team's change log
    // settles it where the change's row went in its own transaction (the normal profile); on tables without
    // transactions the row comes only after the COMMIT's answer, so nothing tells whether this publish or
    // another just like it left what the server holds.
    QFETCH(QString, profile);
    const bool decided = profile == QLatin1String("normal");
    createTeamLog(profile);
    Operator a = operatorOn(profile, QStringLiteral("a"));
    CuttingProxy proxy(a.settings.port, QByteArrayLiteral("COMMIT"));
    a.settings.port = proxy.port();
    QCOMPARE(
        publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"), QStringLiteral("1205"))
            .exitCode,
        0);
    proxy.arm();
    QCOMPARE(publish(a, QStringLiteral("sound"), QStringLiteral("sound_1206.xfs"), QStringLiteral("1206"))
                 .exitCode,
             3);
    QVERIFY(proxy.cut());

    const CommandLineRun settling = run(a, {QStringLiteral("undo"), QStringLiteral("--dry-run")});
    const CommandLineRun dry = run(a, {QStringLiteral("undo"), QStringLiteral("--dry-run")});
    const CommandLineRun undo = run(a, {QStringLiteral("undo")});

    // The dry run settles first and offers nothing.
    QCOMPARE(settling.exitCode, 5);
    QCOMPARE(settling.out, QString());
    QVERIFY2(settling.err.contains(
                 decided ? QStringLiteral("La publicación anterior (\"sound_1206.xfs\" con "
                                          "VersionLimit 1206")
                         : QStringLiteral("No se puede saber cómo terminó la publicación "
                                          "anterior (\"sound_1206.xfs\" con VersionLimit 1206")) &&
                 settling.err.contains(decided ? QStringLiteral("sí quedó guardada")
                                               : QStringLiteral("pudo dejarlo también otro cambio igual")),
             qPrintable(settling.err));
    const std::vector<QStringList> both{
        {"Graphics_1205.xfs", "1205", "3"}, {"kept.xfs", "1", "10"}, {"sound_1206.xfs", "1206", "3"}};
    if (!decided) {
        // The last change it knows went through is the first publish, and something came after it: refused.
        QCOMPARE(dry.exitCode, 1);
        QCOMPARE(dry.out, QString());
        QVERIFY2(
            dry.err.contains(QStringLiteral("tiene ahora 3 entradas en velkarisfile, y el cambio las dejó "
                                            "en 2")),
            qPrintable(dry.err));
        QCOMPARE(undo.exitCode, 1);
        QCOMPARE(list(profile), both);
        QCOMPARE(limit(profile), 1206);
        return;
    }
    // Then both name the change that is last on the server.
    const QString what =
        QStringLiteral("\"sound_1206.xfs\" (FileVersion 1206, FileSize 3); VersionLimit 1206 → 1205");
    QCOMPARE(dry.exitCode, 0);
    QCOMPARE(dry.out, QStringLiteral("Se desharía: %1.\n").arg(what));
    QCOMPARE(undo.exitCode, 0);
    QCOMPARE(undo.out, QStringLiteral("Publicación deshecha: %1.\n").arg(what));
    QCOMPARE(list(profile),
             (std::vector<QStringList>{{"Graphics_1205.xfs", "1205", "3"}, {"kept.xfs", "1", "10"}}));
    QCOMPARE(limit(profile), 1205);
}

void TeamTest::createTeamLog(const QString& profile, const QString& grants, bool withTrigger)
{
    TestServer& admin = server(profile);
    const Operator anyone = operatorOn(profile, QStringLiteral("administrator"));
    const CommandLineRun printed = run(anyone, {QStringLiteral("log-table"), QStringLiteral("--sql")});
    QCOMPARE(printed.exitCode, 0);
    // The administrator runs the CREATE TABLE and the trigger as printed, and grants the accounts as its note
    // says. Through an account of the administrator's own on the operators' port: as MySQL would take it,
    // behind the proxy.
    QString create;
    QString trigger;
    for (const QString& statement : printed.out.split(u';')) {
        if (statement.contains(QLatin1String("CREATE TABLE")))
            create = statement.mid(statement.indexOf(QLatin1String("CREATE TABLE"))).trimmed();
        if (statement.contains(QLatin1String("CREATE TRIGGER")))
            trigger = statement.mid(statement.indexOf(QLatin1String("CREATE TRIGGER"))).trimmed();
    }
    QVERIFY2(create.startsWith(QLatin1String("CREATE TABLE `fetch_publisher_log`")), qPrintable(printed.out));
    QVERIFY2(trigger.startsWith(QLatin1String("CREATE TRIGGER `fetch_publisher_log_account` BEFORE INSERT ON "
                                              "`fetch_publisher_log`")),
             qPrintable(printed.out));
    QVERIFY2(printed.out.contains(QStringLiteral("GRANT SELECT, INSERT ON `vkrs`.`fetch_publisher_log` TO "
                                                 "'vkop'@'%';")),
             qPrintable(printed.out));
    admin.exec(
        QStringLiteral("CREATE USER IF NOT EXISTS 'vkteamadmin'@'127.0.0.1' IDENTIFIED BY 'team-admin'"));
    admin.exec(QStringLiteral("GRANT ALL ON vkrs.* TO 'vkteamadmin'@'127.0.0.1'"));
    ConnectionSettings administrator = admin.operatorSettings();
    administrator.user = QStringLiteral("vkteamadmin");
    administrator.password = QStringLiteral("team-admin");
    mariadb::Session session(administrator, ServerAddress(QStringLiteral("127.0.0.1"), administrator.port));
    session.execute(QStringLiteral("USE vkrs").toUtf8());
    session.execute(create.toUtf8());
    if (withTrigger)
        session.execute(trigger.toUtf8());
    static_cast<void>(server(profile).secondOperatorSettings());
    for (const char* account : {"'vkop'@'127.0.0.1'", "'vkop'@'localhost'", "'vkop_second'@'127.0.0.1'",
                                "'vkop_second'@'localhost'"}) {
        // A table's grants outlive the table: those of an earlier case go first.
        try {
            admin.exec(QStringLiteral("REVOKE ALL PRIVILEGES ON vkrs.fetch_publisher_log FROM %1")
                           .arg(QLatin1String(account)));
        } catch (const std::runtime_error&) {
            // it had none
        }
        admin.exec(
            QStringLiteral("GRANT %1 ON vkrs.fetch_publisher_log TO %2").arg(grants, QLatin1String(account)));
    }
}

QList<QJsonObject> TeamTest::history(const Operator& who)
{
    const CommandLineRun shown =
        run(who, {QStringLiteral("history"), QStringLiteral("--format"), QStringLiteral("json")});
    QList<QJsonObject> records;
    // Output that is not valid JSON gives an empty array and so an empty list. The callers compare
    // the size before they use an index, so such output fails there.
    for (const QJsonValue& record : QJsonDocument::fromJson(shown.out.toUtf8()).array())
        records << record.toObject();
    return records;
}

QString TeamTest::changeIdIn(const QString& err)
{
    // Takes the id from the error output, where the tool prints it after "Cambio: ". It must be 32
    // lowercase hexadecimal digits; without a match the result is empty, which the callers can
    // test for.
    return QRegularExpression(QStringLiteral("Cambio: ([0-9a-f]{32})")).match(err).captured(1);
}

void TeamTest::teamLogSharesHistoryAndOrdersUndos_data()
{
    QTest::addColumn<QString>("profile");
    QTest::newRow("normal") << "normal";
    QTest::newRow("legacy") << "legacy";
}

void TeamTest::teamLogSharesHistoryAndOrdersUndos()
{
    QFETCH(QString, profile);
    createTeamLog(profile);
    const Operator a = operatorOn(profile, QStringLiteral("a"));
    const Operator b = operatorOn(profile, QStringLiteral("b"), true);
    // A publishes before B, and the rest of the test builds on that order: A's change is the older
    // one, first in the history and last to be undone.
    const CommandLineRun first =
        publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"), QStringLiteral("1205"));
    const CommandLineRun second =
        publish(b, QStringLiteral("sound"), QStringLiteral("sound_1205.xfs"), QStringLiteral("1205"));
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(second.exitCode, 0);
    const QString aChange = changeIdIn(first.err);
    const QString bChange = changeIdIn(second.err);
    QVERIFY(!aChange.isEmpty() && !bChange.isEmpty());

    // Each sees both changes, whoever made them, with the account and the id.
    for (const Operator& who : {a, b}) {
        const QList<QJsonObject> seen = history(who);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].value(QStringLiteral("change_id")).toString(), aChange);
        QVERIFY2(seen[0].value(QStringLiteral("account")).toString().startsWith(QLatin1String("vkop@")),
                 qPrintable(seen[0].value(QStringLiteral("account")).toString()));
        QCOMPARE(seen[1].value(QStringLiteral("change_id")).toString(), bChange);
        QVERIFY(
            seen[1].value(QStringLiteral("account")).toString().startsWith(QLatin1String("vkop_second@")));
        QCOMPARE(
            seen[1].value(QStringLiteral("entry")).toObject().value(QStringLiteral("RemoteFile")).toString(),
            QStringLiteral("sound_1205.xfs"));
        // A's publish had already raised the limit from 1204 to 1205, so B's change starts and
        // ends at 1205.
        QCOMPARE(seen[1].value(QStringLiteral("limit_before")).toInt(), 1205);
    }

    // A's undo waits for B's change, and names it: who, when, from where, what.
    const CommandLineRun refused = run(a, {QStringLiteral("undo")});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("vino después otro cambio que sigue en pie: ")) &&
                 refused.err.contains(QStringLiteral("cuenta vkop_second@")) &&
                 refused.err.contains(
                     QStringLiteral("\"sound_1205.xfs\", VersionLimit 1205 → 1205 (cambio %1)").arg(bChange)),
             qPrintable(refused.err));
    QCOMPARE(list(profile).size(), 3u);

    // B takes back B's own; then nothing stands after A's.
    QCOMPARE(run(b, {QStringLiteral("undo")}).exitCode, 0);
    QCOMPARE(run(a, {QStringLiteral("undo")}).exitCode, 0);
    QCOMPARE(list(profile), (std::vector<QStringList>{{"kept.xfs", "1", "10"}}));
    QCOMPARE(limit(profile), 1204);
    // The history grows and loses nothing: two publishes at positions 0 and 1, then an undo for
    // each. B's undo came first and is at 2, A's is at 3, and undoes_id links each to its publish.
    const QList<QJsonObject> all = history(b);
    QCOMPARE(all.size(), 4);
    QCOMPARE(all[2].value(QStringLiteral("action")).toString(), QStringLiteral("undo"));
    QCOMPARE(all[2].value(QStringLiteral("undoes_id")).toString(), bChange);
    QCOMPARE(all[3].value(QStringLiteral("undoes_id")).toString(), aChange);
    // The undo is itself a row, whose journal line names its own id.
    QCOMPARE(server(profile)
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM fetch_publisher_log WHERE action = 'undo'"))
                 .toInt(),
             2);
}

void TeamTest::undoByChangeId_data()
{
    // Qt Test fills the table of the test being prepared, so calling the other data function gives
    // this test the same two profiles.
    teamLogSharesHistoryAndOrdersUndos_data();
}

// Here --change picks the change by its id instead of taking the last one. The id must come from
// the publish's error output, so createTeamLog() has to run before both publishes.
void TeamTest::undoByChangeId()
{
    QFETCH(QString, profile);
    createTeamLog(profile);
    const Operator a = operatorOn(profile, QStringLiteral("a"));
    const Operator b = operatorOn(profile, QStringLiteral("b"), true);
    const QString aChange = changeIdIn(
        publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"), QStringLiteral("1205"))
            .err);
    const QString bChange = changeIdIn(
        publish(b, QStringLiteral("sound"), QStringLiteral("sound_1206.xfs"), QStringLiteral("1206")).err);

    // An older change waits for the one after it.
    const CommandLineRun older = run(a, {QStringLiteral("undo"), QStringLiteral("--change"), aChange});
    QCOMPARE(older.exitCode, 1);
    QVERIFY2(older.err.contains(QStringLiteral("(cambio %1)").arg(bChange)), qPrintable(older.err));
    const CommandLineRun unknown =
        run(a, {QStringLiteral("undo"), QStringLiteral("--change"), QString(32, u'0')});
    QCOMPARE(unknown.exitCode, 1);
    QVERIFY2(unknown.err.contains(QStringLiteral("no hay ningún cambio %1").arg(QString(32, u'0'))),
             qPrintable(unknown.err));

    // B's change, by its id, from A: the dry run names who made it, when and from where; then it goes.
    const CommandLineRun dry =
        run(a, {QStringLiteral("undo"), QStringLiteral("--change"), bChange, QStringLiteral("--dry-run")});
    QCOMPARE(dry.exitCode, 0);
    QVERIFY2(dry.err.contains(QStringLiteral("El cambio es de ")) &&
                 dry.err.contains(QStringLiteral("cuenta vkop_second@")),
             qPrintable(dry.err));
    QCOMPARE(
        dry.out,
        QStringLiteral(
            "Se desharía: \"sound_1206.xfs\" (FileVersion 1206, FileSize 3); VersionLimit 1206 → 1205.\n"));
    const CommandLineRun taken = run(a, {QStringLiteral("undo"), QStringLiteral("--change"), bChange});
    QCOMPARE(taken.exitCode, 0);
    QCOMPARE(limit(profile), 1205);
    QCOMPARE(list(profile),
             (std::vector<QStringList>{{"Graphics_1205.xfs", "1205", "3"}, {"kept.xfs", "1", "10"}}));
    // Taken back once: again is refused; and an undo is never undone.
    QCOMPARE(run(a, {QStringLiteral("undo"), QStringLiteral("--change"), bChange}).exitCode, 1);
    // The undo reports an id of its own, just as a publish does. Passing that id back shows that a
    // row of kind undo is found and turned down for what it is, not as unknown.
    const CommandLineRun ofAnUndo =
        run(a, {QStringLiteral("undo"), QStringLiteral("--change"), changeIdIn(taken.err)});
    QCOMPARE(ofAnUndo.exitCode, 1);
    QVERIFY2(ofAnUndo.err.contains(QStringLiteral("es una anulación")), qPrintable(ofAnUndo.err));
}

void TeamTest::lostCommitAmongEqualEntriesIsSettledById_data()
{
    QTest::addColumn<bool>("reached");  // the COMMIT reached the server before its answer was lost
    QTest::addColumn<QString>("since"); // what happened before the next run
    QTest::addColumn<QString>("said");  // how the next run settles it
    QTest::newRow("it went through, another published it again") << true << "published again"
                                                                 << ") sí quedó guardada.";
    QTest::newRow("it did not, another published it since")
        << false << "published again"
        << ") no quedó guardada; puede publicarla de nuevo.";
    // The log the change wrote to is gone: the one there now proves nothing of it, and the server shows
    // what the change would leave.
    QTest::newRow("it went through, the log made anew")
        << true << "log made anew"
        << "): el servidor tiene lo que dejaría (\"Graphics_1205.xfs\": 2 iguales (antes 1); VersionLimit "
           "1205), pero eso pudo dejarlo también otro cambio igual, y el historial del equipo no lo prueba: "
           "no "
           "tiene su fila, ni la que había antes de él (se vació o se creó de nuevo).";
}

void TeamTest::lostCommitAmongEqualEntriesIsSettledById()
{
    // The same entry is there before, and another operator publishes it again before the lost change is
    // settled: counting equal entries cannot tell, the change's row can, in the log it was written to.
    QFETCH(bool, reached);
    QFETCH(QString, since);
    QFETCH(QString, said);
    const QString profile = QStringLiteral("normal");
    createTeamLog(profile);
    server(profile).exec(QStringLiteral(
        "INSERT INTO velkarisfile VALUES (701, 'M', '.\\\\Graphics.xfs', 'Graphics_1205.xfs', 1205, 3)"));
    Operator a = operatorOn(profile, QStringLiteral("a"));
    const Operator b = operatorOn(profile, QStringLiteral("b"), true);
    // The log in use: a change of another's comes first.
    QCOMPARE(publish(b, QStringLiteral("sound"), QStringLiteral("sound_1204.xfs"), QStringLiteral("1204"))
                 .exitCode,
             0);
    CuttingProxy proxy(a.settings.port, QByteArrayLiteral("COMMIT"),
                       reached ? CuttingProxy::Moment::AfterTheServerHasIt
                               : CuttingProxy::Moment::BeforeTheServerHasIt);
    a.settings.port = proxy.port();
    QCOMPARE(run(a, {QStringLiteral("show")}).exitCode, 0);
    proxy.arm();
    const CommandLineRun lost =
        publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"), QStringLiteral("1205"),
                {QStringLiteral("--allow-duplicate"), QStringLiteral("--allow-lower-limit")});
    QCOMPARE(lost.exitCode, 3);
    QVERIFY(proxy.cut());
    if (since == QLatin1String("published again")) {
        QCOMPARE(publish(b, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"),
                         QStringLiteral("1205"),
                         {QStringLiteral("--allow-duplicate"), QStringLiteral("--allow-lower-limit")})
                     .exitCode,
                 0);
    } else {
        server(profile).exec(QStringLiteral("DROP TABLE fetch_publisher_log"));
        createTeamLog(profile);
    }

    const CommandLineRun settled = run(a, {QStringLiteral("show")});

    QVERIFY2(settled.err.contains(said), qPrintable(settled.err));
    const int equal = since == QLatin1String("published again") ? (reached ? 3 : 2) : 2;
    QCOMPARE(server(profile)
                 .scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM velkarisfile WHERE RemoteFile = 'Graphics_1205.xfs'"))
                 .toInt(),
             equal);
    // Undecided, the record stays for the operator; decided, it goes.
    const QStringList records = QDir(a.state + QStringLiteral("/fetch-publisher"))
                                    .entryList({QStringLiteral("pending-*.json")}, QDir::Files);
    QCOMPARE(records.size(), since == QLatin1String("log made anew") ? 1 : 0);
}

void TeamTest::rowFollowsAChangeOnTablesWithoutTransactions()
{
    // The old-style profile's tables cannot roll back: the row is written just after the change, with what
    // the server was read back to hold.
    const QString profile = QStringLiteral("legacy");
    TestServer& admin = server(profile);
    createTeamLog(profile);
    const Operator a = operatorOn(profile, QStringLiteral("a"));
    QCOMPARE(
        publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"), QStringLiteral("1205"))
            .exitCode,
        0);
    admin.exec(
        QStringLiteral("ALTER TABLE velkarisver ADD CONSTRAINT team_fault CHECK (VersionLimit < 1206)"));
    const auto restore = qScopeGuard(
        [&] { admin.exec(QStringLiteral("ALTER TABLE velkarisver DROP CONSTRAINT team_fault")); });
    const CommandLineRun partly =
        publish(a, QStringLiteral("sound"), QStringLiteral("sound_1206.xfs"), QStringLiteral("1206"));
    QCOMPARE(partly.exitCode, 4);

    const std::vector<QStringList> rows = admin.rows(QStringLiteral(
        "SELECT change_id, outcome, list_count, limit_after FROM fetch_publisher_log ORDER BY seq"));
    QCOMPARE(rows.size(), 2u);
    QCOMPARE(rows[0].mid(1), (QStringList{"published", "2", "1205"}));
    // The entry stayed, the limit did not: three entries and the limit as read back.
    QCOMPARE(rows[1].mid(1), (QStringList{"partly written", "3", "1205"}));
    QCOMPARE(
        QJsonDocument::fromJson(
            admin.scalar(QStringLiteral("SELECT entries FROM fetch_publisher_log ORDER BY seq DESC LIMIT 1"))
                .toString()
                .toUtf8())
            .array()
            .first()
            .toObject()
            .value(QStringLiteral("stayed")),
        QJsonValue(true));
    QCOMPARE(rows[1][0], changeIdIn(partly.err));
    const CommandLineRun checked = run(a, {QStringLiteral("check")});
    QVERIFY2(checked.out.contains(QStringLiteral("cada cambio se anota justo después de hecho")) &&
                 checked.out.contains(QStringLiteral("el historial puede quedar atrás")),
             qPrintable(checked.out));
}

void TeamTest::logWithoutInsertRefusesTheChange()
{
    const QString profile = QStringLiteral("normal");
    // With SELECT alone the account can see the log but cannot add a row to it. The tool must then
    // refuse the publish instead of making a change that the team's history would not show.
    createTeamLog(profile, QStringLiteral("SELECT"));
    const Operator a = operatorOn(profile, QStringLiteral("a"));
    const CommandLineRun refused =
        publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"), QStringLiteral("1205"));
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("INSERT command denied")) &&
                 refused.err.contains(QStringLiteral("GRANT INSERT ON vkrs.fetch_publisher_log")),
             qPrintable(refused.err));
    // Only the entry from init() and the limit 1204 are there, so the refusal left no part of the
    // change behind.
    QCOMPARE(list(profile), (std::vector<QStringList>{{"kept.xfs", "1", "10"}}));
    QCOMPARE(limit(profile), 1204);
    // The check command must report the same problem without a publish being tried, and signals it
    // with exit code 1.
    const CommandLineRun checked = run(a, {QStringLiteral("check")});
    QCOMPARE(checked.exitCode, 1);
    QVERIFY2(checked.out.contains(QStringLiteral("no admite filas de esta cuenta")), qPrintable(checked.out));
}

// Provides main() with an application object and runs the private slots in the order they are
// declared. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TeamTest)
#include "tst_team.moc"
