#include "core/Journal.h"
#include "core/SettingsFile.h"
#include "core/StateFolder.h"
#include "core/change/PendingChange.h"
#include "tests/support/CommandLineSuite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

#include <pwd.h>
#include <unistd.h>

// The command line as a whole: its exit codes, the mistakes refused before anything is sent, lost output,
// the window's refusal without a display, --help, --version and the manual page made from them.
class CliUsageTest : public CommandLineSuite {
    Q_OBJECT

private slots:
    void exitCodes_data();
    void exitCodes();
    void refusedValueNeverReachesTheServer_data();
    void refusedValueNeverReachesTheServer();
    void lostOutputFailsTheCommand_data();
    void lostOutputFailsTheCommand();
    void readerGoneEndsAListingQuietly_data();
    void readerGoneEndsAListingQuietly();
    void noDisplayNamesTheCommands_data();
    void noDisplayNamesTheCommands();
    void withoutTheWindowModuleTheWindowSaysWhy();
    void helpAndVersion_data();
    void helpAndVersion();
    void commandHelp_data();
    void commandHelp();
    void manualPageCarriesTheHelp();
    void manualPageNamesTheFilesInUse();
    void userFileBehindAFolderItCannotEnter();
    void systemFileTheAccountMayNotRead_data();
    void systemFileTheAccountMayNotRead();
    void relativeSocketIsRefused();
};

void CliUsageTest::exitCodes_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE: an existing 4096-byte file
    QTest::addColumn<QString>(
        "serverState"); // as is, "no row", "down", "silent", "wrong password", "no database"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // as a regular expression

    const QStringList publish{"publish",   "--target", "root",    "--file", "FILE",
                              "--version", "1",        "--limit", "101"};
    const QString used = QRegularExpression::escape(this->used());
    const QString cannotConnect = QStringLiteral("No hay servidor en 127\\.0\\.0\\.1:\\d+ o no acepta "
                                                 "conexiones: compruebe que está en marcha, .*\n$");
    QTest::newRow("0: show") << QStringList{"show", "--format", "tsv"} << "as is" << 0
                             << fetchListTitles + "\n701\tR\t.\\\\\told.xfs\t1\t10\n"
                             << "^" + used + "VersionLimit: 100\n$";
    QTest::newRow("0: publish") << publish << "as is" << 0 << inserted << "^" + used + changeLine() + "$";
    QTest::newRow("0: history") << QStringList{"history"} << "as is" << 0
                                << "Fecha (UTC)  Operador  Cuenta  Desde  Acción  Resultado  RemoteFile  "
                                   "VersionLimit  Cambio  Mensaje\n"
                                << "^" + noTeamLog() + "$";
    QTest::newRow("1: publish, no row for 701") << publish << "no row" << 1 << ""
                                                << "^" + used +
                                                       "Error al realizar la operación: la aplicación 701 no "
                                                       "tiene fila en velkarisver; no se publicó "
                                                       "nada\\.\n$";
    QTest::newRow("1: show, server down")
        << QStringList{"show"} << "down" << 1 << ""
        << "^Error al realizar la consulta: .*Can't connect to server on '127\\.0\\.0\\.1'.*\n" +
               cannotConnect;
    QTest::newRow("1: publish, server down")
        << publish << "down" << 1 << ""
        << "^Error al realizar la operación: .*Can't connect to server on '127\\.0\\.0\\.1'.*\n" +
               cannotConnect;
    QTest::newRow("1: dry run, server down")
        << publish + QStringList{"--dry-run"} << "down" << 1 << ""
        << "^Error al realizar la operación: .*Can't connect to server on '127\\.0\\.0\\.1'.*\n" +
               cannotConnect;
    // Connected, and never greeted: the wait is named while it lasts.
    QTest::newRow("1: show, a server that never answers")
        << QStringList{"show"} << "silent" << 1 << ""
        << "^Conectando con 127\\.0\\.0\\.1:\\d+…\nError al realizar la consulta: .*\nLa conexión con "
           "127\\.0\\.0\\.1:\\d+ se cortó, o el servidor no respondió a tiempo .*\n$";
    // The hint names the place the refused password came from, as check does.
    QTest::newRow("1: show, wrong password from the variable")
        << QStringList{"show"} << "wrong password" << 1 << ""
        << "^Error al realizar la consulta: .*Access denied for user 'vkop'.*\n127\\.0\\.0\\.1:\\d+ no "
           "acepta el usuario o la contraseña: revise user en la configuración y la contraseña de la "
           "variable "
           "de entorno FETCH_PUBLISHER_PASSWORD\\. .*\n$";
    QTest::newRow("1: show, wrong password from the settings file")
        << QStringList{"show"} << "wrong password in the file" << 1 << ""
        << "^Error al realizar la consulta: .*Access denied for user 'vkop'.*\n127\\.0\\.0\\.1:\\d+ no "
           "acepta el usuario o la contraseña: revise user en la configuración y la contraseña de "
           "@SETTINGS@, "
           "línea 4\\. .*\n$";
    QTest::newRow("1: publish, no such database")
        << publish << "no database" << 1 << ""
        << "^Error al realizar la operación: .*'nosuch'.*\n(La cuenta no tiene permisos en la base de datos "
           "nosuch de 127\\.0\\.0\\.1:\\d+|127\\.0\\.0\\.1:\\d+ no tiene la base de datos nosuch).*\n$";
}

void CliUsageTest::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, serverState);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")),
                               file(QStringLiteral("patch.xfs")));
    QProcessEnvironment environment = this->environment();
    if (serverState == QLatin1String("no row"))
        server.exec(QStringLiteral("DELETE FROM velkarisver"));
    if (serverState == QLatin1String("down"))
        environment.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(TestServer::closedPort()));
    // The kernel takes the connection into the backlog; nothing ever answers it.
    QTcpServer silent;
    if (serverState == QLatin1String("silent")) {
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        environment.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(silent.serverPort()));
    }
    if (serverState == QLatin1String("wrong password"))
        environment.insert(QStringLiteral("FETCH_PUBLISHER_PASSWORD"), QStringLiteral("not-the-password"));
    if (serverState == QLatin1String("wrong password in the file")) {
        QFile settings(settingsFile);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray contents = settings.readAll();
        settings.close();
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(QByteArray(contents).replace(server.operatorSettings().password.toUtf8(), "not-it"));
    }
    if (serverState == QLatin1String("no database"))
        environment.insert(QStringLiteral("FETCH_PUBLISHER_DATABASE"), QStringLiteral("nosuch"));
    const std::vector<QStringList> before = entries();

    const Run result = run(arguments, environment);

    err.replace(QStringLiteral("@SETTINGS@"), QRegularExpression::escape(settingsFile));
    QVERIFY2(QRegularExpression(err).match(result.err).hasMatch(), qPrintable(result.err));
    QCOMPARE(result.out, out);
    QCOMPARE(result.exitCode, exitCode);
    if (exitCode != 0)
        QCOMPARE(entries(), before);
}

void CliUsageTest::refusedValueNeverReachesTheServer_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE: an existing file
    QTest::addColumn<QString>("err");

    // A mistake points at the help of the command it was typed for, or at the whole.
    const QString help = QStringLiteral(" (fetch-publisher --help)\n");
    const auto helpOf = [](const char* command) {
        return QStringLiteral(" (fetch-publisher %1 --help)\n").arg(QLatin1String(command));
    };
    const auto publish = [](const QString& target, const QString& file, const QString& version) {
        return QStringList{"publish",   "--target", target,    "--file", file,
                           "--version", version,    "--limit", "101"};
    };
    QTest::newRow("unknown command") << QStringList{"bogus"}
                                     << "fetch-publisher: comando desconocido \"bogus\"" + help;
    // A name near a known one names it, as git does.
    QTest::newRow("a mistyped command")
        << QStringList{"publsh"}
        << "fetch-publisher: comando desconocido \"publsh\". ¿Quiso decir \"publish\"?" + help;
    QTest::newRow("the start of a command")
        << QStringList{"hist"}
        << "fetch-publisher: comando desconocido \"hist\". ¿Quiso decir \"history\"?" + help;
    QTest::newRow("a mistyped option")
        << QStringList{"publish", "--targt", "root"}
        << "fetch-publisher: opción desconocida \"--targt\". ¿Quiso decir \"--target\"?" + helpOf("publish");
    QTest::newRow("a mistyped word")
        << QStringList{"password", "forgot"}
        << "fetch-publisher: password necesita set o forget, no \"forgot\". ¿Quiso decir \"forget\"?" +
               helpOf("password");
    QTest::newRow("help of a mistyped command")
        << QStringList{"help", "histroy"}
        << "fetch-publisher: comando desconocido \"histroy\". ¿Quiso decir \"history\"?" + help;
    QTest::newRow("missing option") << QStringList{"publish", "--target",  "root", "--file",
                                                   "FILE",    "--version", "1"}
                                    << "fetch-publisher: falta --limit" + helpOf("publish");
    QTest::newRow("missing value") << QStringList{"show", "--format"}
                                   << "fetch-publisher: falta el valor de --format" + helpOf("show");
    QTest::newRow("unknown option") << QStringList{"show", "--limit", "5"}
                                    << "fetch-publisher: opción desconocida \"--limit\"" + helpOf("show");
    QTest::newRow("option before the command") << QStringList{"--format", "json", "show"}
                                               << "fetch-publisher: opción desconocida \"--format\"" + help;
    QTest::newRow("value to a switch")
        << QStringList{"publish", "--dry-run=yes"}
        << "fetch-publisher: argumento de más \"--dry-run=yes\"" + helpOf("publish");
    QTest::newRow("extra argument") << QStringList{"show", "now"}
                                    << "fetch-publisher: argumento de más \"now\"" + helpOf("show");
    QTest::newRow("bad target")
        << publish("music", "FILE", "1")
        << "fetch-publisher: destino \"music\" no válido: use root, avatar, graphics o "
           "sound" +
               helpOf("publish");
    const QString range = QStringLiteral("; se espera un entero de -2147483648 a 2147483647\n");
    QTest::newRow("bad number") << publish("root", "FILE", "12 KB")
                                << "--version: '12 KB' is not a valid integer value" + range;
    QTest::newRow("number beyond 32 bits") << publish("root", "FILE", "0x100000000")
                                           << "--version: '0x100000000' is not a valid integer value" + range;
    QTest::newRow("bad limit") << QStringList{"publish",   "--target", "root",    "--file", "FILE",
                                              "--version", "1",        "--limit", "1e3"}
                               << "--limit: '1e3' is not a valid integer value" + range;
    QTest::newRow("missing file") << publish("root", "/nonexistent/patch.xfs", "1")
                                  << "--file /nonexistent/patch.xfs: no existe\n";
    QTest::newRow("a folder for the file")
        << publish("root", "/tmp", "1") << "--file /tmp: es una carpeta, no un archivo\n";
    QTest::newRow("a file below a file")
        << publish("root", "FILE/patch.xfs", "1") << "--file FILE/patch.xfs: no existe\n";
    QTest::newRow("no file name") << publish("root", "", "1") << "--file: no se indicó ningún archivo\n";
    // What follows an option that takes a value is its value, even an option: refused unless joined.
    QTest::newRow("an option taken as a value")
        << QStringList{"publish", "--target", "root", "--file", "FILE", "--version", "--limit", "1206"}
        << "fetch-publisher: --version no tiene valor: lo que sigue, \"--limit\", es una opción. Si es el "
           "valor que quiere, escriba --version=--limit" +
               helpOf("publish");
    QTest::newRow("a value with dashes, joined, is a value")
        << QStringList{"publish", "--target",          "root",    "--file",
                       "FILE",    "--version=--limit", "--limit", "1206"}
        << "--version: '--limit' is not a valid integer value" + range;
    QTest::newRow("a repeated option")
        << QStringList{"publish", "--target", "graphics", "--file",   "FILE", "--version",
                       "1",       "--limit",  "101",      "--target", "sound"}
        << "fetch-publisher: --target se dio más de una vez" + helpOf("publish");
    QTest::newRow("a repeated switch") << QStringList{"undo", "--dry-run", "--dry-run"}
                                       << "fetch-publisher: --dry-run se dio más de una vez" + helpOf("undo");
    QTest::newRow("--config before and after the command")
        << QStringList{"--config", "/nonexistent/a.conf", "show", "--config", "/nonexistent/b.conf"}
        << "fetch-publisher: --config se dio más de una vez" + helpOf("show");
    QTest::newRow("history --last not a number") << QStringList{"history", "--last", "ten"}
                                                 << "fetch-publisher: --last \"ten\" no válido: se espera un "
                                                    "número entero mayor que 0" +
                                                        helpOf("history");
    const QString renamed =
        QStringLiteral("fetch-publisher: --limit se llama ahora --last; --limit dejará de "
                       "aceptarse en la próxima versión\n");
    QTest::newRow("history --limit zero, as it was typed")
        << QStringList{"history", "--limit", "0"}
        << renamed + "fetch-publisher: --limit \"0\" no válido: se espera un número entero mayor que 0" +
               helpOf("history");
    QTest::newRow("history --last and the former --limit")
        << QStringList{"history", "--limit", "2", "--last", "3"}
        << "fetch-publisher: --last se dio más de una vez" + helpOf("history");
    QTest::newRow("history since not a date")
        << QStringList{"history", "--since", "yesterday"}
        << "fetch-publisher: --since \"yesterday\" no válido: use una fecha AAAA-MM-DD o una fecha y hora "
           "AAAA-MM-DDTHH:MM:SS, en UTC" +
               helpOf("history");
    QTest::newRow("show format") << QStringList{"show", "--format", "xml"}
                                 << "fetch-publisher: formato \"xml\" no válido: use table|tsv|json" +
                                        helpOf("show");
    QTest::newRow("history format") << QStringList{"history", "--format", "tsv"}
                                    << "fetch-publisher: formato \"tsv\" no válido: use table|json" +
                                           helpOf("history");
    QTest::newRow("a manifest with a bad entry") << QStringList{"release", "BAD MANIFEST"} << "BAD MANIFEST";
    QTest::newRow("settings file missing")
        << QStringList{"--config", "/nonexistent/fetch-publisher.conf", "show"}
        << "No se puede leer el archivo de configuración /nonexistent/fetch-publisher.conf: no existe. "
           "Corrija la "
           "ruta o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.\n";
    QTest::newRow("--config after the command is the one read")
        << QStringList{"show", "--config", "/nonexistent/fetch-publisher.conf"}
        << "No se puede leer el archivo de configuración /nonexistent/fetch-publisher.conf: no existe. "
           "Corrija la ruta o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.\n";
}

void CliUsageTest::refusedValueNeverReachesTheServer()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    const QString existing = file(QStringLiteral("patch.xfs"));
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE")), existing);
    err.replace(QRegularExpression(QStringLiteral("^--file FILE")), QStringLiteral("--file ") + existing);
    if (arguments.contains(QStringLiteral("BAD MANIFEST"))) {
        // Three good entries, the fourth for a target there is none of.
        const QString good = manifest(QStringLiteral("101"));
        QFile manifestFile(good);
        QVERIFY(manifestFile.open(QIODevice::ReadWrite));
        const QByteArray json = manifestFile.readAll().replace("\"sound\"", "\"music\"");
        QVERIFY(manifestFile.resize(0) && manifestFile.write(json) == json.size());
        manifestFile.close();
        arguments.replaceInStrings(QStringLiteral("BAD MANIFEST"), good);
        err = QStringLiteral("Manifiesto %1, entrada 4 (%2), campo \"target\": destino "
                             "\"music\" no válido: use root, avatar, graphics o sound\n")
                  .arg(good, work->filePath(QStringLiteral("sound.xfs")));
    }
    const std::vector<QStringList> before = entries();

    const Run refused = run(arguments);

    QCOMPARE(refused.err, err);
    QCOMPARE(refused.out, QString());
    QCOMPARE(refused.exitCode, 2);
    QCOMPARE(entries(), before);
    QCOMPARE(limit().toInt(), 100);
    QCOMPARE(operatorStatements(), std::vector<QStringList>()); // not even a connection
    QVERIFY(!QFile::exists(stateFolder()));
}

void CliUsageTest::lostOutputFailsTheCommand_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE: an existing file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("published");

    const QStringList publish{"publish",   "--target", "root",    "--file", "FILE",
                              "--version", "1",        "--limit", "101"};
    QTest::newRow("show") << QStringList{"show", "--format", "tsv"} << 1 << false;
    QTest::newRow("history") << QStringList{"history", "--format", "json"} << 1 << false;
    QTest::newRow("help") << QStringList{"--help"} << 1 << false;
    QTest::newRow("dry run") << publish + QStringList{"--dry-run"} << 1 << false;
    // The server holds the publish: a failing code would invite a second one.
    QTest::newRow("publish") << publish << 0 << true;
}

void CliUsageTest::lostOutputFailsTheCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, published);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")),
                               file(QStringLiteral("patch.xfs")));

    const Run full = run(arguments, environment(), QStringLiteral("/dev/full"));

    QVERIFY2(QRegularExpression(QStringLiteral("(^|\n)fetch-publisher: no se pudo escribir la salida: .+\n$"))
                 .match(full.err)
                 .hasMatch(),
             qPrintable(full.err));
    QCOMPARE(full.exitCode, exitCode);
    QCOMPARE(entries().size(), published ? 2u : 1u);
}

void CliUsageTest::readerGoneEndsAListingQuietly_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE: an existing file
    QTest::addColumn<QString>("err");           // a regular expression

    const QString used = QRegularExpression::escape(this->used());
    QTest::newRow("show, a long list") << QStringList{"show", "--format", "json"} << "^" + used + "$";
    QTest::newRow("show as a table") << QStringList{"show"} << "^" + used + "VersionLimit: 100\n$";
    QTest::newRow("history") << QStringList{"history"} << "^" + noTeamLog() + "$";
    QTest::newRow("help") << QStringList{"--help"} << "^$";
    // What the server holds decides publish's code; the lost lines are said.
    QTest::newRow("publish") << QStringList{"publish",   "--target", "root",    "--file", "FILE",
                                            "--version", "1",        "--limit", "101"}
                             << "^" + used + changeLine() +
                                    "fetch-publisher: no se pudo escribir la salida: .+\n$";
}

void CliUsageTest::readerGoneEndsAListingQuietly()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")),
                               file(QStringLiteral("patch.xfs")));
    server.exec(
        QStringLiteral("INSERT INTO velkarisfile SELECT 701, 'R', '.\\\\', CONCAT('f', seq, '.xfs'), seq, "
                       "seq FROM seq_1_to_20000"));

    // The reader has gone before the first line is written, as `| head -n 0` leaves it.
    const Run gone = runAfter(QStringLiteral("set -o pipefail; (sleep 0.3; exec \"$0\" \"$@\") | true"),
                              arguments, environment());

    QVERIFY2(QRegularExpression(err).match(gone.err).hasMatch(), qPrintable(gone.err));
    QCOMPARE(gone.exitCode, 0);
}

void CliUsageTest::noDisplayNamesTheCommands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("a settings file only") << QStringList{"--config", "SETTINGS"};
}

void CliUsageTest::noDisplayNamesTheCommands()
{
    QFETCH(QStringList, arguments);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^SETTINGS$")), settingsFile);

    const Run refused = run(arguments);

    QCOMPARE(refused.err,
             QStringLiteral(
                 "fetch-publisher: no hay pantalla (ni DISPLAY ni WAYLAND_DISPLAY), así que la ventana "
                 "no puede abrirse. Sin pantalla funcionan: fetch-publisher show, publish, release, undo, "
                 "verify, history, check, password, log-table y help (fetch-publisher --help).\n"));
    QCOMPARE(refused.out, QString());
    QCOMPARE(refused.exitCode, 2);
    QCOMPARE(operatorStatements(), std::vector<QStringList>());
}

// A copy of the tool with no window module beside it or in its library folder (an installation missing a
// file): asked for the window, with a display, it says why none opens, and sends nothing. Its commands still
// run: the command line never needs the window's module.
void CliUsageTest::withoutTheWindowModuleTheWindowSaysWhy()
{
    const QString lone = work->filePath(QStringLiteral("lone/fetch-publisher"));
    QVERIFY(QDir().mkpath(QFileInfo(lone).path()));
    QVERIFY(QFile::copy(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), lone));
    QProcessEnvironment environment = this->environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto runLone = [&](const QStringList& arguments) {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(lone, arguments);
        tool.closeWriteChannel();
        const bool finished = tool.waitForFinished(30000);
        if (!finished)
            tool.kill();
        return std::tuple{finished, tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
                          QString::fromUtf8(tool.readAllStandardError())};
    };

    const auto [finished, exitCode, out, err] = runLone({QStringLiteral("--config"), settingsFile});
    QVERIFY2(finished, "the window opened without its module");
    const QString said = QStringLiteral("no se pudo cargar fetch-publisher-window.so, que fetch-publisher "
                                        "necesita para esto (");
    QVERIFY2(err.startsWith(said) && err.endsWith(QStringLiteral("); vuelva a instalar fetch-publisher\n")),
             qPrintable(err));
    QCOMPARE(err.count(u'\n'), 1);
    QCOMPARE(out, QString());
    QCOMPARE(exitCode, 1);
    QCOMPARE(operatorStatements(), std::vector<QStringList>());

    const auto [shown, showExitCode, listed, notices] =
        runLone({QStringLiteral("show"), QStringLiteral("--config"), settingsFile, QStringLiteral("--format"),
                 QStringLiteral("tsv")});
    QVERIFY(shown);
    QCOMPARE(showExitCode, 0);
    QVERIFY2(listed.startsWith(QStringLiteral("ApplicationId\t")), qPrintable(listed));
    QVERIFY2(!notices.contains(QStringLiteral("no se pudo cargar")), qPrintable(notices));
}

void CliUsageTest::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("help");
    QTest::newRow("--help") << QStringList{"--help"} << true;
    QTest::newRow("-h") << QStringList{"-h"} << true;
    QTest::newRow("help") << QStringList{"help"} << true;
    QTest::newRow("with a settings file") << QStringList{"--config", "/nonexistent", "--help"} << true;
    QTest::newRow("--version") << QStringList{"--version"} << false;
    QTest::newRow("-v") << QStringList{"-v"} << false;
}

void CliUsageTest::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, help);

    const Run shown = run(arguments);

    QCOMPARE(shown.err, QString());
    QCOMPARE(shown.exitCode, 0);
    QCOMPARE(operatorStatements(), std::vector<QStringList>());
    if (!help) {
        QCOMPARE(shown.out, QStringLiteral("fetch-publisher 1.0.0\n"));
        return;
    }
    QVERIFY(shown.out.startsWith(
        QStringLiteral("Uso: fetch-publisher [--config ARCHIVO] [COMANDO [OPCIONES]]\n")));
    const QStringList lines = shown.out.split(u'\n');
    for (const QString& expected :
         {QStringLiteral("  show [--format table|tsv|json]"),
          QStringLiteral(
              "  publish --target root|avatar|graphics|sound --file RUTA --version TEXTO --limit TEXTO"),
          QStringLiteral(
              "          [--format text|json] [--dry-run] [--allow-duplicate] [--allow-lower-limit]"),
          QStringLiteral("          [--skip-download-check]"), QStringLiteral("  release MANIFIESTO"),
          QStringLiteral("  undo [--format text|json] [--dry-run] [--change ID]"),
          QStringLiteral("  verify [--format table|json]"),
          QStringLiteral("  history [--format table|json] [--last N] [--since FECHA] [--server TEXTO] "
                         "[--operator TEXTO]"),
          QStringLiteral("  log-table --sql"), QStringLiteral("  help [COMANDO]"),
          QStringLiteral("  0  hecho"), QStringLiteral("  1  falló y no se escribió nada"),
          QStringLiteral("  2  uso o valor incorrecto, o un riesgo no permitido; no se escribió nada")})
        QVERIFY2(lines.contains(expected), qPrintable(expected));
    for (const QString& start :
         {QStringLiteral("  3  no se sabe si el cambio quedó guardado"),
          QStringLiteral("  4  quedó escrita solo una parte, que el mensaje nombra"),
          QStringLiteral("  5  antes se comprobó un cambio anterior cuyo resultado se había perdido"),
          QStringLiteral("  6  no se pudo comprobar un cambio anterior cuyo resultado se había perdido")})
        QVERIFY2(shown.out.contains(u'\n' + start), qPrintable(start));
    QCOMPARE(shown.out, run({QStringLiteral("--help")}).out);
}

void CliUsageTest::commandHelp_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("lines"); // lines its help must hold, as they are
    QTest::addColumn<QString>("other");     // a line of another command's help, which it must not hold

    QTest::newRow("show") << "show"
                          << QStringList{"Uso: fetch-publisher show [--format table|tsv|json]",
                                         "  fetch-publisher show --format tsv > lista.tsv"}
                          << "Uso: fetch-publisher publish";
    QTest::newRow("publish")
        << "publish"
        << QStringList{"  --skip-download-check                 publica sin pedir el archivo al servidor de "
                       "descargas, y el",
                       "  fetch-publisher publish --target graphics --file out/Graphics_1205.xfs --version "
                       "1205 "
                       "--limit 1205 --dry-run"}
        << "  log-table --sql";
    QTest::newRow("history") << "history"
                             << QStringList{"  fetch-publisher history --since 2026-12-01 --file Graphics"}
                             << "  --target root|avatar|graphics|sound";
    QTest::newRow("password, both words")
        << "password"
        << QStringList{"Uso: fetch-publisher password set [--stdin]", "                     password forget",
                       "  fetch-publisher password forget"}
        << "  --format text|json";
    QTest::newRow("help") << "help" << QStringList{"Uso: fetch-publisher help [COMANDO]"} << "Comandos:";
}

// COMMAND --help and help COMMAND: that command's usage, its options and examples, and where the rest is.
void CliUsageTest::commandHelp()
{
    QFETCH(QString, command);
    QFETCH(QStringList, lines);
    QFETCH(QString, other);

    const Run asked = run({command, QStringLiteral("--help")});

    QCOMPARE(asked.exitCode, 0);
    QCOMPARE(asked.err, QString());
    const Run named = run({QStringLiteral("help"), command});
    QCOMPARE(named.exitCode, 0);
    QCOMPARE(named.out, asked.out);
    // Given among other options, it is still the command's help.
    if (command == QLatin1String("publish"))
        QCOMPARE(
            run({command, QStringLiteral("--target"), QStringLiteral("root"), QStringLiteral("--help")}).out,
            asked.out);
    QVERIFY2(asked.out.startsWith(QStringLiteral("Uso: fetch-publisher ") + command), qPrintable(asked.out));
    const QStringList shown = asked.out.split(u'\n');
    for (const QString& line : lines)
        QVERIFY2(shown.contains(line), qPrintable(line + u'\n' + asked.out));
    QVERIFY2(!shown.contains(other), qPrintable(asked.out));
    QVERIFY(shown.contains(QStringLiteral("  -h, --help            muestra esta ayuda")) ||
            asked.out.contains(QStringLiteral("  -h, --help")));
    QVERIFY(asked.out.endsWith(QStringLiteral("\nTodos los comandos, dónde se busca la contraseña y los "
                                              "códigos de salida: fetch-publisher --help\n")));
    QVERIFY(asked.out.size() < run({QStringLiteral("--help")}).out.size() / 2);
    // Every option an example uses is one the help lists.
    const qsizetype options = asked.out.indexOf(QLatin1String("\nOpciones:\n"));
    const qsizetype examples = asked.out.indexOf(QLatin1String("\nEjemplos:\n"));
    QVERIFY(options > 0 && examples > options);
    QStringList listed;
    for (const QString& line : asked.out.mid(options, examples - options).split(u'\n')) {
        const QRegularExpressionMatch name =
            QRegularExpression(QStringLiteral("^  (?:-., )?(--[a-z-]+)")).match(line);
        if (name.hasMatch())
            listed << name.captured(1);
    }
    const QString exampleLines = asked.out.mid(examples).section(QStringLiteral("\n\n"), 0, 0);
    QRegularExpressionMatchIterator used =
        QRegularExpression(QStringLiteral("(?<= )--[a-z-]+")).globalMatch(exampleLines);
    QVERIFY(exampleLines.count(QLatin1String("\n  fetch-publisher ")) +
                exampleLines.count(QLatin1String("| fetch-publisher ")) >
            0);
    while (used.hasNext()) {
        const QString option = used.next().captured();
        QVERIFY2(listed.contains(option), qPrintable(option + u'\n' + asked.out));
    }
}

// The manual page is made from --help at build time: every line of it is in the page as rendered.
void CliUsageTest::manualPageCarriesTheHelp()
{
    const Run help = run({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QProcess groff;
    groff.start(QStringLiteral("groff"),
                {QStringLiteral("-k"), QStringLiteral("-man"), QStringLiteral("-Tutf8"),
                 QStringLiteral("-rLL=300n"), QStringLiteral("-rHY=0"), QStringLiteral("-P-cbou"),
                 QStringLiteral(FETCH_PUBLISHER_MANUAL)});
    QVERIFY(groff.waitForFinished(30000));
    QCOMPARE(groff.readAllStandardError(), QByteArray());
    QCOMPARE(groff.exitCode(), 0);
    QString page = QString::fromUtf8(groff.readAllStandardOutput());
    page.replace(QChar(0x2212), u'-').replace(QChar(0x2010), u'-').replace(QChar(0x2019), u'\'');
    page = page.simplified();
    QVERIFY(page.contains(QStringLiteral("fetch-publisher 1.0.0")));
    int checked = 0;
    for (QString line : help.out.split(u'\n')) {
        line = line.simplified();
        if (line.isEmpty() || line.endsWith(u':'))
            continue; // a heading
        if (line.startsWith(QLatin1String("Uso: ")))
            line = line.sliced(5);
        QVERIFY2(page.contains(line), qPrintable(line));
        ++checked;
    }
    QVERIFY(checked > 20);
}

// The files the manual page names, for an installed tool and an account whose XDG variables are unset,
// are where the tool reads and writes them.
void CliUsageTest::manualPageNamesTheFilesInUse()
{
    QFile manual(QStringLiteral(FETCH_PUBLISHER_MANUAL));
    QVERIFY(manual.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString page = QString::fromUtf8(manual.readAll());
    const qsizetype start = page.indexOf(QLatin1String("\n.SH ARCHIVOS\n"));
    QVERIFY(start >= 0);
    const qsizetype end = page.indexOf(QLatin1String("\n.SH "), start + 1);
    QStringList named;
    for (const QString& line : page.mid(start, end - start).split(u'\n'))
        if (line.startsWith(QLatin1String(".I ")))
            named << line.sliced(3).replace(QLatin1String("\\-"), QLatin1String("-"));

    const QString home = QStringLiteral("/home/ana");
    QProcessEnvironment account;
    account.insert(QStringLiteral("HOME"), home);
    const QString state = ::stateFolder(account);
    QTemporaryDir stateCopy; // a record is written for real, to learn its name
    QVERIFY(stateCopy.isValid());
    PendingChange change;
    change.time = QDateTime::currentDateTimeUtc();
    change.entries.push_back(
        {FetchEntry{701, QStringLiteral("R"), QStringLiteral(".\\"), QStringLiteral("a.xfs"), 1, 1}, 0, 1});
    QString problem;
    const auto held = PendingChanges(stateCopy.path()).save(change, problem);
    QVERIFY2(held, qPrintable(problem));

    const QStringList inUse{QStringLiteral("/etc/fetch-publisher/fetch-publisher.conf"),
                            SettingsFile::userFile(account), Journal::inStateFolder(state).path(),
                            QDir(state).filePath(QFileInfo(held->path()).fileName())};
    QVERIFY(SettingsFile::systemCandidates(QStringLiteral("/usr/bin")).contains(inUse[0]));
    QCOMPARE(named.size(), inUse.size());
    for (qsizetype index = 0; index < named.size(); ++index) {
        const QString path = named[index].replace(u'~', home);
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(path));
        QVERIFY2(pattern.match(inUse[index]).hasMatch(),
                 qPrintable(path + QStringLiteral(" / ") + inUse[index]));
    }
}

void CliUsageTest::userFileBehindAFolderItCannotEnter()
{
    // An operator's own settings must never be passed over for the defaults because a folder on the way is
    // closed to them: seen as another account, with the executable where the system file is not.
    if (geteuid() != 0)
        QSKIP("needs the administrator to run the tool as another account");
    const QString executable = executableForNobody();
    QVERIFY(!executable.isEmpty());
    const QString closed = QFileInfo(executable).dir().filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(closed + QStringLiteral("/.config/fetch-publisher")));
    QVERIFY(QFile::setPermissions(closed,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcessEnvironment environment = this->environment();
    environment.remove(QStringLiteral("FETCH_PUBLISHER_CONFIG"));
    environment.insert(QStringLiteral("HOME"), closed);
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));

    const Run refused = runAsNobody(executable, {QStringLiteral("show")}, environment);

    QCOMPARE(refused.err,
             QStringLiteral(
                 "No se puede leer el archivo de configuración %1/.config/fetch-publisher/"
                 "fetch-publisher.conf: su cuenta no puede entrar en la carpeta %1. Pida al "
                 "administrador que añada su cuenta al grupo fetch-publisher, o indique otro archivo con "
                 "FETCH_PUBLISHER_CONFIG o --config.\n")
                 .arg(closed));
    QCOMPARE(refused.exitCode, 2);
}

void CliUsageTest::systemFileTheAccountMayNotRead_data()
{
    QTest::addColumn<bool>("namesTheServer"); // the account's own settings say host and port
    QTest::newRow("own settings name the server") << true;
    QTest::newRow("own settings do not") << false;
}

// A user outside the package's group cannot read the system file. With settings of their own that name the
// server it is passed over, and said; without, the tool stops as before, naming the file.
void CliUsageTest::systemFileTheAccountMayNotRead()
{
    QFETCH(bool, namesTheServer);
    if (geteuid() != 0)
        QSKIP("needs the administrator to run the tool as another account");
    const QString executable = executableForNobody();
    QVERIFY(!executable.isEmpty());
    const QDir open = QFileInfo(executable).dir();
    const QString system = open.filePath(QStringLiteral("system.conf")); // root's, mode 0600
    QFile systemFile(system);
    QVERIFY(systemFile.open(QIODevice::WriteOnly));
    systemFile.write("[connection]\nhost=127.0.0.1\nport=1\n");
    systemFile.close();
    QVERIFY(systemFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString home = open.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/.config/fetch-publisher")));
    QFile own(home + QStringLiteral("/.config/fetch-publisher/fetch-publisher.conf"));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write(namesTheServer
                  ? QStringLiteral("[connection]\nhost=127.0.0.1\nport=%1\n").arg(server.port()).toUtf8()
                  : QByteArray("[connection]\nconnect_timeout=5\n"));
    own.close();
    const passwd* nobody = getpwnam("nobody");
    QVERIFY(nobody);
    const QByteArray state = QFile::encodeName(open.filePath(QStringLiteral("state")));
    QVERIFY(QDir().mkpath(QFile::decodeName(state)));
    QCOMPARE(::chown(state.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    QProcessEnvironment environment = this->environment();
    environment.remove(QStringLiteral("FETCH_PUBLISHER_CONFIG"));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_STATE_HOME"), QFile::decodeName(state));
    environment.insert(QStringLiteral("FETCH_PUBLISHER_SYSTEM_CONFIG"), system);
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PASSWORD"), server.operatorSettings().password);

    const Run shown = runAsNobody(
        executable, {QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("tsv")}, environment);

    if (namesTheServer) {
        QCOMPARE(shown.exitCode, 0);
        QCOMPARE(shown.out, fetchListTitles + QStringLiteral("\n701\tR\t.\\\\\told.xfs\t1\t10\n"));
        QVERIFY2(
            shown.err.startsWith(QStringLiteral("No se leyó el archivo de configuración del sistema %1 (su "
                                                "cuenta no tiene permiso para leerlo): se usa la "
                                                "configuración de su cuenta, que nombra el servidor.\n")
                                     .arg(system)),
            qPrintable(shown.err));
    } else {
        QCOMPARE(shown.exitCode, 2);
        QCOMPARE(shown.err,
                 QStringLiteral("No se puede leer el archivo de configuración %1: su cuenta no tiene "
                                "permiso para leerlo. Pida al administrador que añada su cuenta al "
                                "grupo fetch-publisher, o indique otro archivo con "
                                "FETCH_PUBLISHER_CONFIG o --config.\n")
                     .arg(system));
    }
}

// A socket path relative to the working folder would be whatever listens there: another account's fake
// server, to which the login (over a socket the whole password, in clear) would go. Refused before anything
// is sent.
void CliUsageTest::relativeSocketIsRefused()
{
    const QString canary = QStringLiteral("socket-canary-Tamlo");
    QLocalServer fake;
    fake.setSocketOptions(QLocalServer::WorldAccessOption);
    QVERIFY(fake.listen(work->filePath(QStringLiteral("mysqld.sock"))));
    QFile settings(settingsFile);
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(QStringLiteral("[connection]\nsocket=mysqld.sock\npassword=%1\nconnect_timeout=2\n")
                       .arg(canary)
                       .toUtf8());
    settings.close();

    for (const QString& command : {QStringLiteral("show"), QStringLiteral("password")}) {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(work->path());
        process.start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE),
                      command == u"password" ? QStringList{command, QStringLiteral("forget")}
                                             : QStringList{command});
        const Run refused = finishCommandLine(process, 30000);
        QCOMPARE(refused.exitCode, 2);
        QCOMPARE(
            refused.err,
            QStringLiteral("Valor no válido para \"socket\" en la configuración (%1, línea 2): la ruta "
                           "del socket debe ser absoluta (empezar por /): una ruta relativa se busca en la "
                           "carpeta desde la que se ejecuta la herramienta, donde cualquiera puede haber "
                           "puesto otro servidor\n")
                .arg(settingsFile));
        QVERIFY(!refused.err.contains(canary) && !refused.out.contains(canary));
    }
    // Nothing ever connected: no login, no password.
    QVERIFY(!fake.waitForNewConnection(0));
    QVERIFY(!fake.hasPendingConnections());
}

QTEST_MAIN(CliUsageTest)
#include "tst_cli_usage.moc"
