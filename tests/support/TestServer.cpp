#include "tests/support/TestServer.h"

#include "store/Error.h"
#include "store/ServerAddress.h"
#include "tests/support/MySqlProxy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QThread>

#include <atomic>
#include <csignal>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& what, const QString& why)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(what, why).toStdString());
}

void runScript(const QStringList& arguments, const QString& serverFlags = {})
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FETCH_PUBLISHER_SERVER_FLAGS"), serverFlags);
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/scripts/mariadb-server.sh"), arguments);
    constexpr int scriptTimeoutMs = 60000;
    if (!script.waitForFinished(scriptTimeoutMs) || script.exitCode() != 0)
        fail(QStringLiteral("mariadb-server.sh ") + arguments.join(u' '), script.errorString());
}

} // namespace

TestServer::TestServer(QString directory)
    : directory_(std::move(directory))
{
    reconnect();
}

TestServer::~TestServer() = default;

QString TestServer::fixtureDirectory()
{
    return QStringLiteral(FETCH_PUBLISHER_TEST_SERVER_DIR);
}

QString TestServer::privateDirectory(const QString& name)
{
    const QString directory = QStringLiteral(FETCH_PUBLISHER_PRIVATE_SERVERS_DIR "/") + name;
    stop(directory);
    QDir(directory).removeRecursively();
    return directory;
}

int TestServer::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when probe goes out of scope
}

void TestServer::start(const QString& directory, const QString& serverFlags)
{
    runScript({QStringLiteral("start"), directory}, serverFlags);
}

void TestServer::stop(const QString& directory)
{
    runScript({QStringLiteral("stop"), directory});
}

pid_t TestServer::pidOf(const QString& directory)
{
    QFile pidFile(directory + QStringLiteral("/mysqld.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        fail(QStringLiteral("pid"), QStringLiteral("no pid file in ") + directory);
    return pidFile.readAll().trimmed().toInt();
}

void TestServer::kill(const QString& directory)
{
    const pid_t pid = pidOf(directory);
    ::kill(pid, SIGKILL);
    // Wait until the process is gone or a zombie nobody has reaped yet: either way it holds no port.
    for (int waited = 0; waited < 500 && ::kill(pid, 0) == 0; ++waited) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "))
            break;
        QThread::msleep(10);
    }
}

int TestServer::port() const
{
    const int listening = serverPort();
    const QString refusalLog = qEnvironmentVariable("FETCH_PUBLISHER_TEST_AS_MYSQL");
    return refusalLog.isEmpty() ? listening : MySqlProxy::inFrontOf(listening, refusalLog).port();
}

int TestServer::serverPort() const
{
    // A cluster node keeps its client port first among its ports.
    for (const char* name : {"/port", "/ports"}) {
        QFile file(directory_ + QString::fromLatin1(name));
        if (file.open(QIODevice::ReadOnly))
            return file.readAll().simplified().split(' ').value(0).toInt();
    }
    fail(QStringLiteral("port"),
         QStringLiteral("no server in %1: run the tests through ctest").arg(directory_));
}

QString TestServer::legacyDirectory()
{
    return QStringLiteral(FETCH_PUBLISHER_LEGACY_SERVER_DIR);
}

QString TestServer::clusterNodeDirectory(int node)
{
    return QStringLiteral(FETCH_PUBLISHER_GALERA_DIR "/node%1").arg(node);
}

qint64 TestServer::statusCounter(const QString& name)
{
    const std::vector<QStringList> counter =
        rows(QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name = '%1'").arg(name));
    return counter.empty() ? -1 : counter.front().value(1).toLongLong();
}

ConnectionSettings TestServer::operatorSettings() const
{
    const QSettings shipped(QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/config/fetch-publisher.conf"),
                            QSettings::IniFormat);
    ConnectionSettings settings;
    settings.port = port();
    settings.password = shipped.value(QStringLiteral("connection/password")).toString();
    settings.connectTimeoutSeconds = 2;
    settings.readTimeoutSeconds = 3;
    settings.writeTimeoutSeconds = 3;
    return settings;
}

void TestServer::reconnect()
{
    admin_.reset();
    ConnectionSettings root;
    root.user = QStringLiteral("root");
    root.connectTimeoutSeconds = 10;
    try {
        admin_ = std::make_unique<mariadb::Session>(
            root, ServerAddress::localSocket(directory_ + QStringLiteral("/mysqld.sock")));
    } catch (const Error& error) {
        fail(QStringLiteral("administrator session on ") + directory_, error.message());
    }
}

void TestServer::exec(const QString& sql)
{
    rows(sql);
}

QVariant TestServer::scalar(const QString& sql)
{
    const std::vector<QStringList> result = rows(sql);
    return result.empty() ? QVariant() : QVariant(result.front().constFirst());
}

std::vector<QStringList> TestServer::rows(const QString& sql)
{
    try {
        return admin_->rows(sql.toUtf8());
    } catch (const Error& error) {
        fail(sql.left(200), error.message());
    }
}

void TestServer::resetTables(int versionLimit)
{
    exec(QStringLiteral("DELETE FROM velkarisfile"));
    exec(QStringLiteral("DELETE FROM velkarisver"));
    exec(QStringLiteral("INSERT INTO velkarisver VALUES (701, %1)").arg(versionLimit));
}

void TestServer::killOperatorSessions()
{
    for (const QStringList& row :
         rows(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = 'vkop'")))
        exec(QStringLiteral("KILL %1").arg(row.first()));
}
