#include "tests/support/CommandLineSuite.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

#include <array>

namespace {

QString loginName()
{
    const passwd* account = getpwuid(geteuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : QString();
}

} // namespace

// This machine's journal as each front end writes it, what stops it being written, and `history` choosing
// among its records.
class CliHistoryTest : public CommandLineSuite {
    Q_OBJECT

private slots:
    void historyChoosesRecords_data();
    void historyChoosesRecords();
    void journalRecordsEachFrontEnd();
    void journalThatCannotBeWritten_data();
    void journalThatCannotBeWritten();
    void journalKeepsWholeLines_data();
    void journalKeepsWholeLines();
    void fullDiskIsNamedAtOnce_data();
    void fullDiskIsNamedAtOnce();
};

void CliHistoryTest::historyChoosesRecords_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("shown"); // RemoteFile of each record shown, in order
    QTest::addColumn<QString>("err");

    // a and c are of the configured server, b and d of others.
    QTest::newRow("the configured server's") << QStringList() << QStringList{"a", "c"} << QString();
    QTest::newRow("the last one") << QStringList{"--last", "1"} << QStringList{"c"} << QString();
    QTest::newRow("more than there are") << QStringList{"--last", "10"} << QStringList{"a", "c"} << QString();
    // --last was --limit, beside publish's version limit: a script that still says so works this release.
    QTest::newRow("the former --limit")
        << QStringList{"--limit", "1"} << QStringList{"c"}
        << "fetch-publisher: --limit se llama ahora --last; --limit dejará de aceptarse en la próxima "
           "versión\n";
    QTest::newRow("since a day") << QStringList{"--since", "2026-12-02"} << QStringList{"c"} << QString();
    QTest::newRow("since a moment, UTC")
        << QStringList{"--since", "2026-12-02T10:00:00"} << QStringList{"c"} << QString();
    // A record made at the very moment named is one of those from then on.
    QTest::newRow("since the exact moment of one")
        << QStringList{"--since", "2026-12-02T12:30:00"} << QStringList{"c"} << QString();
    QTest::newRow("since a moment with its offset")
        << QStringList{"--since=2026-12-02T14:00:00+02:00"} << QStringList{"c"} << QString();
    QTest::newRow("another server") << QStringList{"--server", "beta"} << QStringList{"b", "d"} << QString();
    QTest::newRow("a server in other case")
        << QStringList{"--server", "BETA"} << QStringList{"b", "d"} << QString();
    QTest::newRow("a port") << QStringList{"--server", ":3307"} << QStringList{"d"} << QString();
    QTest::newRow("the configured one by name")
        << QStringList{"--server", "127.0.0.1"} << QStringList{"a", "c"} << QString();
    QTest::newRow("every server") << QStringList{"--server", ""} << QStringList{"a", "b", "c", "d"}
                                  << QString();
    QTest::newRow("all three") << QStringList{"--server", "beta", "--since", "2026-12-02", "--last", "1"}
                               << QStringList{"d"} << QString();
    QTest::newRow("none of them") << QStringList{"--server", "nowhere"} << QStringList() << QString();
    QTest::newRow("an operator") << QStringList{"--operator", "OP"} << QStringList{"a", "c"} << QString();
    QTest::newRow("another operator") << QStringList{"--operator", "someone"} << QStringList() << QString();
    QTest::newRow("a file") << QStringList{"--file", "c"} << QStringList{"c"} << QString();
}

void CliHistoryTest::historyChoosesRecords()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, shown);
    QFETCH(QString, err);
    QVERIFY(QDir().mkpath(stateFolder()));
    QVERIFY(QFile::setPermissions(stateFolder(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const auto record = [](const char* time, const QString& host, const char* remoteFile) {
        return QStringLiteral(
                   "{\"time\":\"%1\",\"user\":\"op\",\"machine\":\"m\",\"front_end\":\"window\","
                   "\"server\":\"%2\",\"entry\":{\"ApplicationId\":701,\"Verb\":\"R\",\"LocalFileOrDir\":"
                   "\"\",\"RemoteFile\":\"%3\",\"FileVersion\":1,\"FileSize\":10},\"limit_before\":99,"
                   "\"limit_after\":100,\"outcome\":\"published\",\"message\":\"\"}\n")
            .arg(QLatin1String(time), host, QLatin1String(remoteFile))
            .toUtf8();
    };
    QFile journal(stateFolder() + QStringLiteral("/publish-log.jsonl"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write(record("2026-12-01T10:00:00.000Z", serverName(), "a") +
                  record("2026-12-02T09:00:00.000Z", QStringLiteral("beta.example:3306/vkrs"), "b") +
                  record("2026-12-02T12:30:00.000Z", serverName(), "c") +
                  record("2026-12-03T08:00:00.000Z", QStringLiteral("Beta.example:3307/vkrs"), "d"));
    journal.close();

    // This machine's journal, which the records above make: the server has no team log to read anyway.
    const Run history = run(QStringList{QStringLiteral("history"), QStringLiteral("--local"),
                                        QStringLiteral("--format"), QStringLiteral("json")} +
                            options);

    QCOMPARE(history.err, err);
    QCOMPARE(history.exitCode, 0);
    QStringList remoteFiles;
    for (const QJsonValue& line : QJsonDocument::fromJson(history.out.toUtf8()).array())
        remoteFiles
            << line.toObject().value(QStringLiteral("entry")).toObject().value("RemoteFile").toString();
    QCOMPARE(remoteFiles, shown);
}

void CliHistoryTest::journalRecordsEachFrontEnd()
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-1);
    const Run published =
        run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("graphics"),
             QStringLiteral("--file"), file(QStringLiteral("patch.xfs")), QStringLiteral("--version"),
             QStringLiteral("0x10"), QStringLiteral("--limit"), QStringLiteral("101")});
    QCOMPARE(published.exitCode, 0);
    {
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
        // Every one reached the server, which says what it is (server_identity).
        QSet<QString> wanted{"time",    "user",      "machine",        "front_end",   "server",
                             "account", "entry",     "limit_before",   "limit_after", "outcome",
                             "message", "change_id", "server_identity"};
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
        QCOMPARE(line.value(QStringLiteral("account")).toString(), server.operatorSettings().user);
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
    for (qsizetype index = 0; index < history.size(); ++index)
        QCOMPARE(history[index].toObject(), lines[index]);

    // The table, in the operator's words; the server's column only when the records are of several.
    const Run asTable = run({QStringLiteral("history"), QStringLiteral("--local")});
    QCOMPARE(asTable.exitCode, 0);
    QCOMPARE(asTable.err, QString());
    const QStringList rows = asTable.out.chopped(1).split(u'\n');
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].simplified(), QStringLiteral("Fecha (UTC) Operador Cuenta Desde Acción Resultado "
                                                  "RemoteFile VersionLimit Cambio Mensaje"));
    const QString who = loginName() + u'@' + QSysInfo::machineHostName();
    const QString account = server.operatorSettings().user;
    const std::array<QStringList, 3> cells{{
        {"comandos", "publicación", "publicado", "patch.xfs", "100 → 101"},
        {"ventana", "publicación", "publicado", "window.xfs", "101 → 102"},
        {"comandos", "publicación", "falló", "late.xfs", "- → 103", "la aplica"},
    }};
    for (std::size_t row = 0; row < cells.size(); ++row) {
        const QString& line = rows[static_cast<qsizetype>(row) + 1];
        QVERIFY2(line.size() <= 120, qPrintable(line));
        QVERIFY2(line.startsWith(lines[static_cast<qsizetype>(row)].value("time").toString().left(19).replace(
                     u'T', u' ')),
                 qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("  ") + account + QStringLiteral("  ")), qPrintable(line));
        // Cut to fit, the operator's name starts as it is.
        QVERIFY2(line.contains(QStringLiteral("  ") + who.left(8)), qPrintable(line));
        for (const QString& cell : cells[row])
            QVERIFY2(line.contains(QStringLiteral("  ") + cell), qPrintable(line + u'|' + cell));
    }
    QVERIFY2(!rows[0].contains(QLatin1String("Servidor")), qPrintable(rows[0]));
    // The failure's message does not fit: it is cut, and says so; the JSON above has it whole.
    QVERIFY2(rows[3].endsWith(u'…'), qPrintable(rows[3]));
}

void CliHistoryTest::journalThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("state home is a file") << "file";
    QTest::newRow("journal is a folder") << "folder";
    QTest::newRow("state folder open to others") << "open";
}

void CliHistoryTest::journalThatCannotBeWritten()
{
    QFETCH(QString, obstacle);
    QProcessEnvironment environment = this->environment();
    QString folder = stateFolder();
    QString err;
    if (obstacle == QLatin1String("file")) {
        const QString notAFolder = file(QStringLiteral("state-home"), 1);
        environment.insert(QStringLiteral("XDG_STATE_HOME"), notAFolder);
        folder = notAFolder + QStringLiteral("/fetch-publisher");
        // Without the record of the publish in flight nothing is sent: a lost answer could never be settled.
        const QString noFolder = QStringLiteral("no se pudo crear la carpeta: .+");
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

    // The change's id only for one that reached the server.
    const bool sent = obstacle == QLatin1String("folder");
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(used()) + err +
                                                                    (sent ? changeLine() : QString())))
                 .match(published.err)
                 .hasMatch(),
             qPrintable(published.err));
    QCOMPARE(published.out, sent ? inserted : QString());
    QCOMPARE(published.exitCode, sent ? 0 : 1);
    QCOMPARE(entries().size(), sent ? 2u : 1u);
    QCOMPARE(limit().toInt(), sent ? 101 : 100);
    QVERIFY(QDir(folder).entryList({QStringLiteral("pending-*")}).isEmpty());
}

void CliHistoryTest::journalKeepsWholeLines_data()
{
    QTest::addColumn<QString>("damage"); // what an earlier failed write left, or the limit this run meets
    QTest::newRow("a torn last line") << "torn";
    QTest::newRow("the file size limit") << "size limit";
}

void CliHistoryTest::journalKeepsWholeLines()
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
        QCOMPARE(written.count('\n'), 3);
        QCOMPARE(journalLines().size(), 3);
        // Every server's: the earlier record is of another.
        const Run history =
            run({QStringLiteral("history"), QStringLiteral("--local"), QStringLiteral("--server="),
                 QStringLiteral("--format"), QStringLiteral("table")});
        QCOMPARE(history.exitCode, 0);
        QCOMPARE(history.err,
                 QStringLiteral("El historial de publicaciones %1 tiene 1 línea que no es un registro y no "
                                "se muestra (línea 2).\n")
                     .arg(journalPath));
        QCOMPARE(history.out.count(u'\n'), 3); // the titles and two records
    } else {
        QVERIFY2(
            published.err.startsWith(
                used() +
                QStringLiteral("No se pudo escribir el historial de publicaciones (%1): ").arg(journalPath)),
            qPrintable(published.err));
        QCOMPARE(written, contents); // taken back whole
    }
}

void CliHistoryTest::fullDiskIsNamedAtOnce_data()
{
    QTest::addColumn<bool>("lockLeftBehind"); // an earlier run's journal lock is still there
    QTest::newRow("no room left") << false;
    QTest::newRow("no room left, and a lock left behind") << true;
}

// A state folder on a file system with no room left (a tmpfs of the test's own, in a mount namespace): the
// record of the publish in flight cannot be written, so nothing is sent, and every message names the full
// disk at once, never a lock held by another process.
void CliHistoryTest::fullDiskIsNamedAtOnce()
{
    QFETCH(bool, lockLeftBehind);
    const QString stateHome = work->filePath(QStringLiteral("state"));
    QVERIFY(QDir().mkpath(stateHome));
    const QString inNamespace = geteuid() == 0 ? QStringLiteral("unshare --mount --propagation private")
                                               : QStringLiteral("unshare --user --map-root-user --mount "
                                                                "--propagation private");
    if (QProcess::execute(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), inNamespace + QStringLiteral(" true")}) != 0)
        QSKIP("no mount namespace here for a small file system of the test's own");
    const QString shell =
        QStringLiteral("exec %1 /bin/bash -c '"
                       "mount -t tmpfs -o size=64k,mode=0700 fetch-publisher-full \"$XDG_STATE_HOME\" && "
                       "mkdir -m 700 \"$XDG_STATE_HOME/fetch-publisher\" && %2"
                       "{ head -c 1M /dev/zero >\"$XDG_STATE_HOME/filler\" 2>/dev/null; true; } && "
                       "exec \"$0\" \"$@\"' \"$0\" \"$@\"")
            .arg(inNamespace, lockLeftBehind ? QStringLiteral(": >\"$XDG_STATE_HOME/fetch-publisher/"
                                                              "publish-log.jsonl.lock\" && ")
                                             : QString());
    const QString folder = stateHome + QStringLiteral("/fetch-publisher");

    const Run published =
        runAfter(shell,
                 {QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("root"),
                  QStringLiteral("--file"), file(QStringLiteral("patch.xfs")), QStringLiteral("--version"),
                  QStringLiteral("1"), QStringLiteral("--limit"), QStringLiteral("101")},
                 environment());

    const QString full = QStringLiteral("no queda espacio en el disco de %1").arg(folder);
    QVERIFY2(
        published.err.contains(QStringLiteral("Error al realizar la operación: no se pudo guardar en %1 el "
                                              "registro de la publicación en curso (%2), y sin él no se "
                                              "envía nada; no se publicó nada.\n")
                                   .arg(folder, full)),
        qPrintable(published.err));
    QVERIFY2(!published.err.contains(QStringLiteral("bloqueado")), qPrintable(published.err));
    for (const QString& line : published.err.split(u'\n')) {
        if (line.startsWith(QStringLiteral("No se pudo escribir el historial")))
            QVERIFY2(line.endsWith(full), qPrintable(line));
    }
    QCOMPARE(published.exitCode, 1);
    QCOMPARE(published.out, QString());
    QCOMPARE(entries().size(), 1u);
    QCOMPARE(limit().toInt(), 100);
}

QTEST_MAIN(CliHistoryTest)
#include "tst_cli_history.moc"
