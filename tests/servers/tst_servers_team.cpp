#include "core/ChangeLog.h"
#include "core/change/PendingChange.h"
#include "store/Error.h"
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
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// One person or pipeline publishing: an account, and a machine's state folder (journal, records of changes
// in flight) and settings folder of its own.
struct Operator {
    ConnectionSettings settings;
    QString state;
    QString config;
    QString moreSettings; // lines added to the operator's settings file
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
    // What log-table --sql prints, run by the administrator.
    void logTableSqlMeansExactlyItself_data();
    void logTableSqlMeansExactlyItself();
    void logTableSqlRefusesNamesItCannotQuote_data();
    void logTableSqlRefusesNamesItCannotQuote();

    // One change at a time, on every engine.
    void changesGoOneAtATime_data();
    void changesGoOneAtATime();
    void changeWaitsNoLongerThanTheLockWait();
    // Undo by ids and the log's order, and only what a change left.
    void undoGoesByIdsAndTheLogsOrder_data();
    void undoGoesByIdsAndTheLogsOrder();
    void undoTakesBackOnlyWhatAReleaseLeft_data();
    void undoTakesBackOnlyWhatAReleaseLeft();
    // A lost change's server, known by what it says of itself; the read-back, and the log's row.
    void lostChangeIsSettledOnlyOnTheServerItReached_data();
    void lostChangeIsSettledOnlyOnTheServerItReached();
    void readBackReadsWithoutLocksWhereLocksAreRefused();
    void dryRunFailsWhereTheChangeWould_data();
    void dryRunFailsWhereTheChangeWould();
    void logAccountIsWhatTheServerSays_data();
    void logAccountIsWhatTheServerSays();

private:
    TestServer& server(const QString& profile) { return *servers.at(profile); }
    Operator operatorOn(const QString& profile, const QString& name, bool second = false);
    CommandLineRun run(const Operator& who, const QStringList& arguments);
    // The same started, for runs at the same moment; the caller finishes and deletes it.
    QProcess* start(const Operator& who, const QStringList& arguments);
    QStringList publishArguments(const QString& target, const QString& fileName, const QString& limit,
                                 const QStringList& more = {});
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

    std::map<QString, std::unique_ptr<TestServer>> servers;
    std::unique_ptr<QTemporaryDir> work;
};

void TeamTest::initTestCase()
{
    servers.emplace(QStringLiteral("normal"), std::make_unique<TestServer>(TestServer::fixtureDirectory()));
    servers.emplace(QStringLiteral("legacy"), std::make_unique<TestServer>(TestServer::legacyDirectory()));
}

void TeamTest::init()
{
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    for (const auto& [profile, admin] : servers) {
        admin->exec(QStringLiteral("DROP TABLE IF EXISTS fetch_publisher_log"));
        admin->resetTables(1204);
        admin->exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'kept.xfs', 1, 10)"));
        admin->exec(
            QStringLiteral("GRANT DELETE ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1', 'vkop'@'localhost'"));
    }
}

void TeamTest::cleanupTestCase()
{
    for (const auto& [profile, admin] : servers)
        admin->exec(QStringLiteral("DROP TABLE IF EXISTS fetch_publisher_log"));
}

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
    QProcess* process = start(who, arguments);
    if (!process)
        return {-1, {}, QStringLiteral("the settings file could not be written")};
    const CommandLineRun result = finishCommandLine(*process, 30000);
    delete process;
    return result;
}

QProcess* TeamTest::start(const Operator& who, const QStringList& arguments)
{
    {
        // The list and the socket have no variable: the operator's own settings file says them.
        const QString folder = who.config + QStringLiteral("/fetch-publisher");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/fetch-publisher.conf"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return nullptr;
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(QStringLiteral("[connection]\nhost=%1\n%2%3")
                       .arg(who.settings.host,
                            who.settings.socket.isEmpty()
                                ? QString()
                                : QStringLiteral("socket=%1\n").arg(who.settings.socket),
                            who.moreSettings)
                       .toUtf8());
    }
    ConnectionSettings settings = who.settings;
    if (settings.host.contains(u','))
        settings.host.clear(); // the variable would win over the file's list
    return startCommandLine(arguments, settings, who.state, who.config, this);
}

QStringList TeamTest::publishArguments(const QString& target, const QString& fileName, const QString& limit,
                                       const QStringList& more)
{
    const QString path = work->filePath(fileName);
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write("xfs");
    file.close();
    return QStringList{QStringLiteral("publish"),
                       QStringLiteral("--target"),
                       target,
                       QStringLiteral("--file"),
                       path,
                       QStringLiteral("--version"),
                       limit,
                       QStringLiteral("--limit"),
                       limit} +
           more;
}

CommandLineRun TeamTest::publish(const Operator& who, const QString& target, const QString& fileName,
                                 const QString& limit, const QStringList& more)
{
    return run(who, publishArguments(target, fileName, limit, more));
}

std::vector<QStringList> TeamTest::list(const QString& profile)
{
    return server(profile).rows(QStringLiteral(
        "SELECT RemoteFile, FileVersion, FileSize FROM velkarisfile ORDER BY RemoteFile, FileSize"));
}

int TeamTest::limit(const QString& profile)
{
    return server(profile).scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt();
}

QString TeamTest::socketOf(const QString& profile) const
{
    return (profile == QLatin1String("normal") ? TestServer::fixtureDirectory()
                                               : TestServer::legacyDirectory()) +
           QStringLiteral("/mysqld.sock");
}

void TeamTest::undoGoesOnlyWhileNothingCameAfter_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("since");      // what happened after A's publish of Graphics_1205.xfs
    QTest::addColumn<QString>("difference"); // what the refusal names; empty: the undo goes through

    for (const QString& profile : {QStringLiteral("normal"), QStringLiteral("legacy")}) {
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
                                      << "la aplicación 701 tiene ahora 1 entrada en velkarisfile, y el "
                                         "cambio las dejó en 2";
        *row("another entry changed by hand") << profile << "changed"
                                              << "las 2 entradas de la aplicación 701 en velkarisfile ya no "
                                                 "son las que dejó el cambio: alguna se "
                                                 "añadió, se quitó o se modificó";
        *row("the limit changed") << profile << "limit"
                                  << "VersionLimit ya no es 1205 sino 1206";
        // Edits an earlier digest could not see: values that read alike run together, a NULL in the row.
        const char* changedEntries =
            "las 2 entradas de la aplicación 701 en velkarisfile ya no son las que dejó "
            "el cambio: alguna se añadió, se quitó o se modificó";
        *row("FileVersion 1 and FileSize 10 made 11 and 0") << profile << "run together" << changedEntries;
        *row("a unit separator moved from one value to the next") << profile << "separator" << changedEntries;
        *row("a row with a NULL edited by hand") << profile << "null edited" << changedEntries;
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
    const auto notNull = qScopeGuard([&] {
        if (since == QLatin1String("null edited")) {
            admin.exec(QStringLiteral("UPDATE velkarisfile SET Verb = 'R' WHERE Verb IS NULL"));
            admin.exec(QStringLiteral("ALTER TABLE velkarisfile MODIFY Verb VARCHAR(%1) NOT NULL")
                           .arg(profile == QLatin1String("legacy") ? 2 : 255));
        }
    });
    if (since == QLatin1String("null edited")) {
        // A legacy column that takes NULL, and a row that holds one.
        admin.exec(QStringLiteral("ALTER TABLE velkarisfile MODIFY Verb VARCHAR(%1) NULL")
                       .arg(profile == QLatin1String("legacy") ? 2 : 255));
        admin.exec(QStringLiteral("UPDATE velkarisfile SET Verb = NULL WHERE RemoteFile = 'kept.xfs'"));
    }
    if (since == QLatin1String("separator"))
        admin.exec(
            QStringLiteral("UPDATE velkarisfile SET LocalFileOrDir = CONCAT('.', CHAR(31), 'a'), RemoteFile "
                           "= 'b.xfs' WHERE RemoteFile = 'kept.xfs'"));
    QCOMPARE(
        publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"), QStringLiteral("1205"))
            .exitCode,
        0);

    if (since == QLatin1String("run together"))
        admin.exec(QStringLiteral("UPDATE velkarisfile SET FileVersion = 11, FileSize = 0 WHERE RemoteFile = "
                                  "'kept.xfs'"));
    if (since == QLatin1String("separator"))
        admin.exec(QStringLiteral("UPDATE velkarisfile SET LocalFileOrDir = '.', RemoteFile = CONCAT('a', "
                                  "CHAR(31), 'b.xfs') WHERE RemoteFile = 'b.xfs'"));
    if (since == QLatin1String("null edited"))
        admin.exec(QStringLiteral("UPDATE velkarisfile SET FileSize = 11 WHERE Verb IS NULL"));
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
    QCOMPARE(publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"),
                     QStringLiteral("1205"), {QStringLiteral("--allow-duplicate")})
                 .exitCode,
             0);
    const QStringList graphics{"Graphics_1205.xfs", "1205", "3"};
    const QStringList kept{"kept.xfs", "1", "10"};
    QCOMPARE(list(profile), (std::vector<QStringList>{graphics, graphics, kept}));

    QCOMPARE(run(a, {QStringLiteral("undo")}).exitCode, 0);
    QCOMPARE(list(profile), (std::vector<QStringList>{graphics, kept}));
    QCOMPARE(limit(profile), 1205);

    QCOMPARE(run(a, {QStringLiteral("undo")}).exitCode, 0);
    QCOMPARE(list(profile), (std::vector<QStringList>{kept}));
    QCOMPARE(limit(profile), 1204);
}

QString TeamTest::recordLostChange(const Operator& who, const QString& server)
{
    PendingChange lost;
    lost.time = QDateTime(QDate(2026, 12, 1), QTime(10, 0), QTimeZone::utc());
    lost.frontEnd = QStringLiteral("command line");
    lost.server = server;
    lost.database = QStringLiteral("vkrs");
    lost.entries.push_back(
        {{701, QStringLiteral("R"), QStringLiteral(".\\"), QStringLiteral("lost.xfs"), 1, 3}, 0, 1});
    lost.limitBefore = 1204;
    lost.limitAfter = 1205;
    QString problem;
    const std::optional<PendingChanges::Held> held =
        PendingChanges(who.state + QStringLiteral("/fetch-publisher")).save(lost, problem);
    if (!held)
        qWarning("record not written: %s", qPrintable(problem));
    return held ? held->path() : QString(); // its lock goes with it: the record is free to settle
}

void TeamTest::lostChangeIsSettledOnlyWhereItWasSent_data()
{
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
    // The account as the server names it: the tool logged in.
    QVERIFY2(printed.out.contains(QStringLiteral("GRANT SELECT, INSERT ON `vkrs`.`fetch_publisher_log` TO "
                                                 "`vkop`@`127.0.0.1`;")),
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
    for (const QJsonValue& record : QJsonDocument::fromJson(shown.out.toUtf8()).array())
        records << record.toObject();
    return records;
}

QString TeamTest::changeIdIn(const QString& err)
{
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
        QCOMPARE(seen[1].value(QStringLiteral("limit_before")).toInt(), 1205);
    }

    // Other servers' changes are this machine's journal's, and it says so; naming the configured one is the
    // team's log still.
    const CommandLineRun elsewhere =
        run(a, {QStringLiteral("history"), QStringLiteral("--server"), QStringLiteral("elsewhere.example"),
                QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(elsewhere.exitCode, 0);
    QCOMPARE(elsewhere.out, QStringLiteral("[]\n"));
    QVERIFY2(elsewhere.err.contains(QStringLiteral("vienen del historial de esta máquina")),
             qPrintable(elsewhere.err));
    const CommandLineRun named =
        run(a, {QStringLiteral("history"), QStringLiteral("--server"), QStringLiteral("127.0.0.1"),
                QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(QJsonDocument::fromJson(named.out.toUtf8()).array().size(), 2);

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
    teamLogSharesHistoryAndOrdersUndos_data();
}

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
    // As the log holds it: written in part, never as published.
    const QList<QJsonObject> seen = history(a);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[1].value(QStringLiteral("outcome")).toString(), QStringLiteral("partly written"));
    const CommandLineRun checked = run(a, {QStringLiteral("check")});
    QVERIFY2(checked.out.contains(QStringLiteral("cada cambio se anota justo después de hecho")) &&
                 checked.out.contains(QStringLiteral("el historial puede quedar atrás")),
             qPrintable(checked.out));
}

void TeamTest::logWithoutInsertRefusesTheChange()
{
    const QString profile = QStringLiteral("normal");
    createTeamLog(profile, QStringLiteral("SELECT"));
    const Operator a = operatorOn(profile, QStringLiteral("a"));
    const CommandLineRun refused =
        publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"), QStringLiteral("1205"));
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("INSERT command denied")) &&
                 refused.err.contains(QStringLiteral("GRANT INSERT ON vkrs.fetch_publisher_log")),
             qPrintable(refused.err));
    QCOMPARE(list(profile), (std::vector<QStringList>{{"kept.xfs", "1", "10"}}));
    QCOMPARE(limit(profile), 1204);
    const CommandLineRun checked = run(a, {QStringLiteral("check")});
    QCOMPARE(checked.exitCode, 1);
    QVERIFY2(checked.out.contains(QStringLiteral("no admite filas de esta cuenta")), qPrintable(checked.out));
}

void TeamTest::changesGoOneAtATime_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("race"); // what two operators do at the same moment

    for (const QString& profile : {QStringLiteral("normal"), QStringLiteral("legacy")}) {
        for (const char* race : {"the same entry", "two limits", "an undo and another's publish"})
            QTest::newRow(qPrintable(profile + QStringLiteral(": ") + QLatin1String(race)))
                << profile << QString::fromLatin1(race);
    }
}

void TeamTest::changesGoOneAtATime()
{
    // Two operators (two accounts, two machines) change the same list at the same moment, on tables with
    // transactions and without. The suite holds the change lock while both start, so both wait for it from
    // their first check: whichever goes second sees what the first left, and its own checks judge that. A
    // few rounds, each bounded in time.
    QFETCH(QString, profile);
    QFETCH(QString, race);
    TestServer& admin = server(profile);
    Operator a = operatorOn(profile, QStringLiteral("a"));
    Operator b = operatorOn(profile, QStringLiteral("b"), true);
    for (Operator* who : {&a, &b})
        who->moreSettings = QStringLiteral("read_timeout=30\n"); // a lock wait of 15 s
    const QString lock = QStringLiteral("'fetch_publisher:vkrs'");
    constexpr int rounds = 2;
    for (int round = 0; round < rounds; ++round) {
        admin.resetTables(1204);
        admin.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'kept.xfs', 1, 10)"));
        QDir(a.state).removeRecursively();
        QDir(b.state).removeRecursively();
        QStringList first;
        QStringList second;
        if (race == QLatin1String("the same entry")) {
            first = publishArguments(QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"),
                                     QStringLiteral("1205"));
            second = first;
        } else if (race == QLatin1String("two limits")) {
            first = publishArguments(QStringLiteral("graphics"), QStringLiteral("Graphics_1207.xfs"),
                                     QStringLiteral("1207"));
            second = publishArguments(QStringLiteral("sound"), QStringLiteral("sound_1206.xfs"),
                                      QStringLiteral("1206"));
        } else {
            QCOMPARE(publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"),
                             QStringLiteral("1205"))
                         .exitCode,
                     0);
            first = {QStringLiteral("undo")};
            second = publishArguments(QStringLiteral("sound"), QStringLiteral("sound_1205.xfs"),
                                      QStringLiteral("1205"));
        }
        admin.exec(QStringLiteral("SELECT GET_LOCK(%1, 10)").arg(lock));
        auto release = qScopeGuard([&] { admin.exec(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(lock)); });
        std::unique_ptr<QProcess> one(start(a, first));
        std::unique_ptr<QProcess> two(start(b, second));
        QVERIFY(one && two);
        // Both wait for the lock before they read anything.
        QTRY_COMPARE_WITH_TIMEOUT(
            admin
                .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER IN "
                                       "('vkop', 'vkop_second') AND INFO LIKE 'SELECT GET_LOCK%'"))
                .toInt(),
            2, 10000);
        release.dismiss();
        admin.exec(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(lock));
        const CommandLineRun ran = finishCommandLine(*one, 30000);
        const CommandLineRun other = finishCommandLine(*two, 30000);
        const std::vector<QStringList> entries = list(profile);
        const int limitNow = limit(profile);
        const QString seen = ran.err + u'|' + other.err;
        if (race == QLatin1String("the same entry")) {
            // One publishes it, the other meets it and asks for --allow-duplicate.
            QCOMPARE(std::min(ran.exitCode, other.exitCode), 0);
            QCOMPARE(std::max(ran.exitCode, other.exitCode), 2);
            QVERIFY2(
                seen.contains(QStringLiteral("la entrada \"Graphics_1205.xfs\" ya está en velkarisfile (hay "
                                             "1 igual)")),
                qPrintable(seen));
            QCOMPARE(entries,
                     (std::vector<QStringList>{{"Graphics_1205.xfs", "1205", "3"}, {"kept.xfs", "1", "10"}}));
            QCOMPARE(limitNow, 1205);
        } else if (race == QLatin1String("two limits")) {
            // 1206 after 1207 would lower it: asked, not done. Never both through with the limit at 1206.
            QCOMPARE(ran.exitCode, 0);
            QCOMPARE(limitNow, 1207);
            QVERIFY2(other.exitCode == 0 ||
                         (other.exitCode == 2 &&
                          other.err.contains(QStringLiteral("el nuevo VersionLimit es menor que el "
                                                            "actual (1207 → 1206)"))),
                     qPrintable(seen));
            QCOMPARE(entries.size(), other.exitCode == 0 ? 3u : 2u);
        } else {
            // The undo first: the other publishes on the limit it put back. The publish first: the undo meets
            // it and is refused. Never both through with the other's entry above a lowered limit.
            QCOMPARE(other.exitCode, 0);
            if (ran.exitCode == 0) {
                QCOMPARE(entries, (std::vector<QStringList>{{"kept.xfs", "1", "10"},
                                                            {"sound_1205.xfs", "1205", "3"}}));
                QCOMPARE(limitNow, 1205);
            } else {
                QCOMPARE(ran.exitCode, 1);
                QVERIFY2(ran.err.contains(QStringLiteral("después de ese cambio algo más cambió")),
                         qPrintable(seen));
                QCOMPARE(entries.size(), 3u);
                QCOMPARE(limitNow, 1205);
            }
        }
    }
}

void TeamTest::changeWaitsNoLongerThanTheLockWait()
{
    // Another change holds the lock all the while: nothing is written, and the operator is told why.
    const QString profile = QStringLiteral("legacy");
    TestServer& admin = server(profile);
    Operator a = operatorOn(profile, QStringLiteral("a"));
    a.moreSettings = QStringLiteral("read_timeout=2\n"); // a lock wait of 1 s
    admin.exec(QStringLiteral("SELECT GET_LOCK('fetch_publisher:vkrs', 10)"));
    const auto release =
        qScopeGuard([&] { admin.exec(QStringLiteral("SELECT RELEASE_LOCK('fetch_publisher:vkrs')")); });
    const QString busy =
        QStringLiteral("no se escribió nada: en 127.0.0.1:%1/vkrs hay otro cambio en curso (una "
                       "publicación o una anulación de otro operador o de otra herramienta) que "
                       "no terminó en 1 s. Vuelva a intentarlo cuando termine.")
            .arg(a.settings.port);
    for (const bool dry : {true, false}) {
        QStringList arguments = publishArguments(QStringLiteral("graphics"),
                                                 QStringLiteral("Graphics_1205.xfs"), QStringLiteral("1205"));
        if (dry)
            arguments << QStringLiteral("--dry-run");
        const CommandLineRun refused = run(a, arguments);
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.out, QString()); // not even what it would publish: it would not
        QVERIFY2(refused.err.contains(QStringLiteral("Error al realizar la operación: ") + busy),
                 qPrintable(refused.err));
    }
    QCOMPARE(list(profile), (std::vector<QStringList>{{"kept.xfs", "1", "10"}}));
    QCOMPARE(limit(profile), 1204);
}

void TeamTest::undoGoesByIdsAndTheLogsOrder_data()
{
    QTest::addColumn<QString>("profile");
    QTest::newRow("normal") << "normal";
    QTest::newRow("legacy") << "legacy";
}

void TeamTest::undoGoesByIdsAndTheLogsOrder()
{
    QFETCH(QString, profile);
    TestServer& admin = server(profile);
    createTeamLog(profile);
    const Operator a = operatorOn(profile, QStringLiteral("a"));
    const Operator b = operatorOn(profile, QStringLiteral("b"), true);
    const Operator c = operatorOn(profile, QStringLiteral("c"));
    const auto undoRows = [&] {
        return admin.scalar(QStringLiteral("SELECT COUNT(*) FROM fetch_publisher_log WHERE action = 'undo'"))
            .toInt();
    };

    // C's change comes before A's; B takes A's back by its id. A's own undo then has nothing to take: C's
    // change came before, and stands in nobody's way.
    QCOMPARE(publish(c, QStringLiteral("sound"), QStringLiteral("Sound_1205.xfs"), QStringLiteral("1205"))
                 .exitCode,
             0);
    const QString aChange = changeIdIn(
        publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1206.xfs"), QStringLiteral("1206"))
            .err);
    QCOMPARE(run(b, {QStringLiteral("undo"), QStringLiteral("--change"), aChange}).exitCode, 0);
    const CommandLineRun nothing = run(a, {QStringLiteral("undo")});
    QCOMPARE(nothing.exitCode, 1);
    QVERIFY2(nothing.err.contains(QStringLiteral("no hay nada que deshacer")) &&
                 !nothing.err.contains(QStringLiteral("Sound_1205")),
             qPrintable(nothing.err));
    QCOMPARE(limit(profile), 1205);

    // By its id, then plainly: the plain undo takes the change before, not the one taken back again.
    const QString first = changeIdIn(
        publish(a, QStringLiteral("avatar"), QStringLiteral("Avatar_1206.xfs"), QStringLiteral("1206")).err);
    const QString second = changeIdIn(
        publish(a, QStringLiteral("root"), QStringLiteral("root_1207.xfs"), QStringLiteral("1207")).err);
    QCOMPARE(run(a, {QStringLiteral("undo"), QStringLiteral("--change"), second}).exitCode, 0);
    const CommandLineRun plain = run(a, {QStringLiteral("undo")});
    QCOMPARE(plain.exitCode, 0);
    QVERIFY2(plain.out.startsWith(QStringLiteral("Publicación deshecha: \"Avatar_1206.xfs\"")),
             qPrintable(plain.out));
    QCOMPARE(limit(profile), 1205);
    Q_UNUSED(first);

    // Undone, then put back by hand as the change had left it: still undone, never undone twice.
    admin.exec(
        QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'root_1207.xfs', 1207, 3)"));
    admin.exec(QStringLiteral(
        "INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\Avatar.xfs', 'Avatar_1206.xfs', 1206, 3)"));
    admin.exec(QStringLiteral("UPDATE velkarisver SET VersionLimit = 1207"));
    const std::vector<QStringList> putBack = list(profile);
    const int undosBefore = undoRows();
    const CommandLineRun again = run(a, {QStringLiteral("undo"), QStringLiteral("--change"), second});
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains(QStringLiteral("ese cambio ya se deshizo (")) &&
                 again.err.contains(QStringLiteral("un cambio se deshace una sola vez")),
             qPrintable(again.err));
    QCOMPARE(run(a, {QStringLiteral("undo")}).exitCode, 1);
    QCOMPARE(list(profile), putBack);
    QCOMPARE(limit(profile), 1207);
    QCOMPARE(undoRows(), undosBefore);
}

void TeamTest::undoTakesBackOnlyWhatAReleaseLeft_data()
{
    QTest::addColumn<bool>("teamLog"); // undo --change by the log; else a plain undo by the journal
    QTest::newRow("by its id in the team's log") << true;
    QTest::newRow("plainly, from the journal") << false;
}

void TeamTest::undoTakesBackOnlyWhatAReleaseLeft()
{
    // Tables without transactions, E2 already listed; a trigger refuses E2 inside the release [E1, E2], so
    // only E1 stays. Once the trigger is gone, an undo of the release takes back E1, and only E1.
    QFETCH(bool, teamLog);
    const QString profile = QStringLiteral("legacy");
    TestServer& admin = server(profile);
    if (teamLog)
        createTeamLog(profile);
    admin.exec(
        QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'M', '.\\\\Graphics.xfs', 'e2.xfs', 1205, 3)"));
    admin.exec(
        QStringLiteral("CREATE TRIGGER release_fault BEFORE INSERT ON velkarisfile FOR EACH ROW IF "
                       "NEW.RemoteFile = 'e2.xfs' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'not "
                       "this one'; END IF"));
    auto dropTrigger =
        qScopeGuard([&] { admin.exec(QStringLiteral("DROP TRIGGER IF EXISTS release_fault")); });
    const Operator a = operatorOn(profile, QStringLiteral("a"));
    for (const char* name : {"e1.xfs", "e2.xfs"}) {
        QFile file(work->filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("xfs") == 3);
    }
    QFile manifest(work->filePath(QStringLiteral("release.json")));
    QVERIFY(manifest.open(QIODevice::WriteOnly));
    manifest.write(
        QStringLiteral(R"({"limit": 1205, "entries": [{"target": "root", "file": "%1", "version": 1205},
        {"target": "graphics", "file": "%2", "version": 1205}]})")
            .arg(work->filePath(QStringLiteral("e1.xfs")), work->filePath(QStringLiteral("e2.xfs")))
            .toUtf8());
    manifest.close();
    const CommandLineRun partly =
        run(a, {QStringLiteral("release"), manifest.fileName(), QStringLiteral("--allow-duplicate")});
    QCOMPARE(partly.exitCode, 4);
    QVERIFY2(partly.err.contains(QStringLiteral("1 de sus 2 entradas (e1.xfs)")), qPrintable(partly.err));
    dropTrigger.dismiss();
    admin.exec(QStringLiteral("DROP TRIGGER release_fault"));
    const std::vector<QStringList> withE1 = list(profile);
    QCOMPARE(withE1, (std::vector<QStringList>{
                         {"e1.xfs", "1205", "3"}, {"e2.xfs", "1205", "3"}, {"kept.xfs", "1", "10"}}));

    const QStringList undo =
        teamLog ? QStringList{QStringLiteral("undo"), QStringLiteral("--change"), changeIdIn(partly.err)}
                : QStringList{QStringLiteral("undo")};
    QStringList dry = undo;
    dry << QStringLiteral("--dry-run");
    const CommandLineRun said = run(a, dry);
    QCOMPARE(said.exitCode, 0);
    QCOMPARE(said.out,
             QStringLiteral("Se desharía: \"e1.xfs\" (FileVersion 1205, FileSize 3); VersionLimit 1204 → "
                            "1204.\n"));
    const CommandLineRun undone = run(a, undo);
    QCOMPARE(undone.exitCode, 0);
    QCOMPARE(list(profile), (std::vector<QStringList>{{"e2.xfs", "1205", "3"}, {"kept.xfs", "1", "10"}}));
    QCOMPARE(limit(profile), 1204);
}

void TeamTest::lostChangeIsSettledOnlyOnTheServerItReached_data()
{
    QTest::addColumn<QString>("way"); // how the later runs reach a server

    // The relay's port, as an SSH tunnel's, leads to another server for a while.
    QTest::newRow("the same address reaching another server") << "relay";
    // The same server, through its socket: it says it is the same one.
    QTest::newRow("the server's own socket") << "socket";
    // A host list whose first usable server is another one for a while.
    QTest::newRow("a host list") << "host list";
}

void TeamTest::lostChangeIsSettledOnlyOnTheServerItReached()
{
    // The COMMIT reaches the normal profile's server and its answer is lost. Elsewhere nothing is said of the
    // change and its record stays; on its server it is settled.
    QFETCH(QString, way);
    const int normalPort = server(QStringLiteral("normal")).port();
    const int legacyPort = server(QStringLiteral("legacy")).port();
    Operator a = operatorOn(QStringLiteral("normal"), QStringLiteral("a"));
    CuttingProxy relay(normalPort, QByteArrayLiteral("COMMIT"), CuttingProxy::Moment::BeforeTheServerHasIt);
    a.settings.port = relay.port();
    relay.arm();
    const CommandLineRun lost =
        publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"), QStringLiteral("1205"));
    QCOMPARE(lost.exitCode, 3);
    QVERIFY(relay.cut());
    const QDir state(a.state + QStringLiteral("/fetch-publisher"));
    const auto records = [&] { return state.entryList({QStringLiteral("pending-*.json")}, QDir::Files); };
    QCOMPARE(records().size(), 1);
    QFile saved(state.filePath(records().first()));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY2(QJsonDocument::fromJson(saved.readAll())
                 .object()
                 .value(QStringLiteral("server_identity"))
                 .toString()
                 .contains(QStringLiteral("port %1").arg(server(QStringLiteral("normal")).serverPort())),
             "the record names the server by what it says of itself");

    // Elsewhere: the legacy server holds what the publish found (no such entry, the limit before), which
    // there would read as "not saved", and the record dropped.
    Operator elsewhere = a;
    Operator home = a;
    if (way == QLatin1String("relay")) {
        relay.redirect(legacyPort);
    } else if (way == QLatin1String("socket")) {
        elsewhere.settings.socket = socketOf(QStringLiteral("legacy"));
        home.settings.socket = socketOf(QStringLiteral("normal"));
    } else {
        elsewhere.settings.port = normalPort;
        elsewhere.settings.host = QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(legacyPort).arg(normalPort);
        home.settings.port = normalPort;
        home.settings.host =
            QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(TestServer::closedPort()).arg(normalPort);
    }
    for (const QStringList& command :
         {QStringList{QStringLiteral("show")}, QStringList{QStringLiteral("undo")}}) {
        const CommandLineRun away = run(elsewhere, command);
        QVERIFY2(!away.err.contains(QStringLiteral("anterior")), qPrintable(away.err));
        QCOMPARE(records().size(), 1);
    }
    QCOMPARE(
        server(QStringLiteral("legacy")).scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile")).toInt(),
        1);

    if (way == QLatin1String("relay"))
        relay.redirect(normalPort);
    const CommandLineRun settled = run(home, {QStringLiteral("show")});
    QCOMPARE(settled.exitCode, 0);
    QVERIFY2(
        settled.err.contains(QStringLiteral("La publicación anterior (\"Graphics_1205.xfs\" con VersionLimit "
                                            "1205, del ")) &&
            settled.err.contains(QStringLiteral(") no quedó guardada; puede publicarla de nuevo.")),
        qPrintable(settled.err));
    QCOMPARE(records().size(), 0);
}

void TeamTest::readBackReadsWithoutLocksWhereLocksAreRefused()
{
    // Tables without transactions, the team's log on them; the server turns read_only on between the entry's
    // write and the limit's. The locking read is refused then, a plain one answers: what stayed is named at
    // once. The log's row cannot be written while the server refuses writes; it is written by the next run.
    const QString profile = QStringLiteral("legacy");
    TestServer& admin = server(profile);
    createTeamLog(profile);
    Operator a = operatorOn(profile, QStringLiteral("a"));
    CuttingProxy proxy(a.settings.port, QByteArrayLiteral("UPDATE velkarisver SET VersionLimit = ? WHERE"),
                       CuttingProxy::Moment::HeldUntilReleased);
    a.settings.port = proxy.port();
    proxy.arm();
    std::unique_ptr<QProcess> publishing(
        start(a, publishArguments(QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"),
                                  QStringLiteral("1205"))));
    QTRY_VERIFY_WITH_TIMEOUT(proxy.holding(), 10000);
    admin.exec(QStringLiteral("SET GLOBAL read_only = ON"));
    auto writable = qScopeGuard([&] { admin.exec(QStringLiteral("SET GLOBAL read_only = OFF")); });
    proxy.release();
    const CommandLineRun partly = finishCommandLine(*publishing, 30000);
    QCOMPARE(partly.exitCode, 4);
    QVERIFY2(
        partly.err.contains(QStringLiteral("la entrada quedó escrita en velkarisfile, pero VersionLimit no "
                                           "cambió")),
        qPrintable(partly.err));
    QVERIFY2(partly.err.contains(QStringLiteral("no se pudo anotar en el historial del equipo")),
             qPrintable(partly.err));
    QCOMPARE(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM fetch_publisher_log")).toInt(), 0);

    // While the server still refuses writes, nothing else is sent either.
    const CommandLineRun waiting = run(a, {QStringLiteral("show")});
    QVERIFY2(waiting.err.contains(QStringLiteral("aún no se pudo escribir")), qPrintable(waiting.err));
    writable.dismiss();
    admin.exec(QStringLiteral("SET GLOBAL read_only = OFF"));
    const QDir state(a.state + QStringLiteral("/fetch-publisher"));
    const QStringList owed = state.entryList({QStringLiteral("pending-*.json")});
    QCOMPARE(owed.size(), 1);
    QFile record(state.filePath(owed.front()));
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QByteArray recorded = record.readAll();
    record.close();
    const auto logRows = [&] {
        return admin.rows(
            QStringLiteral("SELECT outcome, limit_before, limit_after FROM fetch_publisher_log"));
    };
    const std::vector<QStringList> logged{{"partly written", "1204", "1204"}};
    const CommandLineRun next = run(a, {QStringLiteral("show")});
    QCOMPARE(next.exitCode, 0);
    QVERIFY2(next.err.contains(QStringLiteral("se anotó ahora en el historial del equipo")),
             qPrintable(next.err));
    QCOMPARE(logRows(), logged);
    QCOMPARE(state.entryList({QStringLiteral("pending-*.json")}).size(), 0);

    // A run that wrote the row and ended before it could remove the record (interrupted, or the machine went
    // down): the next one finds the row there, and neither writes it twice nor holds every change back.
    QVERIFY(record.open(QIODevice::WriteOnly) && record.write(recorded) == recorded.size());
    record.close();
    const CommandLineRun again = run(a, {QStringLiteral("show")});
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.err.contains(QStringLiteral("ya estaba anotado en el historial del equipo")),
             qPrintable(again.err));
    QCOMPARE(logRows(), logged);
    QCOMPARE(state.entryList({QStringLiteral("pending-*.json")}).size(), 0);
}

void TeamTest::dryRunFailsWhereTheChangeWould_data()
{
    QTest::addColumn<QString>("setting"); // what stands in the change's way
    QTest::newRow("an undo while another's later change stands") << "later change";
    QTest::newRow("a publish with a log the account may only read") << "log read only";
    QTest::newRow("an undo without DELETE") << "no delete";
}

void TeamTest::dryRunFailsWhereTheChangeWould()
{
    QFETCH(QString, setting);
    const QString profile = QStringLiteral("normal");
    TestServer& admin = server(profile);
    createTeamLog(profile, setting == QLatin1String("log read only") ? QStringLiteral("SELECT")
                                                                     : QStringLiteral("SELECT, INSERT"));
    const Operator a = operatorOn(profile, QStringLiteral("a"));
    const Operator b = operatorOn(profile, QStringLiteral("b"), true);
    QStringList command;
    if (setting == QLatin1String("log read only")) {
        command = publishArguments(QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"),
                                   QStringLiteral("1205"));
    } else {
        QCOMPARE(publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"),
                         QStringLiteral("1205"))
                     .exitCode,
                 0);
        if (setting == QLatin1String("later change"))
            QCOMPARE(
                publish(b, QStringLiteral("sound"), QStringLiteral("sound_1205.xfs"), QStringLiteral("1205"))
                    .exitCode,
                0);
        else
            admin.exec(QStringLiteral(
                "REVOKE DELETE ON vkrs.velkarisfile FROM 'vkop'@'127.0.0.1', 'vkop'@'localhost'"));
        command = {QStringLiteral("undo")};
    }
    const std::vector<QStringList> before = list(profile);
    QStringList dry = command;
    dry << QStringLiteral("--dry-run");

    const CommandLineRun said = run(a, dry);
    const CommandLineRun done = run(a, command);

    // Refused both times, for one reason, and the dry run says nothing would be done.
    QCOMPARE(said.exitCode, done.exitCode);
    QVERIFY2(done.exitCode != 0, qPrintable(done.err));
    QVERIFY2(!said.out.contains(QStringLiteral("Se desharía")), qPrintable(said.out));
    const QString reason = setting == QLatin1String("later change")
                               ? QStringLiteral("vino después otro cambio que sigue en pie")
                           : setting == QLatin1String("no delete") ? QStringLiteral("DELETE command denied")
                                                                   : QStringLiteral("INSERT command denied");
    QVERIFY2(said.err.contains(reason), qPrintable(said.err));
    QVERIFY2(done.err.contains(reason), qPrintable(done.err));
    QCOMPARE(list(profile), before);
}

void TeamTest::logAccountIsWhatTheServerSays_data()
{
    QTest::addColumn<bool>("trigger"); // the administrator ran the trigger log-table --sql prints
    QTest::newRow("with the trigger") << true;
    QTest::newRow("without it") << false;
}

void TeamTest::logAccountIsWhatTheServerSays()
{
    // B's account, with the SELECT and INSERT the log's set-up gives, adds a row in A's name and a limit
    // nobody had. With the trigger the server writes B's own account in it; without, the row says what B
    // wrote, and check says the log cannot prove who wrote a row.
    QFETCH(bool, trigger);
    const QString profile = QStringLiteral("normal");
    TestServer& admin = server(profile);
    createTeamLog(profile, QStringLiteral("SELECT, INSERT"), trigger);
    const Operator a = operatorOn(profile, QStringLiteral("a"));
    const Operator b = operatorOn(profile, QStringLiteral("b"), true);
    {
        mariadb::Session forger(b.settings, ServerAddress(QStringLiteral("127.0.0.1"), b.settings.port));
        forger.execute(QByteArrayLiteral(
            "INSERT INTO vkrs.fetch_publisher_log (change_id, changed_at, db_account, operator, machine, "
            "front_end, "
            "action, entries, limit_before, limit_after, undoes, list_count, list_digest, outcome) VALUES "
            "('00000000000000000000000000000001', UTC_TIMESTAMP(3), 'vkop@127.0.0.1', 'ana', 'ops1', "
            "'command line', "
            "'publish', '[]', 900, 1204, NULL, 1, 0, 'published')"));
    }
    const QString account =
        admin.scalar(QStringLiteral("SELECT db_account FROM fetch_publisher_log")).toString();
    QVERIFY2(account ==
                 (trigger ? QStringLiteral("vkop_second@127.0.0.1") : QStringLiteral("vkop@127.0.0.1")),
             qPrintable(account));
    // A change of the tool's own: the server's account either way (USER(): the login and its host).
    QCOMPARE(
        publish(a, QStringLiteral("graphics"), QStringLiteral("Graphics_1205.xfs"), QStringLiteral("1205"))
            .exitCode,
        0);
    QCOMPARE(
        admin.scalar(QStringLiteral("SELECT db_account FROM fetch_publisher_log ORDER BY seq DESC LIMIT 1"))
            .toString(),
        QStringLiteral("vkop@127.0.0.1"));

    const CommandLineRun checked = run(a, {QStringLiteral("check")});
    QVERIFY2(checked.out.contains(trigger
                                      ? QStringLiteral("la cuenta de cada fila la pone el servidor (USER()")
                                      : QStringLiteral("la cuenta de cada fila es la que dice el cliente")),
             qPrintable(checked.out));
    QCOMPARE(checked.out.contains(
                 QStringLiteral("una cuenta que pueda añadir filas puede escribirlas en nombre de otra")),
             !trigger);
    const CommandLineRun json =
        run(a, {QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8())
                 .object()
                 .value(QStringLiteral("change_log"))
                 .toObject()
                 .value(QStringLiteral("account_set_by"))
                 .toString(),
             trigger ? QStringLiteral("server") : QStringLiteral("client"));
    // The probe left nothing behind.
    QCOMPARE(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM fetch_publisher_log")).toInt(), 2);
}

void TeamTest::logTableSqlMeansExactlyItself_data()
{
    QTest::addColumn<QString>("mode"); // the administrator's session's sql_mode; empty: the server's
    QTest::addColumn<bool>("logsIn");  // the operator's password is right: the account as the server names it
    QTest::newRow("the server's mode") << QString() << true;
    QTest::newRow("ANSI_QUOTES") << QStringLiteral("ANSI_QUOTES") << true;
    QTest::newRow("NO_BACKSLASH_ESCAPES") << QStringLiteral("NO_BACKSLASH_ESCAPES") << true;
    QTest::newRow("ANSI and NO_BACKSLASH_ESCAPES") << QStringLiteral("ANSI,NO_BACKSLASH_ESCAPES") << true;
    QTest::newRow("ORACLE") << QStringLiteral("ORACLE") << true;
    QTest::newRow("no login: any host") << QString() << false;
}

// A database and an account whose names hold quotes, backticks, a semicolon and a comment: the printed SQL,
// run by the mariadb client as an administrator runs it, creates exactly that table and grants exactly that
// account, whatever the session's sql_mode, and does nothing else.
void TeamTest::logTableSqlMeansExactlyItself()
{
    QFETCH(QString, mode);
    QFETCH(bool, logsIn);
    TestServer& admin = server(QStringLiteral("normal"));
    const QString database = QStringLiteral("vk`rs';\"-- x");
    const QString user = QStringLiteral("op'\";DROP TABLE sentinel;--`");
    const QString password = QStringLiteral("hostile-names");
    // Written here by the test's own quoting, checked below by what the server holds.
    const QString databaseName = u'`' + QString(database).replace(u'`', QStringLiteral("``")) + u'`';
    const QString accountName =
        u'`' + QString(user).replace(u'`', QStringLiteral("``")) + QStringLiteral("`@`127.0.0.1`");
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(databaseName));
    admin.exec(QStringLiteral("CREATE DATABASE %1").arg(databaseName));
    admin.exec(QStringLiteral("CREATE TABLE %1.sentinel (x INT)").arg(databaseName));
    admin.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sentinel (x INT)"));
    admin.exec(QStringLiteral("DROP USER IF EXISTS %1").arg(accountName));
    // Only from this address: a GRANT to any host ('%') would find no such account.
    admin.exec(QStringLiteral("CREATE USER %1 IDENTIFIED BY '%2'").arg(accountName, password));
    admin.exec(QStringLiteral("GRANT SELECT ON %1.sentinel TO %2").arg(databaseName, accountName));
    const auto cleanUp = qScopeGuard([&] {
        admin.exec(QStringLiteral("DROP USER IF EXISTS %1").arg(accountName));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(databaseName));
        admin.exec(QStringLiteral("DROP TABLE IF EXISTS sentinel"));
    });

    QProcessEnvironment environment =
        commandLineEnvironment(admin.operatorSettings(), work->filePath(QStringLiteral("state")),
                               work->filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("FETCH_PUBLISHER_DATABASE"), database);
    environment.insert(QStringLiteral("FETCH_PUBLISHER_USER"), user);
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PASSWORD"),
                       logsIn ? password : QStringLiteral("wrong"));
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE),
               {QStringLiteral("log-table"), QStringLiteral("--sql")});
    const CommandLineRun printed = finishCommandLine(tool, 30000);
    QCOMPARE(printed.exitCode, 0);
    if (logsIn) {
        QVERIFY2(!printed.err.contains(QStringLiteral("No se pudo iniciar sesión")), qPrintable(printed.err));
        QVERIFY2(printed.out.contains(QStringLiteral(" TO %1;\n").arg(accountName)), qPrintable(printed.out));
    } else {
        QVERIFY2(printed.err.contains(QStringLiteral("para saber cómo nombra el servidor la cuenta")) &&
                     printed.err.contains(QStringLiteral("Access denied")),
                 qPrintable(printed.err));
        QVERIFY2(
            printed.out.contains(
                QStringLiteral(" TO `%1`@`%`;\n").arg(QString(user).replace(u'`', QStringLiteral("``")))),
            qPrintable(printed.out));
        // The administrator makes the account any host may use, as the note asks.
        admin.exec(QStringLiteral("CREATE USER `%1`@`%` IDENTIFIED BY 'x'")
                       .arg(QString(user).replace(u'`', QStringLiteral("``"))));
    }
    const auto dropAnyHost = qScopeGuard([&] {
        admin.exec(QStringLiteral("DROP USER IF EXISTS `%1`@`%`")
                       .arg(QString(user).replace(u'`', QStringLiteral("``"))));
    });

    QProcess client;
    client.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("--batch"),
                                             QStringLiteral("--socket=") + TestServer::fixtureDirectory() +
                                                 QStringLiteral("/mysqld.sock"),
                                             QStringLiteral("--user=root")});
    if (!mode.isEmpty())
        client.write(QStringLiteral("SET SESSION sql_mode = '%1';\n").arg(mode).toUtf8());
    client.write(printed.out.toUtf8());
    client.closeWriteChannel();
    const CommandLineRun ran = finishCommandLine(client, 30000);
    QVERIFY2(ran.exitCode == 0, qPrintable(ran.err));

    // The log in that database and no other, the sentinels where they were, and the grant to that account.
    std::vector<QStringList> logs;
    for (const QStringList& row : admin.rows(QStringLiteral(
             "SELECT TABLE_SCHEMA, TABLE_NAME FROM information_schema.TABLES WHERE TABLE_NAME IN "
             "('fetch_publisher_log', 'sentinel')")))
        logs.push_back(row);
    std::sort(logs.begin(), logs.end());
    QCOMPARE(logs, (std::vector<QStringList>{{database, QStringLiteral("fetch_publisher_log")},
                                             {database, QStringLiteral("sentinel")},
                                             {QStringLiteral("vkrs"), QStringLiteral("sentinel")}}));
    // Earlier tests' grants on vkrs' log outlive it.
    std::vector<QStringList> grants;
    for (const QStringList& row :
         admin.rows(QStringLiteral("SELECT User, Host, Db, Table_priv FROM mysql.tables_priv WHERE "
                                   "Table_name = 'fetch_publisher_log'")))
        if (row.value(2) != QLatin1String("vkrs"))
            grants.push_back(row);
    QCOMPARE(grants,
             (std::vector<QStringList>{{user, logsIn ? QStringLiteral("127.0.0.1") : QStringLiteral("%"),
                                        database, QStringLiteral("Select,Insert")}}));
}

void TeamTest::logTableSqlRefusesNamesItCannotQuote_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("account"); // CURRENT_USER()
    QTest::addColumn<QString>("refusal");
    const QString sql = QStringLiteral("no se puede escribir el SQL del historial del equipo: ");
    const QString rest = QStringLiteral(
        ", que un cliente de MySQL o MariaDB leería de otro modo; use un nombre sin caracteres "
        "de control ni barras invertidas");
    QTest::newRow("a newline in the database")
        << QStringLiteral("vkrs\nDROP TABLE x;") << QStringLiteral("vkop@127.0.0.1")
        << sql + QStringLiteral("el nombre de la base de datos, \"vkrs␊DROP TABLE x;\", contiene U+000A") +
               rest;
    QTest::newRow("a backslash in the user")
        << QStringLiteral("vkrs") << QStringLiteral("vk\\'op@127.0.0.1")
        << sql + QStringLiteral("el usuario de la cuenta, \"vk\\'op\", contiene \"\\\"") + rest;
    QTest::newRow("a C1 control in the host")
        << QStringLiteral("vkrs") << QStringLiteral("vkop@10.0.\u00850.1")
        << sql + QStringLiteral("el host de la cuenta, \"10.0.\uFFFD0.1\", contiene U+0085") + rest;
    QTest::newRow("the line separator in the database")
        << QStringLiteral("vk\u2028rs") << QStringLiteral("vkop@%")
        << sql + QStringLiteral("el nombre de la base de datos, \"vk<U+2028>rs\", contiene U+2028") + rest;
    QTest::newRow("no database") << QString() << QStringLiteral("vkop@%")
                                 << sql + QStringLiteral("el nombre de la base de datos está vacío");
}

void TeamTest::logTableSqlRefusesNamesItCannotQuote()
{
    QFETCH(QString, database);
    QFETCH(QString, account);
    QFETCH(QString, refusal);
    ConnectionSettings settings;
    settings.database = database;
    try {
        changeLogSetUpSql(settings, account);
        QFAIL("written");
    } catch (const Error& error) {
        QCOMPARE(error.message(), refusal);
    }
}

QTEST_MAIN(TeamTest)
#include "tst_servers_team.moc"
