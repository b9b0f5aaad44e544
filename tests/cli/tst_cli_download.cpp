#include "tests/support/CommandLineSuite.h"
#include "tests/support/DownloadServer.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Run = CommandLineRun;

} // namespace

// publish and verify on the command line with download_url set: the real executable against the private
// database and Python's http.server on loopback serving the files the game's clients would fetch. What the
// tool sent to the database is read back from the server's general query log.
class DownloadCliTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void publishAsksTheDownloadServerFirst_data();
    void publishAsksTheDownloadServerFirst();
    void windowAsksBeforePublishingAFileTheServerLacks_data();
    void windowAsksBeforePublishingAFileTheServerLacks();
    void verifyListsEveryWrongEntry_data();
    void verifyListsEveryWrongEntry();
    void verifyRefusals_data();
    void verifyRefusals();
    void verifyShowsProgressOnlyOnATerminal_data();
    void verifyShowsProgressOnlyOnATerminal();
    void withoutTheDownloadModuleNothingPasses_data();
    void withoutTheDownloadModuleNothingPasses();

private:
    // download: "served" (the test's server), "none" (no download_url), "closed" (nothing listens),
    // "bad authority" (an unusable download_ca_file), "silent" (a listener that never answers, and 1 s to
    // wait)
    void writeSettings(const QString& download);
    // On a terminal: through script(1), which gives the program a pseudo-terminal and copies what it writes
    // there (standard output and error alike) to its own standard output. executable: another copy of the
    // tool than the built one.
    Run run(const QStringList& arguments, const QString& serverState = {}, bool terminal = false,
            const QString& executable = QStringLiteral(FETCH_PUBLISHER_EXECUTABLE));
    QString file(const QString& name, qsizetype size = 4096);
    std::vector<QStringList> entries()
    {
        return server.rows(
            QStringLiteral("SELECT ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, "
                           "FileSize FROM velkarisfile"));
    }
    int limit() { return server.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(); }
    std::vector<QStringList> operatorStatements()
    {
        return server.rows(QStringLiteral("SELECT command_type, CONVERT(argument USING utf8mb4) FROM "
                                          "mysql.general_log WHERE user_host LIKE 'vkop[%'"));
    }
    QList<QJsonObject> journalLines() const
    {
        return journalLinesIn(work->filePath(QStringLiteral("state/fetch-publisher")));
    }
    QString used() const { return usedLine(server.port()); }

    TestServer server;
    QTcpServer silent; // never accepts: the kernel completes the connections, and nothing answers
    QTemporaryDir served;
    std::unique_ptr<DownloadServer> downloads;
    std::unique_ptr<QTemporaryDir> work;
    QString settingsFile;
};

void DownloadCliTest::initTestCase()
{
    server.exec(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
    server.exec(QStringLiteral("SET GLOBAL general_log = 1"));
    QVERIFY(served.isValid());
    for (const auto& [name, size] :
         {std::pair{"right.xfs", 4096}, std::pair{"other.xfs", 100}, std::pair{"sp ace ñ.xfs", 3}}) {
        QFile file(served.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }
    downloads = std::make_unique<DownloadServer>(served.path());
    QVERIFY(silent.listen(QHostAddress::LocalHost));
}

void DownloadCliTest::cleanupTestCase()
{
    server.exec(QStringLiteral("SET GLOBAL general_log = 0"));
    server.exec(QStringLiteral("TRUNCATE mysql.general_log"));
}

void DownloadCliTest::init()
{
    server.resetTables(100);
    server.exec(QStringLiteral("TRUNCATE mysql.general_log"));
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    settingsFile = work->filePath(QStringLiteral("settings.conf"));
    writeSettings(QStringLiteral("served"));
}

void DownloadCliTest::cleanup()
{
    work.reset();
}

void DownloadCliTest::writeSettings(const QString& download)
{
    QString text = QStringLiteral("[connection]\nhost=127.0.0.1\nport=%1\npassword=%2\nconnect_timeout=%3\n")
                       .arg(server.port())
                       .arg(server.operatorSettings().password)
                       .arg(download == u"silent" ? 1 : 5);
    if (download == u"served")
        text += QStringLiteral("download_url=%1\n").arg(downloads->url());
    else if (download == u"closed")
        text += QStringLiteral("download_url=http://127.0.0.1:%1/files\n").arg(TestServer::closedPort());
    else if (download == u"silent")
        text += QStringLiteral("download_url=http://127.0.0.1:%1/\n").arg(silent.serverPort());
    else if (download == u"bad authority")
        text +=
            QStringLiteral("download_url=%1\ndownload_ca_file=/nonexistent/ca.pem\n").arg(downloads->url());
    QFile settings(settingsFile);
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(text.toUtf8());
    settings.close();
    QVERIFY(settings.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

Run DownloadCliTest::run(const QStringList& arguments, const QString& serverState, bool terminal,
                         const QString& executable)
{
    QProcessEnvironment environment =
        cleanCommandLineEnvironment(work->path(), work->filePath(QStringLiteral("state")),
                                    work->filePath(QStringLiteral("config")), settingsFile);
    if (serverState == u"down")
        environment.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(TestServer::closedPort()));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    if (terminal)
        process.start(QStringLiteral("script"),
                      {QStringLiteral("-qefc"),
                       QStringList{executable}.join(u' ') + u' ' + arguments.join(u' '),
                       QStringLiteral("/dev/null")});
    else
        process.start(executable, arguments);
    return finishCommandLine(process, 120000);
}

QString DownloadCliTest::file(const QString& name, qsizetype size)
{
    const QString path = work->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(size, 'x'));
    return path;
}

void DownloadCliTest::publishAsksTheDownloadServerFirst_data()
{
    QTest::addColumn<QString>("download"); // as writeSettings takes it
    QTest::addColumn<QString>("name"); // a 4096-byte file; the server holds right.xfs so, other.xfs smaller
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>(
        "err"); // a regular expression; {url}: the download server's base URL,
                // {used}: the line naming the database server, {change}: the change's id
    QTest::addColumn<bool>("published");
    QTest::addColumn<QString>("journal"); // download_check of its line; "-": no such key; empty: no line

    const QString refused = QStringLiteral("^Error al realizar la operación: el servidor de descargas no "
                                           "tiene el archivo como lo dice la entrada: "
                                           "%1\\. No se publicó nada: suba el archivo, o publique de todos "
                                           "modos con --skip-download-check\\.\n$");
    const QString dryRun =
        QStringLiteral("ApplicationId\tVerb\tLocalFileOrDir\tRemoteFile\tFileVersion\tFileSize\n"
                       "701\tR\t.\\\\\t%1\t7\t4096\nVersionLimit: 100 -> 101\n");
    const QString checked = QStringLiteral("^Servidor de descargas: \"right\\.xfs\" "
                                           "\\(\\{url\\}right\\.xfs\\): respondió 200 con 4096 bytes\n$");

    QTest::newRow("on the server, with its size")
        << "served"
        << "right.xfs" << QStringList() << 0 << inserted << checked.chopped(1) + "{used}{change}$" << true
        << "passed";
    QTest::newRow("missing")
        << "served"
        << "absent.xfs" << QStringList() << 1 << ""
        << refused.arg("\"absent\\.xfs\" \\(\\{url\\}absent\\.xfs\\): respondió 404 File not found") << false
        << "";
    QTest::newRow("another size")
        << "served"
        << "other.xfs" << QStringList() << 1 << ""
        << refused.arg(
               "\"other\\.xfs\" \\(\\{url\\}other\\.xfs\\): respondió 200 con 100 bytes, y la entrada "
               "dice 4096 bytes")
        << false << "";
    QTest::newRow("the download server cannot be reached")
        << "closed"
        << "right.xfs" << QStringList() << 1 << ""
        << refused.arg(
               "\"right\\.xfs\" \\(http://127\\.0\\.0\\.1:\\d+/files/right\\.xfs\\): no se pudo preguntar: "
               "Connection refused")
        << false << "";
    QTest::newRow("missing, published anyway")
        << "served"
        << "absent.xfs" << QStringList{"--skip-download-check"} << 0 << inserted
        << "^No se comprobó el archivo en el servidor de descargas "
           "\\(--skip-download-check\\)\\.\n{used}{change}$"
        << true << "skipped";
    QTest::newRow("no download_url") << "none"
                                     << "absent.xfs" << QStringList() << 0 << inserted << "^{used}{change}$"
                                     << true << "-";
    QTest::newRow("no download_url, nothing to skip") << "none"
                                                      << "absent.xfs" << QStringList{"--skip-download-check"}
                                                      << 0 << inserted << "^{used}{change}$" << true << "-";
    QTest::newRow("missing, dry run")
        << "served"
        << "absent.xfs" << QStringList{"--dry-run"} << 1 << dryRun.arg("absent.xfs")
        << refused.arg("\"absent\\.xfs\" \\(\\{url\\}absent\\.xfs\\): respondió 404 File not found")
                   .chopped(1) +
               QStringLiteral("{used}No se escribió nada\\.\n$")
        << false << "";
    QTest::newRow("on the server, dry run")
        << "served"
        << "right.xfs" << QStringList{"--dry-run"} << 0 << dryRun.arg("right.xfs")
        << checked.chopped(1) + QStringLiteral("{used}No se escribió nada\\.\n$") << false << "";
    QTest::newRow("an unusable download_ca_file")
        << "bad authority"
        << "right.xfs" << QStringList() << 2 << ""
        << "^No se puede usar download_ca_file /nonexistent/ca\\.pem: no se puede leer o no contiene ningún "
           "certificado PEM\n$"
        << false << "";
}

void DownloadCliTest::publishAsksTheDownloadServerFirst()
{
    QFETCH(QString, download);
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(bool, published);
    QFETCH(QString, journal);
    writeSettings(download);

    const Run result = run(
        QStringList{"publish", "--target", "root", "--file", file(name), "--version", "7", "--limit", "101"} +
        options);

    err.replace(QStringLiteral("\\{url\\}"), QRegularExpression::escape(downloads->url()));
    err.replace(QStringLiteral("{used}"), QRegularExpression::escape(used()));
    err.replace(QStringLiteral("{change}"), changeLine());
    QVERIFY2(QRegularExpression(err).match(result.err).hasMatch(), qPrintable(result.err));
    QCOMPARE(result.out, out);
    QCOMPARE(result.exitCode, exitCode);
    std::vector<QStringList> expected;
    if (published)
        expected.push_back({"701", "R", ".\\", name, "7", "4096"});
    QCOMPARE(entries(), expected);
    QCOMPARE(limit(), published ? 101 : 100);
    if (!published && !options.contains(QStringLiteral("--dry-run")))
        QCOMPARE(operatorStatements(), std::vector<QStringList>()); // not even a connection
    const QList<QJsonObject> lines = journalLines();
    QCOMPARE(lines.size(), journal.isEmpty() ? 0 : 1);
    if (journal == u"-")
        QVERIFY(!lines[0].contains(QStringLiteral("download_check")));
    else if (!journal.isEmpty())
        QCOMPARE(lines[0].value(QStringLiteral("download_check")).toString(), journal);
}

void DownloadCliTest::windowAsksBeforePublishingAFileTheServerLacks_data()
{
    QTest::addColumn<QString>("remoteFile");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("published");
    QTest::addColumn<QString>("journalled"); // download_check of the journal's line; empty for no line

    QTest::newRow("the file is there") << "right.xfs" << QList<bool>{} << "" << true << "passed";
    const QString missing = QStringLiteral(
        "El servidor de descargas no tiene el archivo como lo dice la entrada:\n\"gone.xfs\" (%1gone.xfs): "
        "respondió 404 File not found\n\nLos jugadores no podrán descargarlo. ¿Publicar de todos modos?");
    QTest::newRow("missing, and No") << "gone.xfs" << QList<bool>{false} << missing << false << "";
    QTest::newRow("missing, and Sí") << "gone.xfs" << QList<bool>{true} << missing << true << "skipped";
}

// The window asks the download server before writing, as publish does, and the operator decides.
void DownloadCliTest::windowAsksBeforePublishingAFileTheServerLacks()
{
    QFETCH(QString, remoteFile);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, question);
    QFETCH(bool, published);
    QFETCH(QString, journalled);
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    DownloadSettings download;
    download.url = downloads->url();
    TestWindow form(server.operatorSettings(), messenger, chooser, work->path(), download);
    form.rootTarget()->setChecked(true);
    form.tick();
    form.remoteFileEdit()->setText(remoteFile);
    form.fileVersionEdit()->setText(QStringLiteral("7"));
    form.fileSizeEdit()->setText(QStringLiteral("4096"));
    form.versionLimitEdit()->setText(QStringLiteral("101"));
    messenger.answers = answers;

    form.publishButton()->click();

    QCOMPARE(messenger.takeQuestions(),
             question.isEmpty() ? QStringList{} : QStringList{question.arg(downloads->url())});
    const std::vector<QStringList> written = entries();
    QCOMPARE(written.size(), std::size_t(published ? 1 : 0));
    QCOMPARE(limit(), published ? 101 : 100);
    if (published)
        QCOMPARE(written[0], (QStringList{"701", "R", ".\\", remoteFile, "7", "4096"}));
    const QList<JournalRecord> lines = form.journal().read().records;
    QCOMPARE(lines.size(), journalled.isEmpty() ? 0 : 1);
    if (!journalled.isEmpty())
        QCOMPARE(lines[0].toJson().value(QStringLiteral("download_check")).toString(), journalled);
}

void DownloadCliTest::verifyListsEveryWrongEntry_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("allRight");

    QTest::newRow("table, some wrong") << "table" << false;
    QTest::newRow("json, some wrong") << "json" << false;
    QTest::newRow("table, all right") << "table" << true;
    QTest::newRow("json, all right") << "json" << true;
}

void DownloadCliTest::verifyListsEveryWrongEntry()
{
    QFETCH(QString, format);
    QFETCH(bool, allRight);
    // Right, missing, another size, right again, a name out of the folder, another application's file.
    server.exec(QStringLiteral(
        R"(INSERT INTO velkarisfile VALUES (701, 'R', '.\\', 'right.xfs', 1, 4096),
           (701, 'M', '.\\Graphics.xfs', 'absent.xfs', 2, 4096), (701, 'R', '.\\sound.xfs', 'other.xfs', 3, 4096),
           (701, 'R', '.\\', 'right.xfs', 4, 4096), (701, 'R', '.\\', '../right.xfs', 5, 4096),
           (12, 'R', '.\\Avatar.xfs', 'sp ace ñ.xfs', 6, 3))"));
    if (allRight)
        server.exec(QStringLiteral("DELETE FROM velkarisfile WHERE FileVersion IN (2, 3, 5)"));
    server.exec(QStringLiteral("TRUNCATE mysql.general_log"));
    const QString url = downloads->url();

    const Run result = run({QStringLiteral("verify"), QStringLiteral("--format"), format});

    QCOMPARE(result.exitCode, allRight ? 0 : 1);
    const QString summary =
        "^" + QRegularExpression::escape(used()) +
        (allRight ? QStringLiteral("3 entradas comprobadas en %1 \\(\\d+\\.\\d s\\): todas tienen su archivo "
                                   "con su tamaño\\.\n$")
                  : QStringLiteral("6 entradas comprobadas en %1 \\(\\d+\\.\\d s\\): 3 sin su archivo o con "
                                   "otro tamaño\\.\n$"));
    QVERIFY2(QRegularExpression(summary.arg(QRegularExpression::escape(url))).match(result.err).hasMatch(),
             qPrintable(result.err));
    if (format == u"table") {
        if (allRight) {
            QCOMPARE(result.out, QString());
        } else {
            QStringList lines = result.out.split(u'\n');
            QCOMPARE(lines.takeLast(), QString());
            for (QString& line : lines)
                line = line.simplified();
            QCOMPARE(
                lines,
                (QStringList{
                    "ApplicationId Verb LocalFileOrDir RemoteFile FileVersion FileSize URL answer",
                    QStringLiteral(
                        "701 M .\\Graphics.xfs absent.xfs 2 4096 %1absent.xfs respondió 404 File not "
                        "found")
                        .arg(url),
                    QStringLiteral(
                        "701 R .\\sound.xfs other.xfs 3 4096 %1other.xfs respondió 200 con 100 bytes, "
                        "y la entrada dice 4096 bytes")
                        .arg(url),
                    "701 R .\\ ../right.xfs 5 4096 no se preguntó: el nombre no es el de un archivo de la "
                    "carpeta de download_url (está vacío, es \".\" o \"..\", o lleva \"/\" o \"\\\")"}));
        }
    } else {
        QJsonParseError error{};
        const QJsonObject document = QJsonDocument::fromJson(result.out.toUtf8(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError,
                 qPrintable(error.errorString() + u'\n' + result.out));
        QCOMPARE(document.value(QStringLiteral("download_url")).toString(), url);
        QCOMPARE(document.value(QStringLiteral("checked")).toInt(), allRight ? 3 : 6);
        const QJsonArray wrong = document.value(QStringLiteral("entries")).toArray();
        QCOMPARE(document.value(QStringLiteral("wrong")).toInt(), wrong.size());
        QCOMPARE(wrong.size(), allRight ? 0 : 3);
        if (!allRight) {
            const QJsonObject missing = wrong[0].toObject();
            QCOMPARE(missing.value(QStringLiteral("ApplicationId")), QJsonValue(701));
            QCOMPARE(missing.value(QStringLiteral("LocalFileOrDir")).toString(),
                     QStringLiteral(".\\Graphics.xfs"));
            QCOMPARE(missing.value(QStringLiteral("RemoteFile")).toString(), QStringLiteral("absent.xfs"));
            QCOMPARE(missing.value(QStringLiteral("FileVersion")), QJsonValue(2));
            QCOMPARE(missing.value(QStringLiteral("FileSize")), QJsonValue(4096));
            QCOMPARE(missing.value(QStringLiteral("url")).toString(), url + QStringLiteral("absent.xfs"));
            QCOMPARE(missing.value(QStringLiteral("problem")).toString(), QStringLiteral("status"));
            QCOMPARE(missing.value(QStringLiteral("status")), QJsonValue(404));
            QCOMPARE(missing.value(QStringLiteral("content_length")), QJsonValue(QJsonValue::Null));
            QCOMPARE(missing.value(QStringLiteral("answer")).toString(),
                     QStringLiteral("respondió 404 File not found"));
            const QJsonObject other = wrong[1].toObject();
            QCOMPARE(other.value(QStringLiteral("FileVersion")), QJsonValue(3));
            QCOMPARE(other.value(QStringLiteral("problem")).toString(), QStringLiteral("other_size"));
            QCOMPARE(other.value(QStringLiteral("status")), QJsonValue(200));
            QCOMPARE(other.value(QStringLiteral("content_length")), QJsonValue(100));
            const QJsonObject outside = wrong[2].toObject();
            QCOMPARE(outside.value(QStringLiteral("FileVersion")), QJsonValue(5));
            QCOMPARE(outside.value(QStringLiteral("problem")).toString(), QStringLiteral("not_asked"));
            QCOMPARE(outside.value(QStringLiteral("url")), QJsonValue(QJsonValue::Null));
        }
    }
    // It only read.
    const QRegularExpression writing(
        QStringLiteral(
            "^\\s*(INSERT|UPDATE|DELETE|REPLACE|START\\s+TRANSACTION|BEGIN|COMMIT|LOCK|.*FOR\\s+UPDATE)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    bool readTheList = false;
    for (const QStringList& statement : operatorStatements()) {
        QVERIFY2(!writing.match(statement[1]).hasMatch(), qPrintable(statement.join(u' ')));
        readTheList |= statement[1].contains(QLatin1String("velkarisfile"));
    }
    QVERIFY(readTheList);
}

void DownloadCliTest::verifyRefusals_data()
{
    QTest::addColumn<QString>("download");
    QTest::addColumn<QString>("serverState");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err"); // a regular expression

    QTest::newRow("no download_url") << "none"
                                     << "" << QStringList() << 2
                                     << "^fetch-publisher: verify necesita download_url en la configuración: "
                                        "la URL de la que los clientes del "
                                        "juego descargan los archivos \\(fetch-publisher verify --help\\)\n$";
    QTest::newRow("an unusable download_ca_file")
        << "bad authority"
        << "" << QStringList() << 2 << "^No se puede usar download_ca_file /nonexistent/ca\\.pem: .*\n$";
    QTest::newRow("another format") << "served"
                                    << "" << QStringList{"--format", "tsv"} << 2
                                    << "^fetch-publisher: formato \"tsv\" no válido: use table\\|json "
                                       "\\(fetch-publisher verify --help\\)\n$";
    QTest::newRow("the database down") << "served"
                                       << "down" << QStringList() << 1
                                       << "^Error al realizar la consulta: .*Can't connect to server on "
                                          "'127\\.0\\.0\\.1'.*\nNo hay servidor en 127\\.0\\.0\\.1:\\d+ o no "
                                          "acepta conexiones: .*\n$";
}

void DownloadCliTest::verifyRefusals()
{
    QFETCH(QString, download);
    QFETCH(QString, serverState);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    writeSettings(download);

    const Run result = run(QStringList{"verify"} + options, serverState);

    QVERIFY2(QRegularExpression(err).match(result.err).hasMatch(), qPrintable(result.err));
    QCOMPARE(result.out, QString());
    QCOMPARE(result.exitCode, exitCode);
    if (exitCode == 2)
        QCOMPARE(operatorStatements(), std::vector<QStringList>());
}

void DownloadCliTest::verifyShowsProgressOnlyOnATerminal_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::newRow("a pipe") << false;
    QTest::newRow("a terminal") << true;
}

void DownloadCliTest::verifyShowsProgressOnlyOnATerminal()
{
    QFETCH(bool, terminal);
    // Thirteen files a server never answers, six at a time, a second each: three seconds in all.
    for (int version = 1; version <= 13; ++version)
        server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'f%1.xfs', %1, 1)")
                        .arg(version));
    writeSettings(QStringLiteral("silent"));

    const Run result = run({QStringLiteral("verify")}, {}, terminal);

    QCOMPARE(result.exitCode, 1);
    const QString summary =
        QStringLiteral("13 entradas comprobadas en http://127.0.0.1:%1/ (").arg(silent.serverPort());
    const QString lastLine = (result.err.isEmpty() ? result.out : result.err).trimmed().section(u'\n', -1);
    QVERIFY2(lastLine.trimmed().startsWith(summary) &&
                 lastLine.trimmed().endsWith(QStringLiteral("): 13 sin su archivo o con otro tamaño.")),
             qPrintable(lastLine));
    if (terminal) {
        // Rewritten in place, then wiped before the table.
        QVERIFY2(QRegularExpression(QStringLiteral("\rComprobadas \\d+ de 13 entradas…"))
                     .match(result.out)
                     .hasMatch(),
                 qPrintable(result.out));
        QVERIFY2(result.out.contains(QRegularExpression(QStringLiteral("\r +\r"))), qPrintable(result.out));
        QVERIFY(
            !result.out.contains(QRegularExpression(QStringLiteral("…\r?\n")))); // never a line of its own
    } else {
        QVERIFY2(result.err.startsWith(used()), qPrintable(result.err));
        QCOMPARE(result.err.count(u'\n'), 2); // the server and the summary alone
        QVERIFY(!result.err.contains(u'\r'));
        QCOMPARE(result.out.count(QStringLiteral("no respondió en 1 s")), 13);
    }
}

void DownloadCliTest::withoutTheDownloadModuleNothingPasses_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("publish") << "publish";
    QTest::newRow("verify") << "verify";
}

// A copy of the tool with no download module beside it or in its library folder (an installation missing a
// file): it cannot ask the download server, says so, and neither publishes nor passes a file the server
// holds.
void DownloadCliTest::withoutTheDownloadModuleNothingPasses()
{
    QFETCH(QString, command);
    const QString lone = work->filePath(QStringLiteral("lone/fetch-publisher"));
    QVERIFY(QDir().mkpath(QFileInfo(lone).path()));
    QVERIFY(QFile::copy(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), lone));
    const QString cause = QStringLiteral("no se pudo preguntar: no se pudo cargar "
                                         "fetch-publisher-download.so, que fetch-publisher necesita para "
                                         "esto (");
    server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'right.xfs', 1, 4096)"));

    const Run result =
        command == u"verify"
            ? run({QStringLiteral("verify")}, {}, false, lone)
            : run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("root"),
                   QStringLiteral("--file"), file(QStringLiteral("right.xfs")), QStringLiteral("--version"),
                   QStringLiteral("7"), QStringLiteral("--limit"), QStringLiteral("101")},
                  {}, false, lone);

    QCOMPARE(result.exitCode, 1);
    // verify lists the entry, its URL and the answer; publish names them in its refusal.
    const QString said = command == u"verify" ? result.out : result.err;
    QVERIFY2(said.contains(cause) && said.contains(QStringLiteral("; vuelva a instalar fetch-publisher")),
             qPrintable(said));
    QVERIFY2(said.contains(downloads->url() + QStringLiteral("right.xfs")), qPrintable(said));
    QCOMPARE(entries(), (std::vector<QStringList>{{"701", "R", ".\\", "right.xfs", "1", "4096"}}));
    QCOMPARE(limit(), 100);
}

QTEST_MAIN(DownloadCliTest)
#include "tst_cli_download.moc"
