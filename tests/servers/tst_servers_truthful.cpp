#include "tests/support/CommandLineProcess.h"
#include "tests/support/CuttingProxy.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

namespace {

enum class Expect { Published, NothingWritten, EntryOnly, LimitOnly };

// What one profile's cases left behind, for the figures printed at the end.
struct Tally {
    int cases = 0;
    int falseSuccesses = 0;    // success shown while the server does not hold the whole publish
    int unnamedLeftovers = 0;  // an entry left on the server that the message does not name
    int pressesLostToKill = 0; // a killed session that cost the operator a failed press
};

} // namespace

Q_DECLARE_METATYPE(Expect)

// Whatever server it meets, the tool never reports a state the server does not hold. The publish paths that
// matter run on two profiles: the normal one (strict mode, InnoDB, utf8mb4) and one set up as old game
// databases still are (no strict mode, MyISAM, latin1, 40-character names). Effects are checked through a
// separate session.
class TruthfulTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void publishPaths_data();
    void publishPaths();
    void undoTakesBackOnlyWhatNothingFollowed_data();
    void undoTakesBackOnlyWhatNothingFollowed();
    void releaseIsWholeOrNamed_data();
    void releaseIsWholeOrNamed();
    void concurrentPublishesEndWhole_data();
    void concurrentPublishesEndWhole();
    void eachTableKeepsWhatItsEngineKeeps_data();
    void eachTableKeepsWhatItsEngineKeeps();

private:
    TestServer& server(const QString& profile) { return *servers.at(profile); }
    QProcess* startPublish(const QString& profile, const QString& remoteFile, const QString& limit);

    std::map<QString, std::unique_ptr<TestServer>> servers;
    std::map<QString, Tally> tallies;
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    QTemporaryDir files;
};

void TruthfulTest::initTestCase()
{
    servers.emplace(QStringLiteral("normal"), std::make_unique<TestServer>(TestServer::fixtureDirectory()));
    servers.emplace(QStringLiteral("legacy"), std::make_unique<TestServer>(TestServer::legacyDirectory()));
    QCOMPARE(server(QStringLiteral("legacy")).scalar(QStringLiteral("SELECT @@GLOBAL.sql_mode")).toString(),
             QString());
    QCOMPARE(server(QStringLiteral("legacy"))
                 .scalar(QStringLiteral(
                     "SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_NAME = 'velkarisfile'"))
                 .toString(),
             QStringLiteral("MyISAM"));
}

void TruthfulTest::cleanupTestCase()
{
    for (const auto& [profile, tally] : tallies) {
        qInfo(
            "Profile %s: cases %d; false successes %d; rows left behind unnamed %d; presses lost to a killed "
            "session %d",
            qPrintable(profile), tally.cases, tally.falseSuccesses, tally.unnamedLeftovers,
            tally.pressesLostToKill);
        QCOMPARE(tally.falseSuccesses, 0);
        QCOMPARE(tally.unnamedLeftovers, 0);
        QCOMPARE(tally.pressesLostToKill, 0);
    }
    for (const auto& [profile, admin] : servers)
        admin->exec(QStringLiteral("GRANT UPDATE ON vkrs.velkarisver TO 'vkop'@'127.0.0.1'"));
}

void TruthfulTest::publishPaths_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("fault"); // what is done to the server or the session before the press
    QTest::addColumn<QString>("remoteFile");
    QTest::addColumn<Expect>("expect");
    QTest::addColumn<QString>("message"); // how the one message starts; empty when the publish succeeds

    const QString sixty(60, u'n');
    const QString tooLong =
        Expected::publishFailed + QStringLiteral("Data too long for column 'RemoteFile' at row 1");
    const QString noRow = Expected::publishFailed + Expected::noApplicationRow.arg(701);
    const QString denied = Expected::publishFailed + QStringLiteral("UPDATE command denied to user 'vkop'@");
    for (const QString& profile : {QStringLiteral("normal"), QStringLiteral("legacy")}) {
        const bool legacy = profile == QLatin1String("legacy");
        const auto row = [&](const char* name) {
            return &QTest::newRow(qPrintable(profile + QStringLiteral(": ") + QLatin1String(name)));
        };
        *row("60-character name") << profile << QString() << sixty
                                  << (legacy ? Expect::NothingWritten : Expect::Published)
                                  << (legacy ? tooLong : QString());
        *row("300-character name") << profile << QString() << QString(300, u'n') << Expect::NothingWritten
                                   << tooLong;
        *row("a character latin1 cannot hold")
            << profile << QString() << QStringLiteral("Ĉapitro.xfs")
            << (legacy ? Expect::NothingWritten : Expect::Published)
            << (legacy ? Expected::publishFailed + QStringLiteral("Incorrect string value") : QString());
        *row("no row for 701") << profile << QStringLiteral("no row") << QStringLiteral("a.xfs")
                               << Expect::NothingWritten << noRow;
        *row("UPDATE refused") << profile << QStringLiteral("no update") << QStringLiteral("a.xfs")
                               << Expect::NothingWritten << denied;
        *row("killed session") << profile << QStringLiteral("killed") << QStringLiteral("a.xfs")
                               << Expect::Published << QString();
        // A trigger's SIGNAL of a warning class stays in the trigger: the client hears no warning, and the
        // entry is stored as sent.
        *row("a trigger's warning on the insert")
            << profile << QStringLiteral("warning") << QStringLiteral("a.xfs") << Expect::Published
            << QString();
        // The connection drops as the limit's statement goes out: after the entry on tables without
        // transactions, which keep it.
        // Trailing blanks past the column's length would be cut with a note even in strict mode, and the
        // entry stored though not as sent: a trailing blank is a name Windows strips, refused before anything
        // is sent.
        *row("blanks cut from the end")
            << profile << QString() << QStringLiteral("a.xfs") + QString(300, u' ') << Expect::NothingWritten
            << Expected::publishFailed +
                   QStringLiteral("el nombre de archivo \"a.xfs%1\" no se puede publicar como RemoteFile: "
                                  "acaba en un espacio")
                       .arg(QString(300, u' '));
        // A node leaving the cluster (1047) drops the session before ROLLBACK is answered: only a new session
        // can tell what the server kept.
        *row("session dropped before the rollback")
            << profile << QStringLiteral("1047") << QStringLiteral("a.xfs") << Expect::NothingWritten
            << Expected::publishFailed +
                   // Without transactions the write-nothing check meets the refusal before anything is
                   // written.
                   (legacy ? QStringLiteral("WSREP has not yet prepared node for application use")
                           : QStringLiteral(
                                 "WSREP has not yet prepared node for application use; se comprobó en "
                                 "el servidor que no quedó nada escrito."));
        *row("connection lost at the limit")
            << profile << QStringLiteral("lost") << QStringLiteral("a.xfs")
            << (legacy ? Expect::EntryOnly : Expect::NothingWritten)
            << Expected::publishFailed +
                   (legacy ? QStringLiteral(
                                 "la entrada quedó escrita en velkarisfile, pero VersionLimit no cambió: ")
                           : QStringLiteral("Lost connection"));
    }
    // Tables whose engine the tool cannot learn, or that change engine while a session lasts, count as tables
    // that cannot roll back.
    const QString entryOnly =
        Expected::publishFailed +
        QStringLiteral("la entrada quedó escrita en velkarisfile, pero VersionLimit no cambió: ");
    QTest::newRow("normal: velkarisfile a view over MyISAM, lost at the limit")
        << QStringLiteral("normal") << QStringLiteral("view, lost") << QStringLiteral("a.xfs")
        << Expect::EntryOnly << entryOnly;
    QTest::newRow("normal: MyISAM since the session opened, lost at the limit")
        << QStringLiteral("normal") << QStringLiteral("engine changed, lost") << QStringLiteral("a.xfs")
        << Expect::EntryOnly << entryOnly;
    // Mixed engines: what each table kept is judged by its own engine. A deadlock once the limit (without
    // transactions) is written rolls back the entry and leaves the limit. A value cut on the list (without
    // transactions) would stay there while the limit, which has them, rolled back; but the one cut a strict
    // session lets through with a note, trailing blanks, is a name refused before anything is sent.
    QTest::newRow("normal: velkarisver MyISAM, a deadlock after the limit's write")
        << QStringLiteral("normal") << QStringLiteral("limit MyISAM, deadlock") << QStringLiteral("a.xfs")
        << Expect::LimitOnly
        << Expected::publishFailed +
               QStringLiteral("VersionLimit cambió (ahora vale 101), pero la entrada no quedó escrita en "
                              "velkarisfile: Deadlock found");
    QTest::newRow("normal: velkarisfile MyISAM, blanks cut from the end")
        << QStringLiteral("normal") << QStringLiteral("list MyISAM")
        << QStringLiteral("a.xfs") + QString(300, u' ') << Expect::NothingWritten
        << Expected::publishFailed +
               QStringLiteral("el nombre de archivo \"a.xfs%1\" no se puede publicar como RemoteFile: "
                              "acaba en un espacio")
                   .arg(QString(300, u' '));
}

void TruthfulTest::publishPaths()
{
    QFETCH(QString, profile);
    QFETCH(QString, fault);
    QFETCH(QString, remoteFile);
    QFETCH(Expect, expect);
    QFETCH(QString, message);
    TestServer& admin = server(profile);
    Tally& tally = tallies[profile];
    ++tally.cases;
    admin.resetTables(100);
    admin.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'kept.xfs', 1, 10)"));
    if (fault == QLatin1String("no row"))
        admin.exec(QStringLiteral("UPDATE velkarisver SET ApplicationId = 702"));
    if (fault == QLatin1String("no update"))
        admin.exec(QStringLiteral("REVOKE UPDATE ON vkrs.velkarisver FROM 'vkop'@'127.0.0.1'"));
    if (fault == QLatin1String("warning"))
        admin.exec(
            QStringLiteral("CREATE TRIGGER velkarisfile_fault BEFORE INSERT ON velkarisfile FOR EACH ROW "
                           "SIGNAL SQLSTATE '01000' SET MESSAGE_TEXT = 'the entry was noted'"));
    if (fault == QLatin1String("1047"))
        admin.exec(
            QStringLiteral("CREATE TRIGGER velkarisver_fault BEFORE UPDATE ON velkarisver FOR EACH ROW "
                           "SIGNAL SQLSTATE '08S01' SET MYSQL_ERRNO = 1047, MESSAGE_TEXT = 'WSREP has not "
                           "yet prepared node for application use'"));
    if (fault == QLatin1String("limit MyISAM, deadlock")) {
        admin.exec(QStringLiteral("ALTER TABLE velkarisver ENGINE=MyISAM"));
        admin.exec(QStringLiteral("CREATE TRIGGER velkarisver_fault AFTER UPDATE ON velkarisver FOR EACH ROW "
                                  "IF NEW.VersionLimit <> "
                                  "OLD.VersionLimit THEN SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, "
                                  "MESSAGE_TEXT = 'Deadlock found "
                                  "when trying to get lock; try restarting transaction'; END IF"));
    }
    if (fault == QLatin1String("list MyISAM"))
        admin.exec(QStringLiteral("ALTER TABLE velkarisfile ENGINE=MyISAM"));
    if (fault == QLatin1String("view, lost")) {
        admin.exec(QStringLiteral("RENAME TABLE velkarisfile TO velkarisfile_rows"));
        admin.exec(QStringLiteral("ALTER TABLE velkarisfile_rows ENGINE=MyISAM"));
        admin.exec(QStringLiteral("CREATE VIEW velkarisfile AS SELECT * FROM velkarisfile_rows"));
    }
    const auto restore = qScopeGuard([&] {
        admin.exec(QStringLiteral("DROP TRIGGER IF EXISTS velkarisver_fault"));
        admin.exec(QStringLiteral("DROP TRIGGER IF EXISTS velkarisfile_fault"));
        if (fault == QLatin1String("view, lost")) {
            admin.exec(QStringLiteral("DROP VIEW velkarisfile"));
            admin.exec(QStringLiteral("RENAME TABLE velkarisfile_rows TO velkarisfile"));
        }
        if (fault.endsWith(QLatin1String(", lost")) || fault.contains(QLatin1String("MyISAM")))
            admin.exec(QStringLiteral("ALTER TABLE velkarisfile ENGINE=InnoDB"));
        if (fault.contains(QLatin1String("MyISAM")))
            admin.exec(QStringLiteral("ALTER TABLE velkarisver ENGINE=InnoDB"));
    });

    ConnectionSettings settings = admin.operatorSettings();
    std::optional<CuttingProxy> proxy;
    if (fault.endsWith(QLatin1String("lost"))) {
        proxy.emplace(settings.port, QByteArray("SET VersionLimit = ? WHERE"),
                      CuttingProxy::Moment::BeforeTheServerHasIt);
        settings.port = proxy->port();
        proxy->arm();
    }
    messenger.take();
    TestWindow form(settings, messenger, chooser);
    if (fault == QLatin1String("killed")) {
        form.readButton()->click();
        messenger.take();
        admin.killOperatorSessions();
    }
    if (fault == QLatin1String("engine changed, lost")) {
        form.readButton()->click(); // the session learns InnoDB
        messenger.take();
        admin.exec(QStringLiteral("ALTER TABLE velkarisfile ENGINE=MyISAM"));
    }
    form.avatarTarget()->setChecked(true);
    form.tick();
    form.remoteFileEdit()->setText(remoteFile);
    form.fileVersionEdit()->setText(QStringLiteral("1205"));
    form.fileSizeEdit()->setText(QStringLiteral("4096"));
    form.versionLimitEdit()->setText(QStringLiteral("101"));

    form.publishButton()->click();
    const QStringList shown = messenger.take();
    admin.exec(QStringLiteral("GRANT UPDATE ON vkrs.velkarisver TO 'vkop'@'127.0.0.1'"));

    const auto added =
        admin.rows(QStringLiteral("SELECT RemoteFile FROM velkarisfile WHERE RemoteFile <> 'kept.xfs'"));
    const int limit = admin.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt();
    const bool successShown = shown.contains(Expected::inserted);
    if (successShown && !(added.size() == 1 && limit == 101))
        ++tally.falseSuccesses;
    if (!added.empty() && limit != 101 &&
        !shown.join(u'\n').contains(QStringLiteral("la entrada quedó escrita")))
        ++tally.unnamedLeftovers;
    if (fault == QLatin1String("killed") && !successShown)
        ++tally.pressesLostToKill;

    switch (expect) {
    case Expect::Published:
        QCOMPARE(shown, (QStringList{Expected::inserted, Expected::limitUpdated}));
        QCOMPARE(added.size(), 1u);
        QCOMPARE(added[0][0], remoteFile); // stored as typed, never cut or replaced
        QCOMPARE(limit, 101);
        break;
    case Expect::NothingWritten:
    case Expect::EntryOnly:
    case Expect::LimitOnly:
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(message), qPrintable(shown[0]));
        QCOMPARE(added.size(), expect == Expect::EntryOnly ? 1u : 0u);
        QCOMPARE(limit, expect == Expect::LimitOnly ? 101 : 100);
        break;
    }
}

void TruthfulTest::undoTakesBackOnlyWhatNothingFollowed_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("since");  // what happens between the publish and the undo
    QTest::addColumn<bool>("answer");    // to the question
    QTest::addColumn<bool>("entryGone"); // what the server holds afterwards
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("message"); // how the last message starts

    const QString undone = QStringLiteral("Publicación deshecha: \"patch.xfs\" (FileVersion 9, FileSize 9); "
                                          "VersionLimit 101 → 100.");
    const QString failed = QStringLiteral("Error al deshacer: ");
    for (const QString& profile : {QStringLiteral("normal"), QStringLiteral("legacy")}) {
        const bool legacy = profile == QLatin1String("legacy");
        const auto row = [&](const char* name) {
            return &QTest::newRow(qPrintable(profile + QStringLiteral(": ") + QLatin1String(name)));
        };
        *row("nothing") << profile << QString() << true << true << 100 << undone;
        *row("answered no") << profile << QString() << false << false << 101 << QString();
        *row("another publish came after")
            << profile << QStringLiteral("limit 102") << true << false << 102
            << failed + QStringLiteral("no se deshizo nada: después de ese cambio algo más cambió en ");
        *row("its entry removed by hand")
            << profile << QStringLiteral("entry deleted") << true << true << 101
            << failed + QStringLiteral("no se deshizo nada: después de ese cambio algo más cambió en ");
        *row("no DELETE grant") << profile << QStringLiteral("no delete") << true << false << 101
                                << failed + QStringLiteral("DELETE command denied to user 'vkop'@");
        *row("connection lost at the delete")
            << profile << QStringLiteral("lost at DELETE") << true << false << 101
            << failed + (legacy ? QStringLiteral(
                                      "Lost connection to server during query; se comprobó en el servidor "
                                      "que no quedó nada escrito.")
                                : QStringLiteral("Lost connection to server during query"));
        // Without transactions the entry's removal stays; with them, nothing does.
        *row("connection lost at the limit")
            << profile << QStringLiteral("lost at UPDATE") << true << legacy << 101
            << failed + (legacy ? QStringLiteral(
                                      "se borró de velkarisfile lo publicado, pero VersionLimit no volvió "
                                      "atrás (vale 101): Lost connection")
                                : QStringLiteral("Lost connection to server during query"));
    }
}

void TruthfulTest::undoTakesBackOnlyWhatNothingFollowed()
{
    QFETCH(QString, profile);
    QFETCH(QString, since);
    QFETCH(bool, answer);
    QFETCH(bool, entryGone);
    QFETCH(int, limit);
    QFETCH(QString, message);
    TestServer& admin = server(profile);
    admin.resetTables(100);
    admin.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'kept.xfs', 1, 10)"));
    if (since != QLatin1String("no delete"))
        admin.exec(QStringLiteral("GRANT DELETE ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1'"));
    const auto restore = qScopeGuard(
        [&] { admin.exec(QStringLiteral("REVOKE DELETE ON vkrs.velkarisfile FROM 'vkop'@'127.0.0.1'")); });
    ConnectionSettings settings = admin.operatorSettings();
    std::optional<CuttingProxy> proxy;
    if (since.startsWith(QLatin1String("lost at "))) {
        // The statement's text goes out when it is prepared, on the undo's own session (see below); the
        // delete of no row that asks for the grant first is not it.
        proxy.emplace(settings.port,
                      since.endsWith(QLatin1String("DELETE"))
                          ? QByteArray("DELETE FROM velkarisfile WHERE ApplicationId")
                          : QByteArray("SET VersionLimit = ? WHERE"),
                      CuttingProxy::Moment::BeforeTheServerHasIt);
        settings.port = proxy->port();
    }
    messenger.take();
    TestWindow form(settings, messenger, chooser);
    form.rootTarget()->setChecked(true);
    form.tick();
    form.remoteFileEdit()->setText(QStringLiteral("patch.xfs"));
    form.fileVersionEdit()->setText(QStringLiteral("9"));
    form.fileSizeEdit()->setText(QStringLiteral("9"));
    form.versionLimitEdit()->setText(QStringLiteral("101"));
    form.publishButton()->click();
    QCOMPARE(messenger.take(), (QStringList{Expected::inserted, Expected::limitUpdated}));
    if (since == QLatin1String("limit 102"))
        admin.exec(QStringLiteral("UPDATE velkarisver SET VersionLimit = 102"));
    if (since == QLatin1String("entry deleted"))
        admin.exec(QStringLiteral("DELETE FROM velkarisfile WHERE RemoteFile = 'patch.xfs'"));
    if (proxy) {
        admin.killOperatorSessions(); // a new session prepares its statements anew
        proxy->arm();
    }
    messenger.answers = {answer};

    form.undoShortcut()->activated();

    const QStringList asked = messenger.takeQuestions();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith(QStringLiteral("¿Deshacer la última publicación en %1?\n\"patch.xfs\" "
                                                "(FileVersion 9, FileSize 9); VersionLimit 101 → 100\n")
                                     .arg(form.store().serverDescription())),
             qPrintable(asked[0]));
    const QStringList shown = messenger.take();
    if (message.isEmpty()) {
        QCOMPARE(shown, QStringList());
    } else {
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown.last().startsWith(message) || shown.first().startsWith(message),
                 qPrintable(shown.join(u'|')));
    }
    if (since != QLatin1String("entry deleted"))
        QCOMPARE(
            admin.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile WHERE RemoteFile = 'patch.xfs'"))
                .toInt(),
            entryGone ? 0 : 1);
    QCOMPARE(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile WHERE RemoteFile = 'kept.xfs'"))
                 .toInt(),
             1);
    QCOMPARE(admin.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(), limit);
    const QList<JournalRecord> journal = form.journal().read().records;
    if (message ==
        QStringLiteral(
            "Publicación deshecha: \"patch.xfs\" (FileVersion 9, FileSize 9); VersionLimit 101 → 100.")) {
        QCOMPARE(journal.size(), 2);
        QCOMPARE(journal[1].action, Action::Undo);
        QCOMPARE(outcomeName(journal[1].outcome, journal[1].action), QStringLiteral("undone"));
        QCOMPARE(journal[1].undoes, journal[0].time);
        // Taken back once: there is nothing more to undo.
        form.undoShortcut()->activated();
        QCOMPARE(messenger.takeQuestions(), QStringList());
        QVERIFY2(messenger.take().value(0).startsWith(
                     QStringLiteral("Error al deshacer: no hay nada que deshacer")),
                 "a second undo finds nothing");
    }
}

void TruthfulTest::releaseIsWholeOrNamed_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("lastNameLength"); // of the fourth entry's file name
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("entriesAdded");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("err"); // how it starts

    const QString tooLong =
        QStringLiteral("Error al realizar la operación: Data too long for column 'RemoteFile'");
    QTest::newRow("normal: four entries") << "normal" << 10 << 0 << 4 << 201 << QString();
    QTest::newRow("legacy: four entries") << "legacy" << 10 << 0 << 4 << 201 << QString();
    QTest::newRow("normal: the fourth too long") << "normal" << 60 << 1 << 0 << 100 << tooLong;
    // Without transactions the first three stay, and the message names them from what the server holds.
    QTest::newRow("legacy: the fourth too long")
        << "legacy" << 60 << 4 << 3 << 100
        << QStringLiteral(
               "Error al realizar la operación: quedaron escritas en velkarisfile 3 de sus 4 entradas "
               "(root.xfs, avatar.xfs, graphics.xfs), pero VersionLimit no cambió: Data too long");
}

void TruthfulTest::releaseIsWholeOrNamed()
{
    QFETCH(QString, profile);
    QFETCH(int, lastNameLength);
    QFETCH(int, exitCode);
    QFETCH(int, entriesAdded);
    QFETCH(int, limit);
    QFETCH(QString, err);
    TestServer& admin = server(profile);
    admin.resetTables(100);
    // Both profiles keep names to 40 characters here, as the old-style one does.
    admin.exec(QStringLiteral("ALTER TABLE velkarisfile MODIFY RemoteFile VARCHAR(40) NOT NULL"));
    const auto restore = qScopeGuard([&] {
        admin.exec(QStringLiteral("ALTER TABLE velkarisfile MODIFY RemoteFile VARCHAR(%1) NOT NULL")
                       .arg(profile == QLatin1String("legacy") ? 40 : 255));
    });
    const QTemporaryDir release;
    QStringList entries;
    const QStringList targets{"root", "avatar", "graphics", "sound"};
    for (qsizetype index = 0; index < targets.size(); ++index) {
        const QString name = index < 3 ? targets[index] + QStringLiteral(".xfs")
                                       : QString(lastNameLength - 4, u'n') + QStringLiteral(".xfs");
        QFile file(release.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("xfs") == 3);
        entries << QStringLiteral(R"({"target": "%1", "file": "%2", "version": %3})")
                       .arg(targets[index], name, QString::number(index + 1));
    }
    QFile manifest(release.filePath(QStringLiteral("release.json")));
    QVERIFY(manifest.open(QIODevice::WriteOnly));
    manifest.write(QStringLiteral(R"({"limit": 201, "entries": [%1]})").arg(entries.join(u',')).toUtf8());
    manifest.close();

    QProcess* process = startCommandLine({QStringLiteral("release"), manifest.fileName()},
                                         admin.operatorSettings(), release.filePath(QStringLiteral("state")),
                                         release.filePath(QStringLiteral("config")), this);
    QVERIFY(process->waitForFinished(30000));

    const QString errors = QString::fromUtf8(process->readAllStandardError());
    QCOMPARE(process->exitCode(), exitCode);
    // The server used comes first, then what the release has to say.
    const QString used = QStringLiteral("Servidor: %1:%2/vkrs\n")
                             .arg(admin.operatorSettings().host)
                             .arg(admin.operatorSettings().port);
    QVERIFY2(errors.startsWith(used), qPrintable(errors));
    const QString shown = errors.mid(used.size());
    // Last, the id the journal and the team's log know the release by.
    QVERIFY2(QRegularExpression(QStringLiteral("Cambio: [0-9a-f]{32}\n$")).match(shown).hasMatch(),
             qPrintable(shown));
    QVERIFY2(err.isEmpty() ? shown.count(u'\n') == 1 : shown.startsWith(err), qPrintable(shown));
    QCOMPARE(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile")).toInt(), entriesAdded);
    QCOMPARE(admin.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(), limit);
}

QProcess* TruthfulTest::startPublish(const QString& profile, const QString& remoteFile, const QString& limit)
{
    const QString path = files.filePath(remoteFile);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("xfs");
    file.close();
    // Whichever goes second lowers the limit the first set: allowed, as both scripts mean to publish.
    return startCommandLine({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("avatar"),
                             QStringLiteral("--file"), path, QStringLiteral("--version"), QStringLiteral("7"),
                             QStringLiteral("--limit"), limit, QStringLiteral("--allow-lower-limit")},
                            server(profile).operatorSettings(),
                            files.filePath(QStringLiteral("state-") + remoteFile),
                            files.filePath(QStringLiteral("config")), this);
}

void TruthfulTest::concurrentPublishesEndWhole_data()
{
    QTest::addColumn<QString>("profile");
    QTest::newRow("normal") << "normal";
    QTest::newRow("legacy") << "legacy";
}

void TruthfulTest::concurrentPublishesEndWhole()
{
    QFETCH(QString, profile);
    TestServer& admin = server(profile);
    admin.resetTables(100);

    // Two tools publishing at the same moment, as two pipelines would.
    QProcess* first = startPublish(profile, QStringLiteral("one.xfs"), QStringLiteral("201"));
    QProcess* second = startPublish(profile, QStringLiteral("two.xfs"), QStringLiteral("202"));
    for (QProcess* process : {first, second}) {
        QVERIFY2(process->waitForFinished(30000), "a publish hung");
        QCOMPARE(process->exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process->readAllStandardOutput()),
                 Expected::inserted + u'\n' + Expected::limitUpdated + u'\n');
    }
    QCOMPARE(admin.rows(QStringLiteral("SELECT RemoteFile FROM velkarisfile ORDER BY RemoteFile")),
             (std::vector<QStringList>{{QStringLiteral("one.xfs")}, {QStringLiteral("two.xfs")}}));
    const int limit = admin.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt();
    QVERIFY2(limit == 201 || limit == 202, qPrintable(QString::number(limit)));
}

void TruthfulTest::eachTableKeepsWhatItsEngineKeeps_data()
{
    QTest::addColumn<QString>("entriesEngine"); // under velkarisfile
    QTest::addColumn<QString>("limitEngine");   // under velkarisver
    QTest::addColumn<QString>("view");          // the table that is a view over one of its own; empty: none
    QTest::addColumn<bool>("viewShown");        // whether the account may see what the view is over
    QTest::addColumn<QString>("fault");         // "check": the limit refused; "trigger": refused once written
    QTest::addColumn<bool>("undo");             // the fault meets an undo, after its delete; else a publish
    QTest::addColumn<bool>("entryKept");        // the insert (or the delete) stayed on the server
    QTest::addColumn<bool>("limitKept");        // the limit's change stayed

    // A statement a table without transactions carried out stays; one on a table with them goes with the
    // ROLLBACK, whatever the other table is and whether the tool can see the table under a view.
    const QStringList engines{QStringLiteral("InnoDB"), QStringLiteral("MyISAM")};
    const std::vector<std::pair<QString, bool>> views{{QString(), false},
                                                      {QStringLiteral("velkarisfile"), false},
                                                      {QStringLiteral("velkarisfile"), true},
                                                      {QStringLiteral("velkarisver"), false}};
    for (const QString& entriesEngine : engines) {
        for (const QString& limitEngine : engines) {
            for (const auto& [view, shown] : views) {
                for (const QString& fault : {QStringLiteral("check"), QStringLiteral("trigger")}) {
                    for (const bool undo : {false, true}) {
                        const QString name =
                            QStringLiteral("%1/%2%3, %4, %5")
                                .arg(entriesEngine, limitEngine,
                                     view.isEmpty()
                                         ? QString()
                                         : QStringLiteral(", %1 a view%2")
                                               .arg(view, shown ? QStringLiteral(" shown") : QString()),
                                     fault, undo ? QStringLiteral("undo") : QStringLiteral("publish"));
                        QTest::newRow(qPrintable(name))
                            << entriesEngine << limitEngine << view << shown << fault << undo
                            << (entriesEngine == QLatin1String("MyISAM"))
                            << (limitEngine == QLatin1String("MyISAM") && fault == QLatin1String("trigger"));
                    }
                }
            }
        }
    }
}

void TruthfulTest::eachTableKeepsWhatItsEngineKeeps()
{
    QFETCH(QString, entriesEngine);
    QFETCH(QString, limitEngine);
    QFETCH(QString, view);
    QFETCH(bool, viewShown);
    QFETCH(QString, fault);
    QFETCH(bool, undo);
    QFETCH(bool, entryKept);
    QFETCH(bool, limitKept);
    TestServer& admin = server(QStringLiteral("normal"));
    admin.resetTables(1204);
    admin.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'kept.xfs', 1, 10)"));
    admin.exec(QStringLiteral("GRANT DELETE ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1'"));
    admin.exec(QStringLiteral("ALTER TABLE velkarisfile ENGINE=%1").arg(entriesEngine));
    admin.exec(QStringLiteral("ALTER TABLE velkarisver ENGINE=%1").arg(limitEngine));
    const QString versionTable = view == QLatin1String("velkarisver") ? QStringLiteral("velkarisver_rows")
                                                                      : QStringLiteral("velkarisver");
    if (!view.isEmpty()) {
        // The grants stay with the name, now the view's.
        admin.exec(QStringLiteral("RENAME TABLE %1 TO %1_rows").arg(view));
        admin.exec(QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %1_rows").arg(view));
        if (viewShown) {
            admin.exec(QStringLiteral("GRANT SHOW VIEW ON vkrs.%1 TO 'vkop'@'127.0.0.1'").arg(view));
            admin.exec(QStringLiteral("GRANT SELECT ON vkrs.%1_rows TO 'vkop'@'127.0.0.1'").arg(view));
        }
    }
    const auto restore = qScopeGuard([&] {
        admin.exec(QStringLiteral("DROP TRIGGER IF EXISTS velkarisver_fault"));
        admin.exec(
            QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS velkarisver_fault").arg(versionTable));
        if (!view.isEmpty()) {
            if (viewShown) {
                admin.exec(QStringLiteral("REVOKE SHOW VIEW ON vkrs.%1 FROM 'vkop'@'127.0.0.1'").arg(view));
                admin.exec(QStringLiteral("REVOKE SELECT ON vkrs.%1_rows FROM 'vkop'@'127.0.0.1'").arg(view));
            }
            admin.exec(QStringLiteral("DROP VIEW %1").arg(view));
            admin.exec(QStringLiteral("RENAME TABLE %1_rows TO %1").arg(view));
        }
        admin.exec(QStringLiteral("ALTER TABLE velkarisfile ENGINE=InnoDB"));
        admin.exec(QStringLiteral("ALTER TABLE velkarisver ENGINE=InnoDB"));
        admin.exec(QStringLiteral("REVOKE DELETE ON vkrs.velkarisfile FROM 'vkop'@'127.0.0.1'"));
    });
    const QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("patch.xfs")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("xfs") == 3);
    file.close();
    const auto run = [&](const QStringList& arguments) {
        QProcess* process =
            startCommandLine(arguments, admin.operatorSettings(), folder.filePath(QStringLiteral("state")),
                             folder.filePath(QStringLiteral("config")), this);
        return finishCommandLine(*process, 30000);
    };
    const QStringList publish{QStringLiteral("publish"), QStringLiteral("--target"),
                              QStringLiteral("root"),    QStringLiteral("--file"),
                              file.fileName(),           QStringLiteral("--version"),
                              QStringLiteral("9"),       QStringLiteral("--limit"),
                              QStringLiteral("1205")};
    // The failure comes once the first write is done: the limit refused outright, or refused by a trigger
    // after the row was written (which a table without transactions keeps).
    const QString addFault =
        fault == QLatin1String("check")
            ? QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT velkarisver_fault CHECK "
                             "(VersionLimit %2 1205)")
                  .arg(versionTable, undo ? QStringLiteral(">=") : QStringLiteral("<"))
            : QStringLiteral("CREATE TRIGGER velkarisver_fault AFTER UPDATE ON %1 FOR EACH ROW "
                             "IF NEW.VersionLimit <> OLD.VersionLimit THEN SIGNAL SQLSTATE "
                             "'45000' SET MESSAGE_TEXT = 'refused after the write'; END IF")
                  .arg(versionTable);
    if (undo) {
        const CommandLineRun published = run(publish);
        QCOMPARE(published.exitCode, 0);
    }
    admin.exec(addFault);

    const CommandLineRun failed = run(undo ? QStringList{QStringLiteral("undo")} : publish);

    const int patches =
        admin.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile WHERE RemoteFile = 'patch.xfs'"))
            .toInt();
    const int limit = admin.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt();
    // What the server holds, through a separate session.
    QCOMPARE(patches, undo != entryKept ? 1 : 0);
    QCOMPARE(limit, undo != limitKept ? 1205 : 1204);
    // The exit code, the message and the journal say just that.
    const bool partly = entryKept || limitKept;
    QVERIFY2(failed.exitCode == (partly ? 4 : 1), qPrintable(failed.err));
    const QString prefix =
        undo ? QStringLiteral("Error al deshacer: ") : QStringLiteral("Error al realizar la operación: ");
    QVERIFY2(failed.err.contains(prefix), qPrintable(failed.err));
    const QString said = failed.err.mid(failed.err.indexOf(prefix) + prefix.size());
    const bool entryNamed = said.contains(undo ? QStringLiteral("se borró de velkarisfile")
                                               : QStringLiteral("la entrada quedó escrita")) ||
                            said.contains(QStringLiteral("quedaron escritos"));
    const bool limitNamed = said.contains(QStringLiteral("VersionLimit cambió")) ||
                            said.contains(QStringLiteral("quedaron escritos"));
    QVERIFY2(entryNamed == entryKept, qPrintable(said));
    QVERIFY2(limitNamed == limitKept, qPrintable(said));
    QFile journal(folder.filePath(QStringLiteral("state/fetch-publisher/publish-log.jsonl")));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = journal.readAll().trimmed().split('\n');
    const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
    QCOMPARE(last.value(QStringLiteral("outcome")).toString(),
             partly ? QStringLiteral("partly written") : QStringLiteral("failed"));
}

QTEST_MAIN(TruthfulTest)
#include "tst_servers_truthful.moc"
