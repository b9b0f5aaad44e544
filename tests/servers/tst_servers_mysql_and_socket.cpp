#include "core/ErrorText.h"
#include "store/DatabaseError.h"
#include "store/FetchStore.h"
#include "store/MariaDb.h"
#include "store/Statements.h"
#include "tests/support/CommandLineProcess.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/Fakes.h"
#include "tests/support/MySqlProxy.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Run = CommandLineRun;

} // namespace

// Which server the tool talks to, and how a server that is not MariaDB answers it: the fixture's MariaDB
// behind MySqlProxy, which answers as MySQL 8.0; a TCP port and a local socket of two different servers on
// the same machine (the fixture's and the legacy fixture's).
class ServersTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void proxyAnswersAsMySql_data();
    void proxyAnswersAsMySql();
    void stateQueryRefusedEndsTheSession_data();
    void stateQueryRefusedEndsTheSession();
    void enginesRefusedStopsAChangeBeforeWriting();
    void localhostIsTheConfiguredPort();
    void socketSettingIsUsedAndNamed();

private:
    // The executable with a settings file of these lines, and state and settings folders of the test's.
    Run run(const QStringList& arguments, const QString& settingsLines,
            const QProcessEnvironment& extra = {});
    QString socketOf(const QString& directory) const { return directory + QStringLiteral("/mysqld.sock"); }
    std::vector<QStringList> remoteFiles(TestServer& server)
    {
        return server.rows(QStringLiteral("SELECT RemoteFile FROM velkarisfile ORDER BY RemoteFile"));
    }
    QString file(const QString& name);

    TestServer tcp;
    TestServer local{TestServer::legacyDirectory()};
    std::unique_ptr<QTemporaryDir> work;
};

void ServersTest::init()
{
    tcp.resetTables(100);
    local.resetTables(200);
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
}

QString ServersTest::file(const QString& name)
{
    const QString path = work->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(1024, 'x'));
    return path;
}

Run ServersTest::run(const QStringList& arguments, const QString& settingsLines,
                     const QProcessEnvironment& extra)
{
    const QString settingsFile = work->filePath(QStringLiteral("settings.conf"));
    QFile settings(settingsFile);
    if (settings.open(QIODevice::WriteOnly | QIODevice::Truncate))
        settings.write(QStringLiteral("[connection]\npassword=%1\nconnect_timeout=2\n%2")
                           .arg(tcp.operatorSettings().password, settingsLines)
                           .toUtf8());
    settings.close();
    settings.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QProcessEnvironment environment =
        cleanCommandLineEnvironment(work->path(), work->filePath(QStringLiteral("state")),
                                    work->filePath(QStringLiteral("config")), settingsFile);
    environment.insert(extra);

    return runCommandLine(arguments, environment);
}

void ServersTest::proxyAnswersAsMySql_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("prepared"); // COM_STMT_PREPARE rather than COM_QUERY
    QTest::addColumn<int>("code");      // 0: forwarded, and the server's answer comes back

    // What the tool sent before it learned to ask every server the same way.
    QTest::newRow("information_schema.GLOBAL_VARIABLES")
        << "SELECT LOWER(VARIABLE_NAME), VARIABLE_VALUE FROM information_schema.GLOBAL_VARIABLES WHERE "
           "VARIABLE_NAME IN ('READ_ONLY', 'WSREP_ON') UNION ALL SELECT LOWER(VARIABLE_NAME), VARIABLE_VALUE "
           "FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'WSREP_READY'"
        << false << 1109;
    QTest::newRow("information_schema.SESSION_STATUS, prepared")
        << "SELECT * FROM INFORMATION_SCHEMA.`SESSION_STATUS`" << true << 1109;
    QTest::newRow("a Galera variable without Galera") << "SELECT @@GLOBAL.wsrep_on" << false << 1193;
    QTest::newRow("a MariaDB variable, set") << "SET SESSION max_statement_time = 5" << false << 1193;
    QTest::newRow("a variable MySQL 8.0 removed, prepared") << "SELECT @@tx_isolation" << true << 1193;
    QTest::newRow("SET STATEMENT ... FOR")
        << "SET STATEMENT max_statement_time=1 FOR SELECT 1" << false << 1064;
    QTest::newRow("RETURNING, prepared")
        << "INSERT INTO velkarisfile VALUES (701, 'R', 'a', 'b', 1, 2) RETURNING FileSize" << true << 1064;
    QTest::newRow("a sequence") << "SELECT NEXTVAL(vkrs_sequence)" << false << 1064;
    QTest::newRow("CREATE OR REPLACE TABLE") << "CREATE OR REPLACE TABLE t (a INT)" << false << 1064;
    QTest::newRow("EXECUTE IMMEDIATE") << "EXECUTE IMMEDIATE 'SELECT 1'" << false << 1064;
    // Names in quotes are text, and what every server takes goes through.
    QTest::newRow("SHOW GLOBAL VARIABLES") << Statements::serverVariables << false << 0;
    QTest::newRow("names as text") << "SELECT '@@wsrep_on', 'RETURNING', \"information_schema.GLOBAL_STATUS\""
                                   << true << 0;
}

void ServersTest::proxyAnswersAsMySql()
{
    QFETCH(QString, statement);
    QFETCH(bool, prepared);
    QFETCH(int, code);
    MySqlProxy proxy(tcp.serverPort());
    const ConnectionSettings settings = tcp.operatorSettings();
    mariadb::Session session(settings, ServerAddress(settings.host, proxy.port()));
    QCOMPARE(QString::fromUtf8(mysql_get_server_info(session.handle())), QStringLiteral("8.0.36"));

    unsigned answered = 0;
    try {
        if (prepared)
            mariadb::PreparedStatement(session, statement).execute();
        else
            session.rows(statement.toUtf8());
    } catch (const DatabaseError& error) {
        answered = error.code();
    }

    QCOMPARE(int(answered), code);
    QCOMPARE(proxy.refused().size(), code == 0 ? 0 : 1);
    QCOMPARE(proxy.statements().back().last(), statement.toUtf8());
}

void ServersTest::stateQueryRefusedEndsTheSession_data()
{
    QTest::addColumn<QString>("refused"); // text of the statement the server answers with an error
    QTest::newRow("variables") << "SHOW GLOBAL VARIABLES";
}

void ServersTest::stateQueryRefusedEndsTheSession()
{
    QFETCH(QString, refused);
    MySqlProxy proxy(tcp.serverPort());
    const QByteArray denied =
        "Access denied; you need (at least one of) the PROCESS privilege(s) for this operation";
    proxy.alsoRefuse(refused.toUtf8(), {1227, "42000", denied});
    ConnectionSettings settings = tcp.operatorSettings();
    settings.port = proxy.port();
    FetchStore store(settings);

    QString message;
    try {
        store.readVersionLimit(701);
    } catch (const std::exception& error) {
        message = describe(error);
    }

    QCOMPARE(message, Expected::serverStateUnreadable.arg(QStringLiteral("127.0.0.1:%1").arg(proxy.port()),
                                                          QStringLiteral("1227"), QString::fromUtf8(denied)));
    QVERIFY(!store.isConnected());
    // The refused statement was the session's last.
    QCOMPARE(proxy.statements().size(), 1u);
    QVERIFY2(proxy.statements().front().last().contains(refused.toUtf8()),
             proxy.statements().front().last().constData());
}

void ServersTest::enginesRefusedStopsAChangeBeforeWriting()
{
    // Whether the tables roll back is asked inside each change, not when the session opens: a server that
    // refuses it still reads, and a change stops there with the server's reason, before anything is written.
    MySqlProxy proxy(tcp.serverPort());
    const QByteArray denied =
        "Access denied; you need (at least one of) the PROCESS privilege(s) for this operation";
    proxy.alsoRefuse("information_schema.ENGINES", {1227, "42000", denied});
    const QString settings = QStringLiteral("host=127.0.0.1\nport=%1\n").arg(proxy.port());

    const Run shown = run({"show"}, settings);
    const Run published = run(
        {"publish", "--target", "root", "--file", file("engines.xfs"), "--version", "3", "--limit", "101"},
        settings);

    QCOMPARE(shown.exitCode, 0);
    QCOMPARE(published.exitCode, 1);
    QVERIFY2(published.err.contains(QStringLiteral("Error al realizar la operación: ") +
                                    QString::fromUtf8(denied)),
             qPrintable(published.err));
    QCOMPARE(remoteFiles(tcp), std::vector<QStringList>());
    QCOMPARE(tcp.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(), 100);
}

void ServersTest::localhostIsTheConfiguredPort()
{
    // With localhost, the library's default socket is another server: the one the port names is written.
    QProcessEnvironment defaultSocket;
    defaultSocket.insert(QStringLiteral("MYSQL_UNIX_PORT"), socketOf(TestServer::legacyDirectory()));
    const QString settings = QStringLiteral("host=localhost\nport=%1\n").arg(tcp.port());

    const Run published =
        run({"publish", "--target", "root", "--file", file("tunnel.xfs"), "--version", "3", "--limit", "101"},
            settings, defaultSocket);
    const Run shown = run({"show", "--format", "json"}, settings, defaultSocket);

    QVERIFY2(published.exitCode == 0, qPrintable(published.err));
    QCOMPARE(remoteFiles(tcp), (std::vector<QStringList>{{"tunnel.xfs"}}));
    QCOMPARE(remoteFiles(local), std::vector<QStringList>{});
    QCOMPARE(shown.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(shown.out.toUtf8()).object();
    QCOMPARE(json.value(QStringLiteral("server")).toString(),
             QStringLiteral("localhost:%1/vkrs").arg(tcp.port()));
    QCOMPARE(json.value(QStringLiteral("version_limit")).toInt(), 101);
}

void ServersTest::socketSettingIsUsedAndNamed()
{
    const QString socket = socketOf(TestServer::legacyDirectory());
    // The host and port name the other server: the socket wins, and is what every report names.
    const QString settings =
        QStringLiteral("host=127.0.0.1\nport=%1\nsocket=%2\n").arg(tcp.port()).arg(socket);

    const Run published =
        run({"publish", "--target", "root", "--file", file("local.xfs"), "--version", "4", "--limit", "201"},
            settings);
    const Run shown = run({"show", "--format", "json"}, settings);
    const Run missing = run({"show"}, QStringLiteral("socket=%1/absent.sock\n").arg(work->path()));

    QVERIFY2(published.exitCode == 0, qPrintable(published.err));
    QCOMPARE(remoteFiles(local), (std::vector<QStringList>{{"local.xfs"}}));
    QCOMPARE(remoteFiles(tcp), std::vector<QStringList>{});
    const QString named = socket + QStringLiteral("/vkrs");
    QCOMPARE(QJsonDocument::fromJson(shown.out.toUtf8()).object().value(QStringLiteral("server")).toString(),
             named);
    QFile journal(work->filePath(QStringLiteral("state/fetch-publisher/publish-log.jsonl")));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(journal.readLine()).object().value(QStringLiteral("server")).toString(),
             named);
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.contains(work->path() + QStringLiteral("/absent.sock")), qPrintable(missing.err));

    ConnectionSettings windowSettings = tcp.operatorSettings();
    windowSettings.socket = socket;
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    TestWindow form(windowSettings, messenger, chooser);
    form.readButton()->click();
    QCOMPARE(messenger.take(), QStringList());
    QCOMPARE(form.versionLimitEdit()->text(), QStringLiteral("201"));
    QVERIFY2(form.serverStatus()->text().contains(named), qPrintable(form.serverStatus()->text()));
}

QTEST_MAIN(ServersTest)
#include "tst_servers_mysql_and_socket.moc"
