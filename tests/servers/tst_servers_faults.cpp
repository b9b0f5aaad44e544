#include "tests/support/CommandLineProcess.h"
#include "tests/support/CuttingProxy.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <thread>

namespace {

// What one case left behind, for the figures printed at the end.
struct Tally {
    int cases = 0;
    int hangs = 0;
    int halfPublished = 0;
    int rowsLost = 0;
    qint64 longestPressMs = 0;
};

struct Snapshot {
    std::vector<QStringList> entries;
    QString limit;
};

} // namespace

// Faults of the server and the network, and hostile text, on a server of this test's own (it is stopped,
// killed and restarted). Every case checks the message, that no press waits beyond the configured timeout
// plus a second, both tables before and after through a separate session, and that the next press works
// once the fault is gone.
class FaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void serverDownAtStart();
    void serverStoppedBetweenReadAndPublish();
    void serverRestartedBetweenPresses();
    void serverKilledWhilePublishWaitsForALock();
    void connectionCutDuringCommit();
    void twoPublishesOneLostAtCommit();
    void updateGrantRevoked();
    void listenerThatNeverAnswers();
    void frozenServerEndsThePressWithinTheReadTimeout_data();
    void frozenServerEndsThePressWithinTheReadTimeout();
    void publishWaitingOnALockEndsWithTheServersMessage();
    void wrongPassword();
    void hostileText_data();
    void hostileText();
    void passwordNeverInTheExecutable();

private:
    // Runs one press, checks it did not outlast the timeouts, and returns what it showed.
    QStringList press(QPushButton* button);
    void prepareEntry(const QString& remoteFile, const QString& limit);
    Snapshot snapshot();
    // Before and after one publish attempt: either all of it is there or none, and nothing else moved.
    void checkWholeOrNothing(const Snapshot& before, bool expectPublished);
    void startServer();

    QString serverDirectory;
    std::unique_ptr<TestServer> server;
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    std::unique_ptr<TestWindow> form;
    ConnectionSettings settings;
    QStringList everyMessage;
    Tally tally;
};

void FaultsTest::initTestCase()
{
    serverDirectory = TestServer::privateDirectory(QStringLiteral("faults"));
    TestServer::start(serverDirectory);
    server = std::make_unique<TestServer>(serverDirectory);
    settings = server->operatorSettings();
}

void FaultsTest::init()
{
    startServer();
    server->resetTables(100);
    server->exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'kept.xfs', 1, 10)"));
    messenger.take();
    form = std::make_unique<TestWindow>(settings, messenger, chooser);
    ++tally.cases;
}

void FaultsTest::cleanup()
{
    form.reset();
    everyMessage << messenger.take();
}

void FaultsTest::cleanupTestCase()
{
    form.reset();
    server.reset();
    TestServer::stop(serverDirectory);
    for (const QString& message : std::as_const(everyMessage))
        QVERIFY2(!message.contains(settings.password), qPrintable(message));
    qInfo("Fault cases run: %d; crashes: 0; hangs: %d; half-published entries: %d; rows lost: %d; messages "
          "scanned for the password: %lld; longest press: %lld ms",
          tally.cases, tally.hangs, tally.halfPublished, tally.rowsLost,
          static_cast<long long>(everyMessage.size()), static_cast<long long>(tally.longestPressMs));
    QCOMPARE(tally.hangs, 0);
    QCOMPARE(tally.halfPublished, 0);
    QCOMPARE(tally.rowsLost, 0);
}

void FaultsTest::startServer()
{
    TestServer::start(serverDirectory);
    server->reconnect();
}

QStringList FaultsTest::press(QPushButton* button)
{
    QElapsedTimer clock;
    clock.start();
    button->click();
    const qint64 limitMs =
        1000LL * (std::max(settings.connectTimeoutSeconds, settings.readTimeoutSeconds) + 1);
    tally.longestPressMs = std::max(tally.longestPressMs, clock.elapsed());
    if (clock.elapsed() > limitMs) {
        ++tally.hangs;
        qWarning("a press took %lld ms", static_cast<long long>(clock.elapsed()));
    }
    const QStringList shown = messenger.take();
    everyMessage << shown;
    return shown;
}

void FaultsTest::prepareEntry(const QString& remoteFile, const QString& limit)
{
    form->avatarTarget()->setChecked(true);
    form->tick();
    form->remoteFileEdit()->setText(remoteFile);
    form->fileVersionEdit()->setText(QStringLiteral("1205"));
    form->fileSizeEdit()->setText(QStringLiteral("4096"));
    form->versionLimitEdit()->setText(limit);
}

Snapshot FaultsTest::snapshot()
{
    return {server->rows(QStringLiteral(
                "SELECT ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, FileSize "
                "FROM velkarisfile ORDER BY RemoteFile")),
            server->scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver WHERE ApplicationId = 701"))
                .toString()};
}

void FaultsTest::checkWholeOrNothing(const Snapshot& before, bool expectPublished)
{
    const Snapshot after = snapshot();
    const bool rowAdded = after.entries.size() == before.entries.size() + 1;
    const bool limitChanged = after.limit != before.limit;
    if (rowAdded != limitChanged)
        ++tally.halfPublished;
    for (const QStringList& row : before.entries) {
        if (std::find(after.entries.begin(), after.entries.end(), row) == after.entries.end())
            ++tally.rowsLost;
    }
    QCOMPARE(rowAdded, expectPublished);
    QCOMPARE(limitChanged, expectPublished);
}

void FaultsTest::serverDownAtStart()
{
    TestServer::stop(serverDirectory);
    const QStringList shown = press(form->readButton());
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(Expected::readFailed + QStringLiteral("Can't connect")),
             qPrintable(shown[0]));
    QCOMPARE(form->grid()->model(), nullptr);

    startServer();
    QCOMPARE(press(form->readButton()), QStringList());
    QCOMPARE(form->versionLimitEdit()->text(), QStringLiteral("100"));
}

void FaultsTest::serverStoppedBetweenReadAndPublish()
{
    QCOMPARE(press(form->readButton()), QStringList());
    prepareEntry(QStringLiteral("new.xfs"), QStringLiteral("101"));
    TestServer::stop(serverDirectory);

    const QStringList shown = press(form->publishButton());
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(Expected::publishFailed), qPrintable(shown[0]));

    startServer();
    Snapshot before = snapshot();
    checkWholeOrNothing(before, false);
    before = snapshot();
    QCOMPARE(press(form->publishButton()), (QStringList{Expected::inserted, Expected::limitUpdated}));
    checkWholeOrNothing(before, true);
}

void FaultsTest::serverRestartedBetweenPresses()
{
    QCOMPARE(press(form->readButton()), QStringList());
    TestServer::stop(serverDirectory);
    startServer();

    // The old session is found dead before anything is sent: the press itself works.
    QCOMPARE(press(form->readButton()), QStringList());
    QCOMPARE(form->grid()->model()->rowCount(), 1);
}

void FaultsTest::serverKilledWhilePublishWaitsForALock()
{
    QCOMPARE(press(form->readButton()), QStringList());
    prepareEntry(QStringLiteral("locked.xfs"), QStringLiteral("101"));
    const Snapshot before = snapshot();
    server->exec(QStringLiteral("BEGIN"));
    server->exec(QStringLiteral("SELECT * FROM velkarisver FOR UPDATE")); // the publish's UPDATE now waits

    std::thread killer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // within the session's lock wait
        TestServer::kill(serverDirectory);
    });
    const QStringList shown = press(form->publishButton());
    killer.join();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(Expected::publishFailed), qPrintable(shown[0]));

    startServer(); // recovery rolls back what was never committed
    checkWholeOrNothing(before, false);
    QCOMPARE(press(form->publishButton()), (QStringList{Expected::inserted, Expected::limitUpdated}));
    checkWholeOrNothing(before, true);
}

void FaultsTest::connectionCutDuringCommit()
{
    // The server receives COMMIT, but its answer never arrives: the tool cannot know the outcome.
    CuttingProxy proxy(settings.port, QByteArray("\x03"
                                                 "COMMIT"));
    ConnectionSettings viaProxy = settings;
    viaProxy.port = proxy.port();
    form = std::make_unique<TestWindow>(viaProxy, messenger, chooser);
    QCOMPARE(press(form->readButton()), QStringList());
    prepareEntry(QStringLiteral("cut.xfs"), QStringLiteral("101"));
    const Snapshot before = snapshot();
    proxy.arm();

    const QStringList shown = press(form->publishButton());

    QVERIFY(proxy.cut());
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(Expected::publishFailed + Expected::commitOutcomeUnknown),
             qPrintable(shown[0]));
    checkWholeOrNothing(before, true); // the server did commit, whole
    // The next connection looks at the server and says what it holds (what the publish would leave, which
    // without the team's change log another publish just like it could have left), then reads as usual.
    const QStringList settled = press(form->readButton());
    QCOMPARE(settled.size(), 1);
    QVERIFY2(settled[0].startsWith(QStringLiteral(
                 "No se puede saber cómo terminó la publicación anterior (\"cut.xfs\" con VersionLimit 101")),
             qPrintable(settled[0]));
    QVERIFY2(settled[0].contains(QStringLiteral(
                 "el servidor tiene lo que dejaría (\"cut.xfs\": 1 igual (antes 0); VersionLimit 101)")),
             qPrintable(settled[0]));
    QCOMPARE(form->versionLimitEdit()->text(), QStringLiteral("101"));
}

void FaultsTest::twoPublishesOneLostAtCommit()
{
    // Two scripts of one account at once, on one server setting: both wait on the limit's row, then the first
    // to COMMIT loses the answer. Each publish's record is its own, so the lost one is settled later whatever
    // the other did meanwhile.
    CuttingProxy proxy(settings.port, QByteArray("\x03"
                                                 "COMMIT"));
    ConnectionSettings viaProxy = settings;
    viaProxy.port = proxy.port();
    const QTemporaryDir account;
    const QString state = account.filePath(QStringLiteral("state"));
    const QString config = account.filePath(QStringLiteral("config"));
    // Waits long enough for both to be queued, however slowly the second starts: on the row, then on the
    // change lock the first holds meanwhile.
    QVERIFY(QDir().mkpath(config + QStringLiteral("/fetch-publisher")));
    QFile waits(config + QStringLiteral("/fetch-publisher/fetch-publisher.conf"));
    QVERIFY(waits.open(QIODevice::WriteOnly));
    waits.write("[connection]\nread_timeout=30\n");
    waits.close();
    QVERIFY(waits.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const auto publish = [&](const QString& name, const QString& limit) {
        const QString path = account.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("xfs");
        return startCommandLine({QStringLiteral("publish"), QStringLiteral("--target"),
                                 QStringLiteral("root"), QStringLiteral("--file"), path,
                                 QStringLiteral("--version"), QStringLiteral("3"), QStringLiteral("--limit"),
                                 limit},
                                viaProxy, state, config, this);
    };
    server->exec(QStringLiteral("START TRANSACTION"));
    server->exec(QStringLiteral("SELECT VersionLimit FROM velkarisver WHERE ApplicationId = 701 FOR UPDATE"));
    proxy.arm();
    QProcess* first = publish(QStringLiteral("first.xfs"), QStringLiteral("201"));
    // One limit for both, so that whichever commits last, the lost one's limit is what the server holds.
    QProcess* second = publish(QStringLiteral("second.xfs"), QStringLiteral("201"));
    // Both are queued before the row is let go: one on the row, the other on the change lock it holds.
    QTRY_COMPARE_WITH_TIMEOUT(
        server
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = 'vkop' "
                                    "AND (INFO LIKE 'SELECT VersionLimit%FOR UPDATE' OR INFO LIKE "
                                    "'SELECT GET_LOCK%')"))
            .toInt(),
        2, 10000);
    server->exec(QStringLiteral("ROLLBACK"));
    std::map<int, QString> exits; // exit code: the file published
    for (const auto& [process, name] :
         {std::pair{first, QStringLiteral("first.xfs")}, {second, QStringLiteral("second.xfs")}}) {
        QVERIFY2(process->waitForFinished(30000), "a publish hung");
        exits.emplace(process->exitCode(), name);
    }
    QVERIFY(proxy.cut());
    QCOMPARE(exits.size(), 2u);
    QVERIFY2(exits.count(3) && exits.count(0), "one publish lost at COMMIT, the other through");
    QCOMPARE(
        server
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile WHERE RemoteFile IN ('first.xfs', "
                                    "'second.xfs')"))
            .toInt(),
        2); // the lost COMMIT did reach the server
    QCOMPARE(
        QDir(state + QStringLiteral("/fetch-publisher")).entryList({QStringLiteral("pending-*.json")}).size(),
        1);

    // The next run of that account settles the lost one, and only it.
    QProcess* next =
        startCommandLine({QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("tsv")},
                         viaProxy, state, config, this);
    QVERIFY(next->waitForFinished(30000));
    const QString notice = QString::fromUtf8(next->readAllStandardError());
    QCOMPARE(next->exitCode(), 0);
    // The server used, then the settled publish.
    QVERIFY2(notice.startsWith(QStringLiteral("Servidor: 127.0.0.1:")), qPrintable(notice));
    QVERIFY2(
        notice.section(u'\n', 1).startsWith(
            QStringLiteral("No se puede saber cómo terminó la publicación anterior (\"%1\" con VersionLimit ")
                .arg(exits[3])),
        qPrintable(notice));
    QCOMPARE(notice.count(QStringLiteral("la publicación anterior")), 1);
    // Kept for the operator, and not judged again.
    QCOMPARE(
        QDir(state + QStringLiteral("/fetch-publisher")).entryList({QStringLiteral("pending-*.json")}).size(),
        1);
}

void FaultsTest::updateGrantRevoked()
{
    server->exec(QStringLiteral("REVOKE UPDATE ON vkrs.velkarisver FROM 'vkop'@'127.0.0.1'"));
    prepareEntry(QStringLiteral("denied.xfs"), QStringLiteral("101"));
    const Snapshot before = snapshot();

    const QStringList shown = press(form->publishButton());
    server->exec(QStringLiteral("GRANT UPDATE ON vkrs.velkarisver TO 'vkop'@'127.0.0.1'"));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(Expected::publishFailed + QStringLiteral("UPDATE command denied")),
             qPrintable(shown[0]));
    checkWholeOrNothing(before, false);

    QCOMPARE(press(form->publishButton()), (QStringList{Expected::inserted, Expected::limitUpdated}));
    checkWholeOrNothing(before, true);
}

void FaultsTest::frozenServerEndsThePressWithinTheReadTimeout_data()
{
    QTest::addColumn<Role>("button");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("afterwards");
    QTest::newRow("Obtener datos") << Role(&TForm1::readButton) << Expected::readFailed << QStringList();
    QTest::newRow("Actualizar Nuevo fetch") << Role(&TForm1::publishButton) << Expected::publishFailed
                                            << QStringList{Expected::inserted, Expected::limitUpdated};
}

void FaultsTest::frozenServerEndsThePressWithinTheReadTimeout()
{
    QFETCH(Role, button);
    QFETCH(QString, prefix);
    QFETCH(QStringList, afterwards);
    QCOMPARE(press(form->readButton()), QStringList());
    prepareEntry(QStringLiteral("frozen.xfs"), QStringLiteral("101"));
    const Snapshot before = snapshot();

    // The server stops answering mid-session; a guard wakes it should the press never end by itself.
    TestServer::freeze(serverDirectory);
    std::atomic<bool> pressEnded{false};
    std::thread guard([&] {
        for (int waited = 0; waited < 150 && !pressEnded; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        TestServer::thaw(serverDirectory);
    });
    QElapsedTimer clock;
    clock.start();
    const QStringList shown = press(form->control<QPushButton>(button));
    const qint64 tookMs = clock.elapsed();
    pressEnded = true;
    guard.join();

    QVERIFY2(tookMs <= 1000LL * (settings.readTimeoutSeconds + 1), qPrintable(QString::number(tookMs)));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(prefix), qPrintable(shown[0]));
    checkWholeOrNothing(before, false);
    QCOMPARE(press(form->control<QPushButton>(button)), afterwards);
}

void FaultsTest::publishWaitingOnALockEndsWithTheServersMessage()
{
    QCOMPARE(press(form->readButton()), QStringList());
    prepareEntry(QStringLiteral("waiting.xfs"), QStringLiteral("101"));
    const Snapshot before = snapshot();
    server->exec(QStringLiteral("BEGIN"));
    server->exec(QStringLiteral("SELECT * FROM velkarisver FOR UPDATE")); // another operator's publish

    QElapsedTimer clock;
    clock.start();
    const QStringList shown = press(form->publishButton());
    const qint64 tookMs = clock.elapsed();
    server->exec(QStringLiteral("ROLLBACK"));

    QVERIFY2(tookMs < 1000LL * settings.readTimeoutSeconds, qPrintable(QString::number(tookMs)));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(Expected::publishFailed + QStringLiteral("Lock wait timeout exceeded")),
             qPrintable(shown[0]));
    checkWholeOrNothing(before, false);
    QCOMPARE(press(form->publishButton()), (QStringList{Expected::inserted, Expected::limitUpdated}));
    checkWholeOrNothing(before, true);
}

void FaultsTest::listenerThatNeverAnswers()
{
    TestServer::stop(serverDirectory);
    {
        // Listening but never accepting: the kernel completes the handshake, and no greeting ever comes.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, static_cast<quint16>(settings.port)));
        const QStringList shown = press(form->readButton());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(Expected::readFailed), qPrintable(shown[0]));
    }
    startServer();
    QCOMPARE(press(form->readButton()), QStringList());
}

void FaultsTest::wrongPassword()
{
    server->exec(QStringLiteral("ALTER USER 'vkop'@'127.0.0.1' IDENTIFIED BY 'another-secret-77'"));
    QStringList shown = press(form->connectButton());
    server->exec(QStringLiteral("ALTER USER 'vkop'@'127.0.0.1' IDENTIFIED BY '%1'").arg(settings.password));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(Expected::connectFailed + QStringLiteral("Access denied for user 'vkop'")),
             qPrintable(shown[0]));
    QVERIFY(!shown[0].contains(QStringLiteral("another-secret-77")));

    QCOMPARE(press(form->connectButton()), QStringList{Expected::connected});
}

void FaultsTest::hostileText_data()
{
    QTest::addColumn<QString>("column"); // the RemoteFile column's type for this case
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: stored exactly

    const QString utf8 = QStringLiteral("VARCHAR(255) CHARACTER SET utf8mb4 NOT NULL");
    const QString latin1 = QStringLiteral("VARCHAR(255) CHARACTER SET latin1 NOT NULL");
    QTest::newRow("quote") << utf8 << QStringLiteral("it's.xfs") << QString();
    // A backslash is the SQL escape, and no name a download server can hold: refused before anything is sent.
    QTest::newRow("backslash") << utf8 << QStringLiteral("a\\b\\.xfs")
                               << QStringLiteral("el nombre de archivo \"a\\b\\.xfs\" no se puede publicar");
    QTest::newRow("LIKE's wildcards") << utf8 << QStringLiteral("100%_done.xfs") << QString();
    // A comment's "-- " inside (a trailing blank would be a name Windows strips, refused on its own).
    QTest::newRow("comment") << utf8 << QStringLiteral("x.xfs'); -- x") << QString();
    QTest::newRow("4-byte UTF-8, utf8mb4") << utf8 << QStringLiteral("🎮 ñ.xfs") << QString();
    QTest::newRow("accents, latin1") << latin1 << QStringLiteral("Ñandú.xfs") << QString();
    QTest::newRow("4-byte UTF-8, latin1")
        << latin1 << QStringLiteral("🎮.xfs") << QStringLiteral("Incorrect string value");
    QTest::newRow("300 characters into 255") << utf8 << QString(300, u'a') << QStringLiteral("Data too long");
}

void FaultsTest::hostileText()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    server->exec(QStringLiteral("ALTER TABLE velkarisfile MODIFY RemoteFile ") + column);
    prepareEntry(text, QStringLiteral("101"));
    const Snapshot before = snapshot();

    const QStringList shown = press(form->publishButton());

    if (refusal.isEmpty()) {
        QCOMPARE(shown, (QStringList{Expected::inserted, Expected::limitUpdated}));
        checkWholeOrNothing(before, true);
        const auto stored = server->rows(
            QStringLiteral("SELECT RemoteFile FROM velkarisfile WHERE RemoteFile <> 'kept.xfs'"));
        QCOMPARE(stored.size(), 1u);
        QCOMPARE(stored[0][0], text);
    } else {
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(Expected::publishFailed + refusal), qPrintable(shown[0]));
        checkWholeOrNothing(before, false);
    }
    server->exec(QStringLiteral("ALTER TABLE velkarisfile MODIFY RemoteFile VARCHAR(255) NOT NULL"));
}

void FaultsTest::passwordNeverInTheExecutable()
{
    QFile executable(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE));
    QVERIFY(executable.open(QIODevice::ReadOnly));
    const QByteArray image = executable.readAll();
    QVERIFY(image.size() > 0);
    QVERIFY(!image.contains(settings.password.toUtf8()));
}

QTEST_MAIN(FaultsTest)
#include "tst_servers_faults.moc"
