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
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// A RemoteFile is the name every download server serves the file under, on any system. A name with a folder
// in it, a dot name, a control character or bytes that are not UTF-8 reaches no file or the wrong one, so it
// is refused before anything is sent: in the window, publish and release alike, whether or not a download
// server is asked.
class RemoteFileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void rules_data();
    void rules();
    void commandLineRefusesTheFile_data();
    void commandLineRefusesTheFile();
    void windowRefusesATypedName_data();
    void windowRefusesATypedName();
    void windowRefusesAChosenFile();

private:
    // A file under the work folder whose name is these bytes; its path as the system gives it back.
    QByteArray makeFile(const QByteArray& name);
    CommandLineRun run(const QString& command, const QByteArray& path, bool downloadUrl);
    // Counts rows across the whole table. The tests depend on init() having emptied it, so that 0
    // after an attempt means the attempt wrote nothing.
    int entries() { return server.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile")).toInt(); }

    TestServer server;
    // Replaced in init(), which deletes the previous folder with its contents, so no file or saved
    // state passes from one data row to the next.
    std::unique_ptr<QTemporaryDir> work;
    QTcpServer downloadServer; // listens, so that any question to it would be seen
};

void RemoteFileTest::initTestCase()
{
    // No port is given, so the system picks a free one, and run() reads it back with serverPort().
    // Nothing accepts connections here: a caller would stay in the queue, where
    // waitForNewConnection() finds it.
    QVERIFY(downloadServer.listen(QHostAddress::LocalHost));
}

void RemoteFileTest::init()
{
    // The limit of 100 is the baseline: the tests ask for 101, so a publish that slipped through
    // would show in the limit as well as in the rows.
    server.resetTables(100);
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
}

void RemoteFileTest::rules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rule"); // empty: taken

    QTest::newRow("a plain name") << "Graphics_1205.xfs" << QString();
    QTest::newRow("letters beyond ASCII") << "Ñandú_Ĉapitro.xfs" << QString();
    QTest::newRow("a leading dot") << ".hidden.xfs" << QString();
    QTest::newRow("empty, left to the operator") << "" << QString();
    QTest::newRow("a slash") << "graphics/evil.xfs"
                             << "contiene \"/\"";
    QTest::newRow("a backslash") << "..\\..\\Windows\\evil.xfs"
                                 << "contiene \"\\\"";
    QTest::newRow("dot") << "."
                         << "es \".\" o \"..\"";
    QTest::newRow("dot dot") << ".."
                             << "es \".\" o \"..\"";
    QTest::newRow("a newline") << "a\nb.xfs"
                               << "contiene un carácter de control (U+000A)";
    QTest::newRow("a tab") << "a\tb.xfs"
                           << "contiene un carácter de control (U+0009)";
    QTest::newRow("DEL") << "a\x7F"
                            "b.xfs"
                         << "contiene un carácter de control (U+007F)";
    QTest::newRow("a C1 control") << QStringLiteral("a\u0085b.xfs")
                                  << "contiene un carácter de control (U+0085)";
    // The first and the last of the C1 controls, and the first character past them.
    QTest::newRow("U+0080") << QStringLiteral("a\u0080b.xfs") << "contiene un carácter de control (U+0080)";
    QTest::newRow("U+009F") << QStringLiteral("a\u009Fb.xfs") << "contiene un carácter de control (U+009F)";
    QTest::newRow("U+00A0, no control") << QStringLiteral("a\u00A0b.xfs") << QString();
    QTest::newRow("bytes that were not UTF-8")
        << QStringLiteral("bad\uFFFD.xfs") << "no es texto UTF-8 válido";
    QTest::newRow("a lone surrogate")
        << QStringLiteral("bad") + QChar(0xD800) + QStringLiteral(".xfs") << "no es texto UTF-8 válido";
}

void RemoteFileTest::rules()
{
    QFETCH(QString, name);
    QFETCH(QString, rule);
    QCOMPARE(remoteFileProblem(name).value_or(QString()), rule);
    // The window's fields go through the same rule on their way to the server.
    PublicationText text;
    text.remoteFile = name;
    // The numbers are valid so that the name is the one thing toPublication() can object to.
    text.fileVersion = text.fileSize = text.versionLimit = QStringLiteral("1");
    if (rule.isEmpty()) {
        QCOMPARE(toPublication(text).entry.remoteFile, name);
    } else {
        QVERIFY_THROWS_EXCEPTION(RemoteFileNameError, toPublication(text));
    }
}

// Uses the system's open() rather than QFile because a QFile name is a QString, which cannot carry
// a byte such as 0xFF unchanged. The path comes back even when the file could not be created, so a
// caller that needs the file must check for it.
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

// Runs the real program on the path and returns its exit code and output. Publish gets the path as
// its --file argument; release gets a manifest that names it, so there the argument becomes the
// manifest's own path. The arguments are shell text in which "$1" stands for whichever path was
// chosen.
CommandLineRun RemoteFileTest::run(const QString& command, const QByteArray& path, bool downloadUrl)
{
    QProcessEnvironment environment =
        commandLineEnvironment(server.operatorSettings(), work->filePath(QStringLiteral("state")),
                               work->filePath(QStringLiteral("config")));
    // With the variable set, the program has a download server it could ask, and it is this test's
    // own listener. A refusal must come before that question.
    if (downloadUrl)
        environment.insert(QStringLiteral("FETCH_PUBLISHER_DOWNLOAD_URL"),
                           QStringLiteral("http://127.0.0.1:%1/files/").arg(downloadServer.serverPort()));
    QByteArray argument = path;
    QString arguments = QStringLiteral("publish --target root --file \"$1\" --version 1 --limit 101");
    // QJsonDocument takes an array or an object at the top, not a bare string. The path is
    // therefore written as a one-element array, ["..."], and the outer brackets are cut off,
    // leaving a quoted string with its backslashes and newlines already escaped.
    if (command == QLatin1String("release")) {
        // The manifest names the file as JSON text can: bytes that are not UTF-8 arrive replaced.
        const QByteArray name = QJsonDocument(QJsonArray{QFile::decodeName(path)})
                                    .toJson(QJsonDocument::Compact)
                                    .mid(1)
                                    .chopped(1);
        QFile manifest(work->filePath(QStringLiteral("release.json")));
        // The first entry is acceptable and the second is the refused one, so the test also shows
        // that a release is refused whole: plain.xfs must not be written either. The QFile goes
        // out of scope with this block, which flushes it before the program starts.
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
    // QVERIFY cannot be used in a function that returns a value, so a failed write is reported as
    // exit code -1, which matches no expected result.
    if (!pathFile.open(QIODevice::WriteOnly) || pathFile.write(argument) != argument.size())
        return {-1, {}, pathFile.errorString()};
    // Closing flushes the bytes; the shell reads the file from another process.
    pathFile.close();
    QProcess process;
    process.setProcessEnvironment(environment);
    // After -c, the executable becomes $0 and the path file $1. The script then replaces $1 with
    // that file's contents and runs the executable in the shell's place, so the exit code is the
    // program's own. The quotes keep a name with a newline in one argument; command substitution
    // strips newlines only at the end, and none of these names ends in one.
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
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("shown"); // how the message names the file

    // A slash has no row here, since on disk it would separate folders instead of being part of a
    // name. Control characters have a different form in the message, such as a<U+000A>b.xfs, hence
    // the separate field for what is shown.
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
    // Two commands, four files and two download settings give 16 rows.
    for (const QString& command : {QStringLiteral("publish"), QStringLiteral("release")}) {
        for (const auto& file : files) {
            for (const bool downloadUrl : {false, true}) {
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2%3")
                                   .arg(command, QLatin1String(file.tag),
                                        downloadUrl ? QStringLiteral(", download_url set") : QString())))
                    << command << file.name << downloadUrl << file.rule << file.shown;
            }
        }
    }
}

void RemoteFileTest::commandLineRefusesTheFile()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, name);
    QFETCH(bool, downloadUrl);
    QFETCH(QString, rule);
    QFETCH(QString, shown);
    makeFile("plain.xfs");
    const QByteArray path = makeFile(name);
    // Guards against passing because the file was missing. The 0xFF name is exempt: decodeName()
    // turns that byte into U+FFFD, which encodes to other bytes, so exists() would look for a
    // different file.
    QVERIFY(QFile::exists(QFile::decodeName(path)) || name.contains('\xFF'));

    const CommandLineRun result = run(command, path, downloadUrl);

    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QString());
    const QString said =
        QStringLiteral("el nombre de archivo \"%1\" no se puede publicar como RemoteFile: %2. "
                       "Ningún servidor de descargas puede servirlo con ese nombre; cámbielo.")
            .arg(shown, rule);
    QVERIFY2(result.err.contains(said), qPrintable(result.err));
    // Refused before anything was asked of either server.
    QVERIFY2(!result.err.contains(QStringLiteral("Servidor:")), qPrintable(result.err));
    // The program has ended, so a connection it made would already be queued and there is nothing
    // to wait for.
    QVERIFY(!downloadServer.waitForNewConnection(0));
    QCOMPARE(entries(), 0);
    QCOMPARE(server.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(), 100);
}

void RemoteFileTest::windowRefusesATypedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rule");
    QTest::newRow("a slash") << "graphics/evil.xfs"
                             << "contiene \"/\"";
    QTest::newRow("dot dot") << ".."
                             << "es \".\" o \"..\"";
    QTest::newRow("a backslash") << "..\\evil.xfs"
                                 << "contiene \"\\\"";
}

void RemoteFileTest::windowRefusesATypedName()
{
    QFETCH(QString, name);
    QFETCH(QString, rule);
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    TestWindow form(server.operatorSettings(), messenger, chooser, work->filePath(QStringLiteral("state")));
    form.rootTarget()->setChecked(true);
    form.tick();
    form.remoteFileEdit()->setText(name);
    // The remaining fields hold usable values, so the refusal can only be about the name.
    form.fileVersionEdit()->setText(QStringLiteral("1"));
    form.fileSizeEdit()->setText(QStringLiteral("3"));
    form.versionLimitEdit()->setText(QStringLiteral("101"));

    form.publishButton()->click();

    // Comparing the whole list also proves that this was the sole message.
    QCOMPARE(messenger.take(),
             QStringList{
                 QStringLiteral("Error al realizar la operación: el nombre de archivo \"%1\" no se puede "
                                "publicar como RemoteFile: %2. Ningún servidor de descargas puede servirlo "
                                "con ese nombre; cámbielo.")
                     .arg(name, rule)});
    QCOMPARE(entries(), 0);
    QCOMPARE(form.journal().read().records.size(), 0);
}

void RemoteFileTest::windowRefusesAChosenFile()
{
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    TestWindow form(server.operatorSettings(), messenger, chooser, work->filePath(QStringLiteral("state")));
    // On a system where a backslash is an ordinary character this is one file inside the work
    // folder, not a path leading out of it.
    chooser.path = QFile::decodeName(makeFile("..\\evil.xfs"));

    form.chooseFileButton()->click();

    QCOMPARE(messenger.take(),
             QStringList{
                 QStringLiteral("No se puede usar este archivo: el nombre de archivo \"..\\evil.xfs\" no se "
                                "puede publicar como RemoteFile: contiene \"\\\". Ningún servidor de "
                                "descargas puede servirlo con ese nombre; cámbielo. No se modificó ningún "
                                "campo.")});
    // A name refused at choosing must leave no half-filled form: the size stays empty along with
    // the name.
    QCOMPARE(form.remoteFileEdit()->text(), QString());
    QCOMPARE(form.fileSizeEdit()->text(), QString());
}

QTEST_MAIN(RemoteFileTest)
#include "tst_remotefile.moc"
