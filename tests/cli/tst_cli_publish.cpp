#include "tests/support/CommandLineSuite.h"
#include "tests/support/CuttingProxy.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <memory>

// `publish`: each target, the dry run, a write refused on each engine, and the publishes whose outcome was
// lost, settled by the next run.
class CliPublishTest : public CommandLineSuite {
    Q_OBJECT

private slots:
    void publishesForEachTarget_data();
    void publishesForEachTarget();
    void dryRunSendsNoWrite_data();
    void dryRunSendsNoWrite();
    void refusedWriteOnEachEngine_data();
    void refusedWriteOnEachEngine();
    void lostCommitIsSettledByTheNextRun_data();
    void lostCommitIsSettledByTheNextRun();
    void earlierPublishesAreSettled_data();
    void earlierPublishesAreSettled();
    void recordOfAChangeInFlightIsLeftToIt();
    void patchBehindAFolderItCannotEnter();
    void changeReportAsJson_data();
    void changeReportAsJson();
    void waitForAnotherSessionsLock_data();
    void waitForAnotherSessionsLock();
    void interruptedBeforeAnythingIsSent_data();
    void interruptedBeforeAnythingIsSent();
    void diagnosticsNeverShowThePassword_data();
    void diagnosticsNeverShowThePassword();
};

void CliPublishTest::publishesForEachTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<int>("limitStored");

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

void CliPublishTest::publishesForEachTarget()
{
    QFETCH(QString, target);
    QFETCH(QString, fileName);
    QFETCH(QString, version);
    QFETCH(QString, limit);
    QFETCH(QStringList, row);
    QFETCH(int, limitStored);
    server.exec(QStringLiteral("UPDATE velkarisver SET VersionLimit = -2147483648")); // any limit is higher
    const std::vector<QStringList> before = entries();

    const Run published =
        run({QStringLiteral("publish"), QStringLiteral("--target"), target, QStringLiteral("--file"),
             file(fileName), QStringLiteral("--version"), version, QStringLiteral("--limit"), limit});

    QVERIFY2(saysChange(published.err, used()), qPrintable(published.err));
    QCOMPARE(published.out, inserted);
    QCOMPARE(published.exitCode, 0);
    std::vector<QStringList> expected = before;
    expected.push_back(row);
    QCOMPARE(entries(), expected);
    QCOMPARE(this->limit().toInt(), limitStored);
}

void CliPublishTest::dryRunSendsNoWrite_data()
{
    QTest::addColumn<QString>("versionRows");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("alreadyThere"); // the same entry is on the server
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // %1: the server
    QTest::addColumn<int>("exitCode");

    const QString nothing = QStringLiteral("No se escribió nada.\n");
    QTest::newRow("limit row") << "(701, 10)"
                               << "patch.xfs" << false
                               << "701\tM\t.\\\\Graphics.xfs\tpatch.xfs\t255\t4096\nVersionLimit: 10 -> 16\n"
                               << nothing << 0;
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
    QTest::newRow("the same entry again")
        << "(701, 10)"
        << "patch.xfs" << true << "701\tM\t.\\\\Graphics.xfs\tpatch.xfs\t255\t4096\nVersionLimit: 10 -> 16\n"
        << "Error al realizar la operación: no se publicó nada: en %1, la entrada \"patch.xfs\" ya está en "
           "velkarisfile (hay 1 igual). Si es lo que quiere, repita la orden con --allow-duplicate.\n" +
               nothing
        << 2;
}

void CliPublishTest::dryRunSendsNoWrite()
{
    QFETCH(QString, versionRows);
    QFETCH(QString, fileName);
    QFETCH(bool, alreadyThere);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, exitCode);
    server.exec(QStringLiteral("DELETE FROM velkarisver"));
    server.exec(QStringLiteral("INSERT INTO velkarisver VALUES ") + versionRows);
    if (alreadyThere)
        server.exec(QStringLiteral(
            "INSERT INTO velkarisfile VALUES (701, 'M', '.\\\\Graphics.xfs', 'patch.xfs', 255, 4096)"));
    server.exec(QStringLiteral("TRUNCATE mysql.general_log"));
    const std::vector<QStringList> before = entries();
    const QVariant limitBefore = limit();

    const Run dry =
        run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("graphics"),
             QStringLiteral("--file"), file(fileName), QStringLiteral("--version"), QStringLiteral("$FF"),
             QStringLiteral("--limit"), QStringLiteral("0x10"), QStringLiteral("--dry-run")});

    QCOMPARE(dry.out, fetchListTitles + u'\n' + out);
    QCOMPARE(dry.err, used() + (err.contains(QLatin1String("%1")) ? err.arg(serverName()) : err));
    QCOMPARE(dry.exitCode, exitCode);
    QCOMPARE(entries(), before);
    QCOMPARE(limit(), limitBefore);
    // It read the limit, and sent nothing that writes, not even a transaction: what the publish's own
    // statements would be refused for is asked by statements that change no row (... WHERE FALSE).
    const std::vector<QStringList> sent = operatorStatements();
    bool readTheLimit = false;
    const QRegularExpression writing(
        QStringLiteral(
            "^\\s*(INSERT|UPDATE|DELETE|REPLACE|START\\s+TRANSACTION|BEGIN|COMMIT|XA|LOCK|.*FOR\\s+UPDATE)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    for (const QStringList& statement : sent) {
        QVERIFY2(!writing.match(statement[1]).hasMatch() ||
                     statement[1].endsWith(QLatin1String(" WHERE FALSE")),
                 qPrintable(statement.join(u' ')));
        readTheLimit |=
            statement[0] == QLatin1String("Execute") && statement[1].contains(QLatin1String("velkarisver"));
    }
    QVERIFY2(readTheLimit, "the general log shows no read of the limit: the check above sees nothing");
}

void CliPublishTest::refusedWriteOnEachEngine_data()
{
    QTest::addColumn<QString>("engine"); // of velkarisfile
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::addColumn<bool>("entryStays");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("InnoDB rolls the entry back")
        << "InnoDB" << 1 << "Error al realizar la operación: limit frozen\n"
        << false << "failed";
    QTest::newRow("MyISAM keeps the entry") << "MyISAM" << 4
                                            << "Error al realizar la operación: la entrada quedó escrita en "
                                               "velkarisfile, pero VersionLimit no cambió: "
                                               "limit frozen\n"
                                            << true << "partly written";
}

void CliPublishTest::refusedWriteOnEachEngine()
{
    QFETCH(QString, engine);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(bool, entryStays);
    QFETCH(QString, outcome);
    server.exec(QStringLiteral("ALTER TABLE velkarisfile ENGINE=") + engine);
    // The new limit is refused after the entry is written; rewriting the same value is not.
    server.exec(QStringLiteral("CREATE TRIGGER velkarisver_frozen BEFORE UPDATE ON velkarisver FOR EACH ROW "
                               "IF NEW.VersionLimit <> OLD.VersionLimit THEN "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'limit frozen'; END IF"));
    const std::vector<QStringList> before = entries();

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
    QCOMPARE(journal[0].value(QStringLiteral("message")).toString(),
             err.sliced(QStringLiteral("Error al realizar la operación: ").size()).chopped(1));
}

void CliPublishTest::lostCommitIsSettledByTheNextRun_data()
{
    QTest::addColumn<QStringList>("next"); // FILE: another file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // after the notice

    QTest::newRow("publish: settled, not sent")
        << QStringList{"publish", "--target", "root", "--file", "FILE", "--version", "8", "--limit", "102"}
        << 5 << ""
        << "Esta publicación no se envió: antes se comprobó la anterior (arriba). Vuelva a ejecutarla si aún "
           "hace falta.\n";
    QTest::newRow("show: settled, then shown")
        << QStringList{"show", "--format", "tsv"} << 0
        << fetchListTitles + "\n701\tR\t.\\\\\told.xfs\t1\t10\n701\tR\t.\\\\\tcut.xfs\t7\t4096\n"
        << "VersionLimit: 101\n";
}

void CliPublishTest::lostCommitIsSettledByTheNextRun()
{
    QFETCH(QStringList, next);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The server receives COMMIT, and its answer never comes back; the next run goes the same way.
    CuttingProxy proxy(server.port(), QByteArray("\x03"
                                                 "COMMIT"));
    QProcessEnvironment viaProxy = environment();
    viaProxy.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(proxy.port()));
    proxy.arm();

    const Run lost =
        run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("root"),
             QStringLiteral("--file"), file(QStringLiteral("cut.xfs")), QStringLiteral("--version"),
             QStringLiteral("7"), QStringLiteral("--limit"), QStringLiteral("101")},
            viaProxy);

    QVERIFY(proxy.cut());
    QVERIFY2(lost.err.startsWith(used(proxy.port()) +
                                 QStringLiteral("Error al realizar la operación: se perdió la conexión al "
                                                "confirmar la publicación (")),
             qPrintable(lost.err));
    QCOMPARE(lost.out, QString());
    QCOMPARE(lost.exitCode, 3);
    QCOMPARE(entries().size(), 2u); // the server did commit it
    QCOMPARE(limit().toInt(), 101);
    const QStringList records = pendingRecords();
    QCOMPARE(records.size(), 1);
    const QString pending = stateFolder() + u'/' + records.first();
    QCOMPARE(modeOf(pending), 0600);
    QFile record(pending);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QVERIFY(!record.readAll().contains(server.operatorSettings().password.toUtf8()));

    next.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), file(QStringLiteral("next.xfs")));
    const Run settled = run(next, viaProxy);

    // The server holds what the publish would leave, which another publish just like it would leave too:
    // without the team's change log nothing tells the two apart, and that is what is said. The record stays,
    // for the operator, and is not judged again.
    const QString notice = QStringLiteral(
        "No se puede saber cómo terminó la publicación anterior \\(\"cut\\.xfs\" con VersionLimit 101, del "
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC\\): el servidor tiene lo que dejaría "
        "\\(\"cut\\.xfs\": 1 "
        "igual \\(antes 0\\); VersionLimit 101\\), pero eso pudo dejarlo también otro cambio igual, y sin "
        "una "
        "fila del historial del equipo escrita en su propia transacción no hay cómo distinguirlos\\. "
        "Compruébelo antes de volver a publicar\\. El registro del cambio se conserva en [^\\n]+ y no se "
        "vuelve "
        "a comprobar: bórrelo cuando lo haya comprobado\\.\n");
    QVERIFY2(QRegularExpression(
                 QRegularExpression::anchoredPattern(QRegularExpression::escape(used(proxy.port())) + notice +
                                                     QRegularExpression::escape(err)))
                 .match(settled.err)
                 .hasMatch(),
             qPrintable(settled.err));
    QCOMPARE(settled.out, out);
    QCOMPARE(settled.exitCode, exitCode);
    QCOMPARE(pendingRecords(), records);
    QFile kept(pending); // written anew, whole
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(kept.readAll()).object().value(QStringLiteral("undecided")),
             QJsonValue(true));
    QCOMPARE(entries().size(), 2u); // an exit code of 5: nothing was sent
    QCOMPARE(limit().toInt(), 101);

    const QList<QJsonObject> journal = journalLines();
    QCOMPARE(journal.size(), 2);
    QCOMPARE(journal[0].value(QStringLiteral("outcome")).toString(), QStringLiteral("unknown"));
    QVERIFY(!journal[0].contains(QStringLiteral("settles")));
    QCOMPARE(journal[1].value(QStringLiteral("outcome")).toString(), QStringLiteral("unknown"));
    QCOMPARE(journal[1].value(QStringLiteral("settles")), journal[0].value(QStringLiteral("time")));
    QCOMPARE(journal[1].value(QStringLiteral("entry")), journal[0].value(QStringLiteral("entry")));
    QCOMPARE(journal[1].value(QStringLiteral("message")).toString(), settled.err.section(u'\n', 1, 1));

    // Said once: the same command now goes through, and the record stays as it was.
    if (exitCode == 5) {
        const Run again = run(next);
        QVERIFY2(!again.err.contains(QLatin1String("anterior")), qPrintable(again.err));
        QCOMPARE(pendingRecords(), records);
        QVERIFY2(saysChange(again.err, used()), qPrintable(again.err));
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(entries().size(), 3u);
        QCOMPARE(limit().toInt(), 102);
    }
}

void CliPublishTest::earlierPublishesAreSettled_data()
{
    QTest::addColumn<QString>("serverAfter");    // what the server holds when the next run checks
    QTest::addColumn<bool>("lockHeld");          // another session holds the limit's row meanwhile
    QTest::addColumn<int>("exitCode");           // of the publish that follows
    QTest::addColumn<QString>("notice");         // after the publication's description
    QTest::addColumn<QString>("journalOutcome"); // of the settled line; empty: none
    QTest::addColumn<bool>("recordKept");

    // The lost publish added a "Graphics_%1.xfs" entry and moved the limit from 100 to 101.
    // What the publish would leave, as another just like it would: said, not decided, and the record kept.
    QTest::newRow("what it would leave") << "entry, 101" << false << 5
                                         << "): el servidor tiene lo que dejaría (\"Graphics_%1.xfs\": 1 "
                                            "igual (antes 0); VersionLimit 101), "
                                            "pero eso pudo dejarlo también otro cambio igual, y sin una fila "
                                            "del historial del equipo escrita en "
                                            "su propia transacción no hay cómo distinguirlos. Compruébelo "
                                            "antes de volver a publicar. El registro "
                                            "del cambio se conserva en "
                                         << "unknown" << true;
    QTest::newRow("it did not") << "nothing, 100" << false << 5
                                << ") no quedó guardada; puede publicarla de nuevo."
                                << "failed" << false;
    QTest::newRow("limit moved, no entry added")
        << "nothing, 101" << false << 5
        << ") quedó guardada: hay 0 entradas iguales (antes había 0) y VersionLimit vale 101 (antes 100; la "
           "publicación lo ponía en 101). Compruébelo antes de volver a publicar. El registro del cambio se "
           "conserva en "
        << "unknown" << true;
    QTest::newRow("the check cannot run")
        << "entry, 101" << true << 6 << ") quedó guardada: Lock wait timeout exceeded"
        << "" << true;
}

void CliPublishTest::earlierPublishesAreSettled()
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
    QVERIFY(QFile::setPermissions(stateFolder(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QJsonObject entry{
        {"ApplicationId", 701}, {"Verb", "M"},         {"LocalFileOrDir", ".\\Graphics.xfs"},
        {"RemoteFile", lost},   {"FileVersion", 1205}, {"FileSize", 4096}};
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
    const QString recordPath = pendingRecordPath();
    QFile recordFile(recordPath);
    QVERIFY(recordFile.open(QIODevice::WriteOnly));
    recordFile.write(QJsonDocument(record).toJson(QJsonDocument::Compact));
    recordFile.close();
    if (serverAfter.startsWith(QLatin1String("entry")))
        server.exec(QStringLiteral(
                        "INSERT INTO velkarisfile VALUES (701, 'M', '.\\\\Graphics.xfs', '%1', 1205, 4096)")
                        .arg(lost));
    server.exec(QStringLiteral("UPDATE velkarisver SET VersionLimit = %1").arg(serverAfter.section(u' ', 1)));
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

    const QString description =
        QStringLiteral("(\"Graphics_%1.xfs\" con VersionLimit 101, del 2026-12-01 10:00:00 UTC");
    const QString lines = next.err;
    QVERIFY2(lines.contains(description + notice), qPrintable(lines));
    QCOMPARE(next.exitCode, exitCode);
    QVERIFY2(lines.endsWith(exitCode == 5 ? QStringLiteral("Vuelva a ejecutarla si aún hace falta.\n")
                                          : QStringLiteral("la próxima conexión lo intentará otra vez.\n")),
             qPrintable(lines));
    QCOMPARE(entries(), before); // this one was not sent
    QCOMPARE(QFile::exists(recordPath), recordKept);
    const QList<QJsonObject> journal = journalLines();
    QCOMPARE(journal.size(), journalOutcome.isEmpty() ? 0 : 1);
    if (!journalOutcome.isEmpty()) {
        QCOMPARE(journal[0].value(QStringLiteral("outcome")).toString(), journalOutcome);
        QCOMPARE(journal[0].value(QStringLiteral("settles")).toString(),
                 QStringLiteral("2026-12-01T10:00:00.000Z"));
    }
}

void CliPublishTest::recordOfAChangeInFlightIsLeftToIt()
{
    // Another process (here this test) holds a record: its publish is still waiting for its COMMIT's answer,
    // so a run meanwhile neither settles nor removes it, and publishes as usual.
    QVERIFY(QDir().mkpath(stateFolder()));
    QVERIFY(QFile::setPermissions(stateFolder(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString recordPath = pendingRecordPath();
    QFile record(recordPath);
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write(R"({"time":"2026-12-01T10:00:00.000Z","front_end":"window","server":")" +
                 serverName().toUtf8() +
                 R"(","entry":{"ApplicationId":701,)"
                 R"("Verb":"R","LocalFileOrDir":".\\","RemoteFile":"old.xfs","FileVersion":1,"FileSize":10},)"
                 R"("limit_before":101,"limit_after":102,"outcome":"failed","message":"","database":"vkrs",)"
                 R"("counts":[[1,2]]})");
    record.close();
    auto held = std::make_unique<QLockFile>(recordPath + QStringLiteral(".lock"));
    QVERIFY(held->tryLock(0));

    const Run meanwhile =
        run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("root"),
             QStringLiteral("--file"), file(QStringLiteral("patch.xfs")), QStringLiteral("--version"),
             QStringLiteral("2"), QStringLiteral("--limit"), QStringLiteral("101")});
    QVERIFY2(saysChange(meanwhile.err, used()), qPrintable(meanwhile.err));
    QCOMPARE(meanwhile.exitCode, 0);
    QVERIFY(QFile::exists(recordPath));
    QCOMPARE(journalLines().size(), 1);

    held.reset(); // its publish ended without removing it: the next run settles it
    const Run next = run({QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("json")});
    QVERIFY2(next.err.startsWith(used() +
                                 QStringLiteral("La publicación anterior (\"old.xfs\" con VersionLimit 102")),
             qPrintable(next.err));
    QVERIFY2(next.err.contains(QStringLiteral(") no quedó guardada")), qPrintable(next.err));
    QVERIFY(!QFile::exists(recordPath));
}

void CliPublishTest::patchBehindAFolderItCannotEnter()
{
    // Told apart from a missing file: the operator has to ask for access, not look for the file.
    if (geteuid() != 0)
        QSKIP("needs the administrator to run the tool as another account");
    const QString executable = executableForNobody();
    QVERIFY(!executable.isEmpty());
    const QDir open = QFileInfo(executable).dir();
    const passwd* nobody = getpwnam("nobody");
    QVERIFY(nobody);
    const QString settings = open.filePath(QStringLiteral("settings.conf"));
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
    environment.insert(QStringLiteral("FETCH_PUBLISHER_CONFIG"), settings);
    environment.insert(QStringLiteral("HOME"), open.path());
    environment.insert(QStringLiteral("XDG_STATE_HOME"), open.filePath(QStringLiteral("state")));
    const std::vector<QStringList> before = entries();

    const Run refused =
        runAsNobody(executable,
                    {QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("root"),
                     QStringLiteral("--file"), patch, QStringLiteral("--version"), QStringLiteral("1"),
                     QStringLiteral("--limit"), QStringLiteral("101")},
                    environment);

    QCOMPARE(
        refused.err,
        QStringLiteral("--file %1: su cuenta no tiene permiso para llegar a él (alguna carpeta de la ruta "
                       "no la deja pasar)\n")
            .arg(patch));
    QCOMPARE(refused.exitCode, 2);
    QCOMPARE(entries(), before);
    QCOMPARE(operatorStatements(), std::vector<QStringList>());
}

// publish, release and undo with --format json: one object on standard output, its keys in their order; the
// change's id, there and as "Cambio: ID" on standard error, only when the server holds something of it.
void CliPublishTest::changeReportAsJson_data()
{
    QTest::addColumn<QString>("before");        // "", "published" (a publish first), "wrong password"
    QTest::addColumn<QStringList>("arguments"); // FILE: an existing file; MANIFEST: four entries, limit 101
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("reached");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QJsonValue>("limitBefore");
    QTest::addColumn<QJsonValue>("limitAfter");
    QTest::addColumn<QString>("message"); // what the message starts with; empty: null

    const QStringList publish{"publish", "--format", "json",      "--target", "root",
                              "--file",  "FILE",     "--version", "1"};
    QTest::newRow("publish") << "" << publish + QStringList{"--limit", "101"} << 0 << "published" << true << 1
                             << QJsonValue(100) << QJsonValue(101) << "";
    QTest::newRow("publish, dry run") << "" << publish + QStringList{"--limit", "101", "--dry-run"} << 0
                                      << "not sent" << false << 1 << QJsonValue(100) << QJsonValue(101) << "";
    QTest::newRow("publish, a lower limit refused")
        << "" << publish + QStringList{"--limit", "99"} << 2 << "not sent" << false << 1 << QJsonValue(100)
        << QJsonValue(99) << "Error al realizar la operación: no se publicó nada";
    QTest::newRow("publish, a wrong password")
        << "wrong password" << publish + QStringList{"--limit", "101"} << 1 << "failed" << false << 1
        << QJsonValue(QJsonValue::Null) << QJsonValue(101) << "Error al realizar la operación: ";
    QTest::newRow("release") << "" << QStringList{"release", "MANIFEST", "--format=json"} << 0 << "published"
                             << true << 4 << QJsonValue(100) << QJsonValue(101) << "";
    QTest::newRow("undo") << "published" << QStringList{"undo", "--format", "json"} << 0 << "undone" << true
                          << 1 << QJsonValue(101) << QJsonValue(100) << "";
    QTest::newRow("undo, nothing to undo")
        << "" << QStringList{"undo", "--format", "json"} << 1 << "not sent" << false << 0
        << QJsonValue(QJsonValue::Null) << QJsonValue(QJsonValue::Null) << "Error al deshacer: no hay nada";
}

void CliPublishTest::changeReportAsJson()
{
    QFETCH(QString, before);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    QFETCH(bool, reached);
    QFETCH(int, entries);
    QFETCH(QJsonValue, limitBefore);
    QFETCH(QJsonValue, limitAfter);
    QFETCH(QString, message);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")),
                               file(QStringLiteral("patch.xfs")));
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^MANIFEST$")),
                               manifest(QStringLiteral("101")));
    QString undone;
    if (before == QLatin1String("published")) {
        grantDelete();
        const Run published =
            run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("sound"),
                 QStringLiteral("--file"), file(QStringLiteral("first.xfs")), QStringLiteral("--version"),
                 QStringLiteral("7"), QStringLiteral("--limit"), QStringLiteral("101")});
        QCOMPARE(published.exitCode, 0);
        undone =
            QRegularExpression(QStringLiteral("Cambio: ([0-9a-f]{32})\n")).match(published.err).captured(1);
        QVERIFY(!undone.isEmpty());
    }
    QProcessEnvironment environment = this->environment();
    if (before == QLatin1String("wrong password"))
        environment.insert(QStringLiteral("FETCH_PUBLISHER_PASSWORD"), QStringLiteral("not-the-password"));

    const Run reported = run(arguments, environment);

    QCOMPARE(reported.exitCode, exitCode);
    // One line, the keys in their documented order.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^\\{\"action\":\"[a-z]+\",\"dry_run\":(true|false),\"outcome\":"
                                          "\"[a-z ]+\",\"change_id\":[^,]+,\"server\":\"[^\"]+\","
                                          "\"entries\":\\[.*\\],\"limit_before\":[^,]+,\"limit_after\":"
                                          "[^,]+,\"undoes\":[^,]+,\"message\":.*\\}\n$"))
            .match(reported.out)
            .hasMatch(),
        qPrintable(reported.out));
    const QJsonObject report = QJsonDocument::fromJson(reported.out.toUtf8()).object();
    QCOMPARE(report.value(QStringLiteral("action")).toString(), arguments.constFirst());
    QCOMPARE(report.value(QStringLiteral("dry_run")).toBool(),
             arguments.contains(QStringLiteral("--dry-run")));
    QCOMPARE(report.value(QStringLiteral("outcome")).toString(), outcome);
    QCOMPARE(report.value(QStringLiteral("server")).toString(), serverName());
    QCOMPARE(report.value(QStringLiteral("entries")).toArray().size(), entries);
    QCOMPARE(report.value(QStringLiteral("limit_before")), limitBefore);
    QCOMPARE(report.value(QStringLiteral("limit_after")), limitAfter);
    QCOMPARE(report.value(QStringLiteral("undoes")),
             undone.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(undone));
    if (message.isEmpty())
        QVERIFY(report.value(QStringLiteral("message")).isNull());
    else
        QVERIFY2(report.value(QStringLiteral("message")).toString().startsWith(message),
                 qPrintable(reported.out));
    const QJsonValue changeId = report.value(QStringLiteral("change_id"));
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("(^|\n)Cambio: ([0-9a-f]{32})\n")).match(reported.err);
    if (reached) {
        QVERIFY2(said.hasMatch(), qPrintable(reported.err));
        QCOMPARE(changeId.toString(), said.captured(2));
    } else {
        QVERIFY2(!said.hasMatch(), qPrintable(reported.err));
        QVERIFY(changeId.isNull());
    }
}

namespace {

// A run of the tool the test acts on while it runs: what it wrote on standard error so far.
struct RunningTool {
    QProcess process;
    QString err;

    bool waitForErr(const QString& text, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!err.contains(text) && !deadline.hasExpired()) {
            process.waitForReadyRead(100);
            err += QString::fromUtf8(process.readAllStandardError());
            if (process.state() == QProcess::NotRunning)
                break;
        }
        return err.contains(text);
    }
    CommandLineRun finish()
    {
        CommandLineRun ran = finishCommandLine(process, 30000);
        ran.err.prepend(err);
        return ran;
    }
};

} // namespace

void CliPublishTest::waitForAnotherSessionsLock_data()
{
    QTest::addColumn<bool>("changeLock"); // the other session holds the change lock, not the limit's row
    QTest::addColumn<QString>("then");    // what ends the wait: released, Ctrl+C, SIGTERM, Ctrl+C at COMMIT
    QTest::addColumn<bool>("mayProcess"); // the operator's account may see the other sessions (PROCESS)
    QTest::newRow("the lock is released") << false << "released" << false;
    QTest::newRow("whose lock, where the server tells") << false << "released" << true;
    QTest::newRow("Ctrl+C while waiting") << false << "Ctrl+C" << false;
    QTest::newRow("SIGTERM while waiting") << false << "SIGTERM" << false;
    QTest::newRow("Ctrl+C at COMMIT") << false << "Ctrl+C at COMMIT" << false;
    QTest::newRow("the change lock is released") << true << "released" << false;
    QTest::newRow("whose change lock, where the server tells") << true << "released" << true;
    QTest::newRow("Ctrl+C while waiting for the change lock") << true << "Ctrl+C" << false;
}

// Another session holds the limit's row, or the change lock: after a second the run says it waits for that
// session's lock (and whose, where the server tells), instead of keeping silent up to the lock wait timeout.
// Interrupted meanwhile, it says what the server holds, with an exit code of its own: 1 (nothing published)
// before COMMIT, 3 (the lost COMMIT, settled by the next connection) at COMMIT.
void CliPublishTest::waitForAnotherSessionsLock()
{
    QFETCH(bool, changeLock);
    QFETCH(QString, then);
    QFETCH(bool, mayProcess);
    const bool atCommit = then == QLatin1String("Ctrl+C at COMMIT");
    const QString operatorAccount = QStringLiteral("'vkop'@'127.0.0.1'");
    if (mayProcess)
        server.exec(QStringLiteral("GRANT PROCESS ON *.* TO %1").arg(operatorAccount));
    const auto revoke = qScopeGuard([&] {
        if (mayProcess)
            server.exec(QStringLiteral("REVOKE PROCESS ON *.* FROM %1").arg(operatorAccount));
        server.exec(QStringLiteral("ROLLBACK"));
        if (atCommit)
            server.exec(QStringLiteral("BACKUP STAGE END"));
        if (changeLock)
            server.exec(QStringLiteral("DO RELEASE_LOCK('fetch_publisher:vkrs')"));
    });
    const QString holder = server.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toString();
    if (changeLock) {
        // Another change under way: it holds the change lock from its first check to its last write.
        QCOMPARE(server.scalar(QStringLiteral("SELECT GET_LOCK('fetch_publisher:vkrs', 0)")).toInt(), 1);
    } else if (atCommit) {
        // Writes go on, and COMMIT waits: the run is interrupted while the server holds its COMMIT.
        server.exec(QStringLiteral("BACKUP STAGE START"));
        server.exec(QStringLiteral("BACKUP STAGE BLOCK_COMMIT"));
    } else {
        server.exec(QStringLiteral("BEGIN"));
        server.rows(
            QStringLiteral("SELECT VersionLimit FROM velkarisver WHERE ApplicationId = 701 FOR UPDATE"));
    }

    RunningTool tool;
    tool.process.setProcessEnvironment(environment());
    tool.process.setStandardInputFile(QProcess::nullDevice());
    tool.process.start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE),
                       {QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("root"),
                        QStringLiteral("--file"), file(QStringLiteral("patch.xfs")),
                        QStringLiteral("--version"), QStringLiteral("1"), QStringLiteral("--limit"),
                        QStringLiteral("101")});
    if (atCommit) {
        QTRY_VERIFY_WITH_TIMEOUT(
            server.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                         "WHERE USER = 'vkop' AND INFO = 'COMMIT'"))
                    .toInt() == 1,
            10000);
    } else {
        const QString waiting = QStringLiteral("Esperando a que ");
        QVERIFY2(tool.waitForErr(waiting, 4000), qPrintable(tool.err));
        // The lock wait timeout is 5 s (half the read timeout): the notice came well before it.
        const QString server127 = QStringLiteral("127.0.0.1:%1/vkrs").arg(server.port());
        // MySQL 8 lists its row lock waits in the performance schema, which the MariaDB behind the proxy
        // lacks: there the server tells nobody whose lock it is. A named lock's holder every server tells.
        const bool told =
            mayProcess && (changeLock || qEnvironmentVariableIsEmpty("FETCH_PUBLISHER_TEST_AS_MYSQL"));
        const QString expected =
            told ? QStringLiteral(
                       "Esperando a que la sesión %1 del servidor (cuenta root, desde localhost, así desde "
                       "hace ")
                       .arg(holder)
            : changeLock
                ? QStringLiteral(
                      "Esperando a que la sesión %1 del servidor suelte el bloqueo "
                      "fetch_publisher:vkrs en %2 (otro cambio en curso); se espera como mucho 5 s "
                      "(la mitad de read_timeout)…\n")
                      .arg(holder, server127)
                : QStringLiteral(
                      "Esperando a que otra sesión suelte su bloqueo de la fila de VersionLimit de la "
                      "aplicación 701 en %1 (otra publicación en curso, o una transacción abierta en una "
                      "consola); se espera como mucho 5 s (la mitad de read_timeout)…\n")
                      .arg(server127);
        QVERIFY2(tool.waitForErr(expected, 3000), qPrintable(tool.err));
    }
    if (then == QLatin1String("released"))
        server.exec(changeLock ? QStringLiteral("DO RELEASE_LOCK('fetch_publisher:vkrs')")
                               : QStringLiteral("ROLLBACK"));
    else
        ::kill(static_cast<pid_t>(tool.process.processId()),
               then == QLatin1String("SIGTERM") ? SIGTERM : SIGINT);
    const CommandLineRun ran = tool.finish();

    if (then == QLatin1String("released")) {
        QCOMPARE(ran.exitCode, 0);
        QCOMPARE(ran.out, inserted);
        QCOMPARE(limit().toInt(), 101);
        return;
    }
    const QString signal =
        then == QLatin1String("SIGTERM") ? QStringLiteral("SIGTERM") : QStringLiteral("Ctrl+C");
    if (changeLock) {
        // Nothing is sent before the change lock is had: the run ends at once, and says so.
        QCOMPARE(ran.exitCode, 1);
        QVERIFY2(ran.err.endsWith(
                     QStringLiteral(
                         "fetch-publisher: orden interrumpida (%1): no se envió ningún cambio al servidor.\n")
                         .arg(signal)),
                 qPrintable(ran.err));
        QCOMPARE(ran.out, QString());
        QCOMPARE(entries().size(), 1u);
        QCOMPARE(limit().toInt(), 100);
        QVERIFY(pendingRecords().isEmpty());
        return;
    }
    QVERIFY2(ran.err.contains(
                 QStringLiteral("fetch-publisher: orden interrumpida (%1) mientras se enviaba un "
                                "cambio: se corta la sesión con el servidor, y a continuación se dice "
                                "qué tiene.\n")
                     .arg(signal)),
             qPrintable(ran.err));
    QCOMPARE(ran.out, QString());
    if (atCommit) {
        QCOMPARE(ran.exitCode, 3);
        QVERIFY2(ran.err.contains(
                     QStringLiteral("Error al realizar la operación: se perdió la conexión al confirmar "
                                    "la publicación (se interrumpió la orden (Ctrl+C)); no se sabe si "
                                    "quedó guardada.")),
                 qPrintable(ran.err));
        QCOMPARE(pendingRecords().size(), 1); // the next connection settles it
        QCOMPARE(journalLines().last().value(QStringLiteral("outcome")).toString(),
                 QStringLiteral("unknown"));
        return;
    }
    QCOMPARE(ran.exitCode, 1);
    QVERIFY2(ran.err.contains(
                 QStringLiteral("Error al realizar la operación: se interrumpió la orden (%1) antes de "
                                "confirmar el cambio: no se publicó nada.\n")
                     .arg(signal)),
             qPrintable(ran.err));
    QVERIFY2(!ran.err.contains(QStringLiteral("Lost connection")), qPrintable(ran.err));
    QCOMPARE(entries().size(), 1u);
    QCOMPARE(limit().toInt(), 100);
    QVERIFY(pendingRecords().isEmpty());
    QCOMPARE(journalLines().last().value(QStringLiteral("outcome")).toString(), QStringLiteral("failed"));
}

void CliPublishTest::interruptedBeforeAnythingIsSent_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("Ctrl+C") << int(SIGINT) << "Ctrl+C";
    QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
    QTest::newRow("a closed terminal") << int(SIGHUP) << "SIGHUP";
}

// Interrupted while it waits for a server that never answers, before any change is under way: the run ends
// at once, saying no change was sent (exit code 1), never by the signal without a word.
void CliPublishTest::interruptedBeforeAnythingIsSent()
{
    QFETCH(int, signal);
    QFETCH(QString, name);
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QProcessEnvironment environment = this->environment();
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(silent.serverPort()));
    RunningTool tool;
    tool.process.setProcessEnvironment(environment);
    tool.process.setStandardInputFile(QProcess::nullDevice());
    tool.process.start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE),
                       {QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("root"),
                        QStringLiteral("--file"), file(QStringLiteral("patch.xfs")),
                        QStringLiteral("--version"), QStringLiteral("1"), QStringLiteral("--limit"),
                        QStringLiteral("101")});
    QVERIFY2(tool.waitForErr(QStringLiteral("Conectando con"), 5000), qPrintable(tool.err));
    ::kill(static_cast<pid_t>(tool.process.processId()), signal);
    const CommandLineRun ran = tool.finish();
    QCOMPARE(ran.exitCode, 1);
    QVERIFY2(ran.err.endsWith(
                 QStringLiteral(
                     "fetch-publisher: orden interrumpida (%1): no se envió ningún cambio al servidor.\n")
                     .arg(name)),
             qPrintable(ran.err));
    QCOMPARE(entries().size(), 1u);
}

void CliPublishTest::diagnosticsNeverShowThePassword_data()
{
    QTest::addColumn<QString>("password"); // empty: the settings file's, which the server takes
    QTest::addColumn<int>("exitCode");
    QTest::newRow("taken") << QString() << 0;
    QTest::newRow("refused") << QStringLiteral("Wrong-Qv47-Password") << 1;
}

// Every layer's diagnostics on: what was sent, the sessions, the lock, where the password came from; never
// the password itself, taken or refused.
void CliPublishTest::diagnosticsNeverShowThePassword()
{
    QFETCH(QString, password);
    QFETCH(int, exitCode);
    QProcessEnvironment environment = this->environment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("fetch.*.debug=true"));
    if (!password.isEmpty())
        environment.insert(QStringLiteral("FETCH_PUBLISHER_PASSWORD"), password);
    const QString secret = password.isEmpty() ? server.operatorSettings().password : password;
    QVERIFY(!secret.isEmpty());

    const Run published =
        run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("graphics"),
             QStringLiteral("--file"), file(QStringLiteral("patch.xfs")), QStringLiteral("--version"),
             QStringLiteral("7"), QStringLiteral("--limit"), QStringLiteral("200")},
            environment);

    QCOMPARE(published.exitCode, exitCode);
    QVERIFY2(!published.err.contains(secret) && !published.out.contains(secret), qPrintable(published.err));
    // The diagnostics are there: with them off, the test above would hold by itself.
    const QStringList told{
        QStringLiteral("fetch.cli: command: publish"), QStringLiteral("fetch.core: the password for"),
        QStringLiteral("fetch.store: connecting to 127.0.0.1:%1 as vkop").arg(server.port())};
    for (const QString& line : told)
        QVERIFY2(published.err.contains(line), qPrintable(line + QStringLiteral(" in:\n") + published.err));
    if (exitCode == 0) {
        for (const QString& sent :
             {QStringLiteral("fetch.store: sends: START TRANSACTION"),
              QStringLiteral("fetch.store: executes: SELECT GET_LOCK(?, ?)"),
              QStringLiteral("fetch.store: prepares: INSERT INTO velkarisfile (ApplicationId"),
              QStringLiteral("fetch.store: may wait for the change lock")})
            QVERIFY2(published.err.contains(sent),
                     qPrintable(sent + QStringLiteral(" in:\n") + published.err));
    }
}

QTEST_MAIN(CliPublishTest)
#include "tst_cli_publish.moc"
