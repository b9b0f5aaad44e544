#include "store/Statements.h"
#include "tests/support/CommandLineProcess.h"
#include "tests/support/CuttingProxy.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>

// The tool on a three-node Galera cluster, given as an ordered host list. Each node is inspected through an
// administrator session of its own; reads there wait until the node has applied what the cluster committed.
class ClusterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void publishThroughOneNodeIsWholeOnAnother();
    void stoppedNodeIsPassedOver();
    void nodeOutsideThePrimaryComponentIsPassedOver();
    void deadItemsAtTheTopOfTheListArePassedOver();
    void concurrentPublishesThroughTwoNodes();
    void lostCommitIsSettledAtTheNextConnection_data();
    void lostCommitIsSettledAtTheNextConnection();
    void undoWaitsForTheChangesThatCameAfterItOnAnyNode();
    void changeLogRowIsSeenFromEveryNode();
    void concurrentChangesThroughTwoNodesGoOneAtATime_data();
    void concurrentChangesThroughTwoNodesGoOneAtATime();
    void checkSaysTheClusterKeepsChangesOneAtATime();

private:
    static void cluster(const QStringList& arguments);
    TestServer& node(int number) { return *nodes.at(static_cast<std::size_t>(number - 1)); }
    QString address(int number) { return QStringLiteral("127.0.0.1:%1").arg(node(number).port()); }
    ConnectionSettings listOf(const QStringList& addresses);
    QString serverShown(TestWindow& form) { return form.serverStatus()->text(); }
    void prepare(TestWindow& form, const QString& remoteFile, const QString& limit);
    QProcess* startPublish(const QStringList& addresses, const QString& remoteFile, const QString& limit);
    void restoreCluster();

    std::array<std::unique_ptr<TestServer>, 3> nodes;
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    QTemporaryDir files;
};

void ClusterTest::cluster(const QStringList& arguments)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/scripts/galera-cluster.sh"),
                 QStringList{arguments.first(), QStringLiteral(FETCH_PUBLISHER_GALERA_DIR)} +
                     arguments.mid(1));
    QVERIFY2(script.waitForFinished(180000) && script.exitCode() == 0, qPrintable(arguments.join(u' ')));
}

void ClusterTest::initTestCase()
{
    for (int number = 1; number <= 3; ++number) {
        nodes[static_cast<std::size_t>(number - 1)] =
            std::make_unique<TestServer>(TestServer::clusterNodeDirectory(number));
    }
}

void ClusterTest::restoreCluster()
{
    cluster({QStringLiteral("start")}); // starts what is stopped, ends an isolation
    for (auto& admin : nodes) {
        admin->reconnect();
        admin->exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
    }
}

void ClusterTest::init()
{
    restoreCluster();
    node(1).resetTables(100);
    node(1).exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'kept.xfs', 1, 10)"));
    messenger.take();
}

void ClusterTest::cleanupTestCase()
{
    restoreCluster();
}

ConnectionSettings ClusterTest::listOf(const QStringList& addresses)
{
    ConnectionSettings settings = node(1).operatorSettings();
    settings.host = addresses.join(u',');
    return settings;
}

void ClusterTest::prepare(TestWindow& form, const QString& remoteFile, const QString& limit)
{
    form.graphicsTarget()->setChecked(true);
    form.tick();
    form.remoteFileEdit()->setText(remoteFile);
    form.fileVersionEdit()->setText(QStringLiteral("1205"));
    form.fileSizeEdit()->setText(QStringLiteral("4096"));
    form.versionLimitEdit()->setText(limit);
}

void ClusterTest::publishThroughOneNodeIsWholeOnAnother()
{
    TestWindow form(listOf({address(1), address(2), address(3)}), messenger, chooser);
    prepare(form, QStringLiteral("cluster.xfs"), QStringLiteral("150"));

    form.publishButton()->click();

    QCOMPARE(messenger.take(), (QStringList{Expected::inserted, Expected::limitUpdated}));
    QVERIFY2(serverShown(form).contains(address(1) + QStringLiteral("/vkrs")), qPrintable(serverShown(form)));
    QCOMPARE(
        node(3).rows(QStringLiteral("SELECT ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, "
                                    "FileSize FROM velkarisfile WHERE RemoteFile = 'cluster.xfs'")),
        (std::vector<QStringList>{{"701", "M", ".\\Graphics.xfs", "cluster.xfs", "1205", "4096"}}));
    QCOMPARE(node(3).scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(), 150);
}

void ClusterTest::stoppedNodeIsPassedOver()
{
    TestWindow form(listOf({address(1), address(2), address(3)}), messenger, chooser);
    form.readButton()->click();
    QVERIFY(serverShown(form).contains(address(1)));
    cluster({QStringLiteral("stop-node"), QStringLiteral("1")});

    QElapsedTimer clock;
    clock.start();
    form.readButton()->click();
    qInfo("failover to node 2 after node 1 stopped: %lld ms", static_cast<long long>(clock.elapsed()));

    QCOMPARE(messenger.take(), QStringList());
    QCOMPARE(form.versionLimitEdit()->text(), QStringLiteral("100"));
    QVERIFY2(serverShown(form).contains(address(2) + QStringLiteral("/vkrs")), qPrintable(serverShown(form)));
}

void ClusterTest::nodeOutsideThePrimaryComponentIsPassedOver()
{
    TestWindow form(listOf({address(1), address(2), address(3)}), messenger, chooser);
    form.readButton()->click();
    cluster({QStringLiteral("isolate"), QStringLiteral("1")});

    // Node 1 still answers, but may no longer take writes: a session on it, old or new, is left.
    QElapsedTimer clock;
    clock.start();
    form.readButton()->click();
    qInfo("failover to node 2 after node 1 left the primary component: %lld ms",
          static_cast<long long>(clock.elapsed()));
    QCOMPARE(messenger.take(), QStringList());
    QVERIFY2(serverShown(form).contains(address(2)), qPrintable(serverShown(form)));

    TestWindow fresh(listOf({address(1), address(2), address(3)}), messenger, chooser);
    prepare(fresh, QStringLiteral("isolated.xfs"), QStringLiteral("160"));
    fresh.publishButton()->click();
    QCOMPARE(messenger.take(), (QStringList{Expected::inserted, Expected::limitUpdated}));
    QVERIFY2(serverShown(fresh).contains(address(2)), qPrintable(serverShown(fresh)));
    QCOMPARE(node(3).scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(), 160);
}

void ClusterTest::deadItemsAtTheTopOfTheListArePassedOver()
{
    // Listening but never accepting: the kernel completes the handshake, and no greeting ever comes.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    ConnectionSettings settings =
        listOf({QStringLiteral("127.0.0.1:%1").arg(TestServer::closedPort()),
                QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()), address(1)});
    TestWindow form(settings, messenger, chooser);

    QElapsedTimer clock;
    clock.start();
    form.readButton()->click();
    const qint64 tookMs = clock.elapsed();

    QCOMPARE(messenger.take(), QStringList());
    QVERIFY2(serverShown(form).contains(address(1)), qPrintable(serverShown(form)));
    // Each dead item costs at most its connect timeout.
    QVERIFY2(tookMs < 1000LL * (2 * settings.connectTimeoutSeconds + 1), qPrintable(QString::number(tookMs)));
}

QProcess* ClusterTest::startPublish(const QStringList& addresses, const QString& remoteFile,
                                    const QString& limit)
{
    const QString path = files.filePath(remoteFile);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("xfs");
    file.close();
    // Whichever goes second may lower the limit the first set: allowed, as both mean to publish.
    return startCommandLine({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("sound"),
                             QStringLiteral("--file"), path, QStringLiteral("--version"), QStringLiteral("3"),
                             QStringLiteral("--limit"), limit, QStringLiteral("--allow-lower-limit")},
                            listOf(addresses), files.filePath(QStringLiteral("state-") + remoteFile),
                            files.filePath(QStringLiteral("config")), this);
}

void ClusterTest::concurrentPublishesThroughTwoNodes()
{
    int conflicts = 0;
    constexpr int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        node(1).resetTables(100);
        const QString first = QStringLiteral("first-%1.xfs").arg(round);
        const QString second = QStringLiteral("second-%1.xfs").arg(round);
        // The same row written through two nodes at the same moment: certification lets one through.
        QProcess* one = startPublish({address(1)}, first, QStringLiteral("301"));
        QProcess* two = startPublish({address(2)}, second, QStringLiteral("302"));
        QStringList published;
        for (auto [process, name] : {std::pair{one, first}, std::pair{two, second}}) {
            QVERIFY2(process->waitForFinished(30000), "a publish hung");
            const QString errors = QString::fromUtf8(process->readAllStandardError());
            if (process->exitCode() == 0) {
                published << name;
            } else {
                ++conflicts;
                QCOMPARE(process->exitCode(), 1);
                QVERIFY2(
                    errors.contains(QStringLiteral("otra escritura simultánea en el servidor chocó con esta "
                                                   "publicación y el servidor la deshizo")),
                    qPrintable(errors));
                QVERIFY2(errors.contains(
                             QStringLiteral("no se publicó nada. Lea los datos de nuevo (\"Obtener datos\" o "
                                            "fetch-publisher show) y vuelva a publicar.")),
                         qPrintable(errors));
            }
        }
        QVERIFY(!published.isEmpty());
        published.sort();
        // Whole or nothing, and nothing twice, seen through the third node.
        std::vector<QStringList> expected;
        for (const QString& name : std::as_const(published))
            expected.push_back({name});
        QCOMPARE(node(3).rows(QStringLiteral("SELECT RemoteFile FROM velkarisfile ORDER BY RemoteFile")),
                 expected);
        const int limit = node(3).scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt();
        QVERIFY((limit == 301 && published.contains(first)) || (limit == 302 && published.contains(second)));
    }
    qInfo("concurrent publishes through two nodes: %d rounds, %d refused whole by a conflict", rounds,
          conflicts);
}

void ClusterTest::lostCommitIsSettledAtTheNextConnection_data()
{
    QTest::addColumn<bool>("reached");
    QTest::addColumn<bool>("teamLog"); // the team's change log, the change's row in its own transaction
    QTest::addColumn<QString>("settled");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("COMMIT reached the server, with the team's log") << true << true << ") sí quedó guardada."
                                                                    << "published";
    QTest::newRow("COMMIT never reached it, with the team's log")
        << false << true << ") no quedó guardada; puede publicarla de nuevo."
        << "failed";
    // Without the log, what the publish would leave could be another's just like it: said, not decided.
    QTest::newRow("COMMIT reached the server, no log")
        << true << false << "pero eso pudo dejarlo también otro cambio igual"
        << "unknown";
    QTest::newRow("COMMIT never reached it, no log")
        << false << false << ") no quedó guardada; puede publicarla de nuevo."
        << "failed";
}

void ClusterTest::lostCommitIsSettledAtTheNextConnection()
{
    // Sent through node 1, its answer lost; settled by the next connection, through node 2: the record names
    // the cluster, whose nodes hold the same data.
    QFETCH(bool, reached);
    QFETCH(bool, teamLog);
    QFETCH(QString, settled);
    QFETCH(QString, outcome);
    node(1).exec(QStringLiteral("DROP TABLE IF EXISTS fetch_publisher_log"));
    if (teamLog) {
        node(1).exec(Statements::ChangeLog(QStringLiteral("fetch_publisher_log")).createTable());
        node(1).exec(
            QStringLiteral("GRANT SELECT, INSERT ON vkrs.fetch_publisher_log TO 'vkop'@'127.0.0.1'"));
    }
    const auto dropLog =
        qScopeGuard([&] { node(1).exec(QStringLiteral("DROP TABLE IF EXISTS fetch_publisher_log")); });
    CuttingProxy proxy(node(1).port(),
                       QByteArray("\x03"
                                  "COMMIT"),
                       reached ? CuttingProxy::Moment::AfterTheServerHasIt
                               : CuttingProxy::Moment::BeforeTheServerHasIt);
    QTemporaryDir state;
    TestWindow form(listOf({QStringLiteral("127.0.0.1:%1").arg(proxy.port())}), messenger, chooser,
                    state.path());
    form.readButton()->click();
    prepare(form, QStringLiteral("cut.xfs"), QStringLiteral("170"));
    proxy.arm();

    form.publishButton()->click();
    QVERIFY(proxy.cut());
    QStringList shown = messenger.take();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(Expected::publishFailed + Expected::commitOutcomeUnknown),
             qPrintable(shown[0]));

    TestWindow later(listOf({address(2)}), messenger, chooser, state.path());
    later.readButton()->click(); // the next connection checks on the server and says which
    shown = messenger.take();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(
        shown[0].contains(QStringLiteral("la publicación anterior (\"cut.xfs\" con VersionLimit 170, del "),
                          Qt::CaseInsensitive),
        qPrintable(shown[0]));
    QVERIFY2(shown[0].contains(settled), qPrintable(shown[0]));
    QCOMPARE(node(3)
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile WHERE RemoteFile = 'cut.xfs'"))
                 .toInt(),
             reached ? 1 : 0);
    QCOMPARE(node(3).scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(),
             reached ? 170 : 100);
    // The journal has the publish, then its settled outcome.
    const QList<JournalRecord> journal = later.journal().read().records;
    QCOMPARE(journal.size(), 2);
    QCOMPARE(outcomeName(journal[0].outcome), QStringLiteral("unknown"));
    QCOMPARE(outcomeName(journal[1].outcome), outcome);
    QCOMPARE(journal[1].settles, journal[0].time);
    // Undecided, the record stays for the operator.
    QCOMPARE(QDir(later.pending().folder()).entryList({QStringLiteral("pending-*.json")}).size(),
             outcome == QLatin1String("unknown") ? 1 : 0);
    later.readButton()->click(); // said once: nothing more to say
    QCOMPARE(messenger.take(), QStringList());
}

void ClusterTest::undoWaitsForTheChangesThatCameAfterItOnAnyNode()
{
    // Two operators, each on a node and a machine of their own.
    QTemporaryDir stateA;
    QTemporaryDir stateB;
    node(1).exec(QStringLiteral("GRANT DELETE ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1'"));
    TestWindow a(listOf({address(1)}), messenger, chooser, stateA.path());
    TestWindow b(listOf({address(2)}), messenger, chooser, stateB.path());
    const auto undo = [&](TestWindow& form) {
        messenger.answers = {true};
        form.undoShortcut()->activated();
        messenger.takeQuestions();
        return messenger.take();
    };
    const auto entries = [&] {
        return node(3).rows(QStringLiteral("SELECT RemoteFile FROM velkarisfile ORDER BY RemoteFile"));
    };
    prepare(a, QStringLiteral("a.xfs"), QStringLiteral("150"));
    a.publishButton()->click();
    prepare(b, QStringLiteral("b.xfs"), QStringLiteral("150"));
    b.publishButton()->click();
    messenger.take();

    const QStringList refused = undo(a);
    QCOMPARE(refused.size(), 1);
    QVERIFY2(
        refused[0].startsWith(QStringLiteral("Error al deshacer: no se deshizo nada: después de ese cambio "
                                             "algo más cambió en %1/vkrs (la aplicación 701 tiene ahora 3 "
                                             "entradas en velkarisfile, y el cambio las dejó en 2)")
                                  .arg(address(1))),
        qPrintable(refused[0]));
    QCOMPARE(entries(), (std::vector<QStringList>{{"a.xfs"}, {"b.xfs"}, {"kept.xfs"}}));

    // B takes back B's own change on its node; then nothing stands after A's.
    QVERIFY2(undo(b).value(0).startsWith(QStringLiteral("Publicación deshecha: \"b.xfs\"")), "B's undo");
    QVERIFY2(undo(a).value(0).startsWith(QStringLiteral("Publicación deshecha: \"a.xfs\"")), "A's undo");
    QCOMPARE(entries(), (std::vector<QStringList>{{"kept.xfs"}}));
    QCOMPARE(node(3).scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(), 100);
}

void ClusterTest::changeLogRowIsSeenFromEveryNode()
{
    // The team's change log, replicated as the game's tables are: a publish through one node is in the log
    // read from the others, with its row written in the publish's own transaction.
    node(1).exec(QStringLiteral("DROP TABLE IF EXISTS fetch_publisher_log"));
    node(1).exec(Statements::ChangeLog(QStringLiteral("fetch_publisher_log")).createTable());
    const auto dropLog = qScopeGuard([&] { node(1).exec(QStringLiteral("DROP TABLE fetch_publisher_log")); });
    node(1).exec(QStringLiteral("GRANT SELECT, INSERT ON vkrs.fetch_publisher_log TO 'vkop'@'127.0.0.1'"));
    QTemporaryDir stateA;
    QTemporaryDir stateB;
    TestWindow a(listOf({address(1)}), messenger, chooser, stateA.path());
    prepare(a, QStringLiteral("logged.xfs"), QStringLiteral("160"));
    a.publishButton()->click();
    QCOMPARE(messenger.take(), (QStringList{Expected::inserted, Expected::limitUpdated}));

    QCOMPARE(node(3).rows(QStringLiteral(
                 "SELECT action, outcome, limit_before, limit_after FROM fetch_publisher_log")),
             (std::vector<QStringList>{{"publish", "published", "100", "160"}}));
    TestWindow b(listOf({address(2)}), messenger, chooser, stateB.path());
    b.readButton()->click();
    QCOMPARE(messenger.take(), QStringList());
    const QString newest = b.newestChangeStatus()->text();
    QVERIFY2(newest.startsWith(QStringLiteral("Último cambio: ")) &&
                 newest.endsWith(QStringLiteral(": logged.xfs, 100 → 160")),
             qPrintable(newest));
}

void ClusterTest::concurrentChangesThroughTwoNodesGoOneAtATime_data()
{
    QTest::addColumn<QString>("race");
    // Neither moves the limit: only what every change writes lets the cluster see them meet.
    QTest::newRow("the same entry at the same limit") << "the same entry";
    QTest::newRow("an undo and another's publish at the same limit") << "undo and publish";
}

void ClusterTest::concurrentChangesThroughTwoNodesGoOneAtATime()
{
    // Two operators, each through a node of their own, make their changes at the same moment: each has read
    // the list and the limit before either writes (a relay holds each one's first write until both are
    // there). Named locks are each node's own; of the two, the cluster lets one through and undoes the other.
    // A few rounds.
    QFETCH(QString, race);
    node(1).exec(QStringLiteral("GRANT DELETE ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1'"));
    const auto publishing = [&](const QString& name, const QString& limit = QStringLiteral("100")) {
        const QString path = files.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("xfs");
        return QStringList{QStringLiteral("publish"),
                           QStringLiteral("--target"),
                           QStringLiteral("sound"),
                           QStringLiteral("--file"),
                           path,
                           QStringLiteral("--version"),
                           QStringLiteral("3"),
                           QStringLiteral("--limit"),
                           limit};
    };
    const auto entries = [&] {
        return node(3).rows(QStringLiteral("SELECT RemoteFile FROM velkarisfile ORDER BY RemoteFile"));
    };
    constexpr int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        node(1).resetTables(100);
        node(1).exec(
            QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'kept.xfs', 1, 10)"));
        const QString stateA = files.filePath(QStringLiteral("race-a-%1").arg(round));
        const QString stateB = files.filePath(QStringLiteral("race-b-%1").arg(round));
        // Held at its first write, a run waits for the relay as long as its read timeout allows.
        const QString config = files.filePath(QStringLiteral("config-held"));
        QDir().mkpath(config + QStringLiteral("/fetch-publisher"));
        QFile waits(config + QStringLiteral("/fetch-publisher/fetch-publisher.conf"));
        QVERIFY(waits.open(QIODevice::WriteOnly | QIODevice::Truncate));
        waits.write("[connection]\nread_timeout=30\n");
        waits.close();
        QVERIFY(waits.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QStringList first = publishing(QStringLiteral("same.xfs"));
        QStringList second = first;
        QByteArray firstWrite = QByteArrayLiteral("INSERT INTO velkarisfile (");
        if (race == QLatin1String("undo and publish")) {
            // A's publish moves the limit, and its undo moves it back; B's publish leaves it where A put it.
            std::unique_ptr<QProcess> before(
                startCommandLine(publishing(QStringLiteral("a.xfs"), QStringLiteral("101")),
                                 listOf({address(1)}), stateA, config, this));
            QVERIFY(before->waitForFinished(30000) && before->exitCode() == 0);
            first = {QStringLiteral("undo")};
            second = publishing(QStringLiteral("b.xfs"), QStringLiteral("101"));
            firstWrite = QByteArrayLiteral("DELETE FROM velkarisfile WHERE ApplicationId");
        }
        CuttingProxy toOne(node(1).port(), firstWrite, CuttingProxy::Moment::HeldUntilReleased);
        CuttingProxy toTwo(node(2).port(), QByteArrayLiteral("INSERT INTO velkarisfile ("),
                           CuttingProxy::Moment::HeldUntilReleased);
        toOne.arm();
        toTwo.arm();
        std::unique_ptr<QProcess> one(startCommandLine(
            first, listOf({QStringLiteral("127.0.0.1:%1").arg(toOne.port())}), stateA, config, this));
        std::unique_ptr<QProcess> two(startCommandLine(
            second, listOf({QStringLiteral("127.0.0.1:%1").arg(toTwo.port())}), stateB, config, this));
        QTRY_VERIFY_WITH_TIMEOUT(toOne.holding() && toTwo.holding(), 20000);
        toOne.release();
        toTwo.release();
        const CommandLineRun ran = finishCommandLine(*one, 40000);
        const CommandLineRun other = finishCommandLine(*two, 40000);
        const QString seen = ran.err + u'|' + other.err;
        const int limit = node(3).scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt();
        for (const CommandLineRun* each : {&ran, &other}) {
            if (each->exitCode == 1)
                QVERIFY2(
                    each->err.contains(QStringLiteral("otra escritura simultánea en el servidor chocó con")),
                    qPrintable(seen));
        }
        if (race == QLatin1String("the same entry")) {
            // One of them publishes it; the cluster undoes the other.
            QCOMPARE(std::min(ran.exitCode, other.exitCode), 0);
            QCOMPARE(std::max(ran.exitCode, other.exitCode), 1);
            QCOMPARE(entries(), (std::vector<QStringList>{{"kept.xfs"}, {"same.xfs"}}));
        } else {
            // Never both: the publish's entry under a limit lowered beneath it.
            QVERIFY2(ran.exitCode + other.exitCode == 1, qPrintable(seen));
            QCOMPARE(entries().size(), other.exitCode == 0 ? 3u : 1u);
            QCOMPARE(limit, other.exitCode == 0 ? 101 : 100);
        }
    }
}

void ClusterTest::checkSaysTheClusterKeepsChangesOneAtATime()
{
    QProcess* checking = startCommandLine({QStringLiteral("check")}, listOf({address(1)}),
                                          files.filePath(QStringLiteral("state-check")),
                                          files.filePath(QStringLiteral("config")), this);
    const CommandLineRun checked = finishCommandLine(*checking, 30000);
    delete checking;
    QVERIFY2(checked.out.contains(
                 QStringLiteral("Cambios simultáneos\n  uno a la vez por el clúster: en Galera los "
                                "bloqueos con nombre son de cada nodo")),
             qPrintable(checked.out));
}

QTEST_MAIN(ClusterTest)
#include "tst_servers_cluster.moc"
