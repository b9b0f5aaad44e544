#include "core/Publication.h"
#include "core/RemoteFileName.h"
#include "tests/support/CommandLineProcess.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// A RemoteFile is the name every download server serves the file under and every game client keeps it
// under, on any system. A name the rules refuse (tst_core_remotefilename holds them, one row each) is refused
// before anything is sent: in the window, publish and release alike, whether or not a download server is
// asked. An entry already on the server with such a name is shown so that it cannot pass for another.
class RemoteFileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void commandLineRefusesTheFile_data();
    void commandLineRefusesTheFile();
    void windowRefusesATypedName_data();
    void windowRefusesATypedName();
    void windowRefusesAChosenFile();
    void existingEntriesShowWhatTheyHold();

private:
    // A file under the work folder whose name is these bytes; its path as the system gives it back.
    QByteArray makeFile(const QByteArray& name);
    CommandLineRun run(const QString& command, const QByteArray& path, bool downloadUrl);
    int entries() { return server.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile")).toInt(); }

    TestServer server;
    std::unique_ptr<QTemporaryDir> work;
    QTcpServer downloadServer; // listens, so that any question to it would be seen
};

void RemoteFileTest::initTestCase()
{
    QVERIFY(downloadServer.listen(QHostAddress::LocalHost));
}

void RemoteFileTest::init()
{
    server.resetTables(100);
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
}

QByteArray RemoteFileTest::makeFile(const QByteArray& name)
{
    const QByteArray path = QFile::encodeName(work->path()) + '/' + name;
    const int descriptor = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (descriptor >= 0) {
        static_cast<void>(::write(descriptor, "xfs", 3));
        ::close(descriptor);
    }
    return path;
}

CommandLineRun RemoteFileTest::run(const QString& command, const QByteArray& path, bool downloadUrl)
{
    QProcessEnvironment environment =
        commandLineEnvironment(server.operatorSettings(), work->filePath(QStringLiteral("state")),
                               work->filePath(QStringLiteral("config")));
    if (downloadUrl)
        environment.insert(QStringLiteral("FETCH_PUBLISHER_DOWNLOAD_URL"),
                           QStringLiteral("http://127.0.0.1:%1/files/").arg(downloadServer.serverPort()));
    QByteArray argument = path;
    QString arguments = QStringLiteral("publish --target root --file \"$1\" --version 1 --limit 101");
    if (command == QLatin1String("release")) {
        // The manifest names the file as JSON text can: bytes that are not UTF-8 arrive replaced.
        const QByteArray name = QJsonDocument(QJsonArray{QFile::decodeName(path)})
                                    .toJson(QJsonDocument::Compact)
                                    .mid(1)
                                    .chopped(1);
        QFile manifest(work->filePath(QStringLiteral("release.json")));
        if (manifest.open(QIODevice::WriteOnly))
            manifest.write(
                R"({"limit": 101, "entries": [{"target": "root", "file": "plain.xfs", "version": 1},)"
                R"( {"target": "sound", "file": )" +
                name + R"(, "version": 2}]})");
        argument = QFile::encodeName(manifest.fileName());
        arguments = QStringLiteral("release \"$1\"");
    }
    // The path reaches the program as the bytes it is, through the shell, as a script passes it: bytes that
    // are not UTF-8 cannot travel in a QString, so the shell reads them from a file.
    QFile pathFile(work->filePath(QStringLiteral("path")));
    if (!pathFile.open(QIODevice::WriteOnly) || pathFile.write(argument) != argument.size())
        return {-1, {}, pathFile.errorString()};
    pathFile.close();
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("set -- \"$(cat \"$1\")\"; exec \"$0\" ") + arguments,
                   QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), pathFile.fileName()});
    return finishCommandLine(process, 30000);
}

void RemoteFileTest::commandLineRefusesTheFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("name"); // the file's name on disk, as bytes
    QTest::addColumn<bool>("downloadUrl");
    QTest::addColumn<QString>("said"); // the refusal, after the name as the message shows it

    const QString noServer =
        QStringLiteral(". Ningún servidor de descargas puede servirlo con ese nombre; cámbielo.");
    const struct {
        const char* tag;
        QByteArray name;
        QString rule;
        QString shown;
    } files[] = {
        {"a backslash", "..\\..\\Windows\\evil.xfs", QStringLiteral("contiene \"\\\""),
         QStringLiteral("..\\..\\Windows\\evil.xfs")},
        {"a newline", "a\nb.xfs", QStringLiteral("contiene un carácter de control (U+000A)"),
         QStringLiteral("a<U+000A>b.xfs")},
        {"DEL",
         "a\x7F"
         "b.xfs",
         QStringLiteral("contiene un carácter de control (U+007F)"), QStringLiteral("a<U+007F>b.xfs")},
        {"bytes that are not UTF-8", "bad\xFF.xfs", QStringLiteral("no es texto UTF-8 válido"),
         QStringLiteral("bad\uFFFD.xfs")},
    };
    for (const QString& command : {QStringLiteral("publish"), QStringLiteral("release")}) {
        for (const auto& file : files) {
            for (const bool downloadUrl : {false, true}) {
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2%3")
                                   .arg(command, QLatin1String(file.tag),
                                        downloadUrl ? QStringLiteral(", download_url set") : QString())))
                    << command << file.name << downloadUrl
                    << QStringLiteral("\"%1\" no se puede publicar como RemoteFile: %2%3")
                           .arg(file.shown, file.rule, noServer);
            }
        }
    }
    // What the game's Windows clients cannot keep, or a reader would take for another name: refused as
    // well, though a download server could serve it.
    QTest::newRow("publish, a Windows device name")
        << QStringLiteral("publish") << QByteArray("aux.xfs") << true
        << QStringLiteral(
               "\"aux.xfs\" no se puede publicar como RemoteFile: \"aux\" es un nombre de "
               "dispositivo de Windows (CON, PRN, AUX, NUL, COM0-9, LPT0-9, con cualquier "
               "extensión): los clientes del juego en Windows no pueden guardar un archivo con ese "
               "nombre; cámbielo.");
    QTest::newRow("release, a zero width space")
        << QStringLiteral("release") << QStringLiteral("Graph\u200Bics_1206.xfs").toUtf8() << true
        << QStringLiteral("\"Graph<U+200B>ics_1206.xfs\" no se puede publicar como RemoteFile: contiene un "
                          "carácter que no se ve o que cambia la dirección del texto (U+200B): dos nombres "
                          "que se leen igual serían archivos distintos; cámbielo.");
}

void RemoteFileTest::commandLineRefusesTheFile()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, name);
    QFETCH(bool, downloadUrl);
    QFETCH(QString, said);
    makeFile("plain.xfs");
    const QByteArray path = makeFile(name);
    QVERIFY(QFile::exists(QFile::decodeName(path)) || name.contains('\xFF'));

    const CommandLineRun result = run(command, path, downloadUrl);

    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.contains(QStringLiteral("el nombre de archivo ") + said), qPrintable(result.err));
    // Refused before anything was asked of either server.
    QVERIFY2(!result.err.contains(QStringLiteral("Servidor:")), qPrintable(result.err));
    QVERIFY(!downloadServer.waitForNewConnection(0));
    QCOMPARE(entries(), 0);
    QCOMPARE(server.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(), 100);
}

void RemoteFileTest::windowRefusesATypedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said"); // the rule and what follows it
    const QString noServer =
        QStringLiteral(". Ningún servidor de descargas puede servirlo con ese nombre; cámbielo.");
    QTest::newRow("a slash") << "graphics/evil.xfs" << QStringLiteral("contiene \"/\"") + noServer;
    QTest::newRow("dot dot") << ".." << QStringLiteral("es \".\" o \"..\"") + noServer;
    QTest::newRow("a backslash") << "..\\evil.xfs" << QStringLiteral("contiene \"\\\"") + noServer;
    QTest::newRow("not in NFC") << QStringLiteral("Cafe\u0301.xfs")
                                << QStringLiteral("no está en la forma normalizada de Unicode (NFC), sino "
                                                  "escrito con caracteres que se combinan: se ve igual que "
                                                  "\"Café.xfs\", que es como debe escribirse, y sería otro "
                                                  "archivo; cámbielo.");
}

void RemoteFileTest::windowRefusesATypedName()
{
    QFETCH(QString, name);
    QFETCH(QString, said);
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    TestWindow form(server.operatorSettings(), messenger, chooser, work->filePath(QStringLiteral("state")));
    form.rootTarget()->setChecked(true);
    form.tick();
    form.remoteFileEdit()->setText(name);
    form.fileVersionEdit()->setText(QStringLiteral("1"));
    form.fileSizeEdit()->setText(QStringLiteral("3"));
    form.versionLimitEdit()->setText(QStringLiteral("101"));

    form.publishButton()->click();

    QCOMPARE(messenger.take(),
             QStringList{QStringLiteral("Error al realizar la operación: el nombre de archivo \"%1\" no se "
                                        "puede publicar como RemoteFile: %2")
                             .arg(name, said)});
    QCOMPARE(entries(), 0);
    QCOMPARE(form.journal().read().records.size(), 0);
}

void RemoteFileTest::windowRefusesAChosenFile()
{
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    TestWindow form(server.operatorSettings(), messenger, chooser, work->filePath(QStringLiteral("state")));
    chooser.path = QFile::decodeName(makeFile("..\\evil.xfs"));

    form.chooseFileButton()->click();

    QCOMPARE(messenger.take(),
             QStringList{
                 QStringLiteral("No se puede usar este archivo: el nombre de archivo \"..\\evil.xfs\" no se "
                                "puede publicar como RemoteFile: contiene \"\\\". Ningún servidor de "
                                "descargas puede servirlo con ese nombre; cámbielo. No se modificó ningún "
                                "campo.")});
    QCOMPARE(form.remoteFileEdit()->text(), QString());
    QCOMPARE(form.fileSizeEdit()->text(), QString());
}

// Entries a rule now refuses may already be on the server: show's table and the window's list make what
// they hold visible, so that an invisible character cannot pass one name for another.
void RemoteFileTest::existingEntriesShowWhatTheyHold()
{
    const QString plain = QStringLiteral("Graphics_1206.xfs");
    const QString hidden = QStringLiteral("Graph\u200Bics_1206.xfs");
    const QString turned = QStringLiteral("Graphics_1206\u202Efsx.exe");
    for (const QString& name : {plain, hidden, turned})
        server.exec(
            QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'M', '.\\\\Graphics.xfs', '%1', 1206, 3)")
                .arg(name));

    QProcess process;
    process.setProcessEnvironment(commandLineEnvironment(server.operatorSettings(),
                                                         work->filePath(QStringLiteral("state")),
                                                         work->filePath(QStringLiteral("config"))));
    process.start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), {QStringLiteral("show")});
    const CommandLineRun shown = finishCommandLine(process, 30000);
    QCOMPARE(shown.exitCode, 0);
    const QStringList lines = shown.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[1].contains(QStringLiteral(" Graphics_1206.xfs ")), qPrintable(shown.out));
    QVERIFY2(lines[2].contains(QStringLiteral(" Graph<U+200B>ics_1206.xfs ")), qPrintable(shown.out));
    QVERIFY2(lines[3].contains(QStringLiteral(" Graphics_1206<U+202E>fsx.exe ")), qPrintable(shown.out));
    QVERIFY2(!shown.out.contains(QChar(0x200B)) && !shown.out.contains(QChar(0x202E)), qPrintable(shown.out));

    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    TestWindow form(server.operatorSettings(), messenger, chooser, work->filePath(QStringLiteral("state")));
    form.readButton()->click();
    QTableView* grid = form.grid();
    QCOMPARE(grid->model()->rowCount(), 3);
    auto* delegate = qobject_cast<QStyledItemDelegate*>(grid->itemDelegate());
    QVERIFY(delegate);
    QStringList drawn;
    for (int row = 0; row < 3; ++row)
        drawn << delegate->displayText(grid->model()->index(row, 3).data(), grid->locale());
    QCOMPARE(drawn, (QStringList{plain, QStringLiteral("Graph<U+200B>ics_1206.xfs"),
                                 QStringLiteral("Graphics_1206<U+202E>fsx.exe")}));
}

QTEST_MAIN(RemoteFileTest)
#include "tst_core_remotefile.moc"
