/*
 * Finds a test server through the files in its directory and runs SQL on it over one administrator
 * session. The constructor opens that session, so the server must be running before a TestServer
 * is made. exec and scalar both go through rows, which turns a database Error into
 * std::runtime_error. The operator's settings are built apart from that session, for the code
 * under test to connect with.
 */
#include "tests/support/TestServer.h"

#include "store/Error.h"

#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QThread>

#include <stdexcept>

[[noreturn]] void TestServer::fail(const QString& what, const QString& why)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(what, why).toStdString());
}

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

int TestServer::closedPort()
{
    // listen is given no port, so the system picks a free one, which serverPort then reports.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when probe goes out of scope
}

int TestServer::serverPort() const
{
    // A cluster node keeps its client port first among its ports.
    for (const char* name : {"/port", "/ports"}) {
        // A "ports" file reading "4001 4002 4003" gives 4001; text that is not a number gives 0.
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
    // Each row is a name and its value, hence value(1); -1 tells a name the server does not list
    // from a counter standing at 0.
    return counter.empty() ? -1 : counter.front().value(1).toLongLong();
}

ConnectionSettings TestServer::operatorSettings() const
{
    const QSettings shipped(QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/config/fetch-publisher.conf"),
                            QSettings::IniFormat);
    ConnectionSettings settings;
    // port() rather than serverPort(), so that the operator's traffic passes through the
    // MySqlProxy when one is in use.
    settings.port = port();
    settings.password = shipped.value(QStringLiteral("connection/password")).toString();
    settings.connectTimeoutSeconds = 2;
    settings.readTimeoutSeconds = 3;
    settings.writeTimeoutSeconds = 3;
    return settings;
}

void TestServer::exec(const QString& sql)
{
    rows(sql);
}

// Takes the first column of the first row, as text for the caller to convert; without a row the
// QVariant is invalid.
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
        // fail never returns, so nothing has to be returned after the catch. The message carries
        // at most the first 200 characters of the SQL.
        fail(sql.left(200), error.message());
    }
}

void TestServer::resetTables(int versionLimit)
{
    exec(QStringLiteral("DELETE FROM velkarisfile"));
    exec(QStringLiteral("DELETE FROM velkarisver"));
    // There is no column list, so the two values follow the order of the table's columns.
    exec(QStringLiteral("INSERT INTO velkarisver VALUES (701, %1)").arg(versionLimit));
}

void TestServer::killOperatorSessions()
{
    QStringList killed;
    for (const QStringList& row : rows(QStringLiteral(
             "SELECT ID FROM information_schema.PROCESSLIST WHERE USER IN ('vkop', 'vkop_second')"))) {
        exec(QStringLiteral("KILL %1").arg(row.first()));
        killed << row.first();
    }
    // A killed session stays listed until its thread has noticed: a count taken before then sees it still.
    const QString stillListed =
        QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID IN (%1)")
            .arg(killed.join(u','));
    // Only the killed IDs are counted, so a session opened meanwhile does not prolong the wait.
    // The empty check comes first because IN () without an ID is a syntax error. waited adds up
    // the sleeps alone: the failure comes at 10010, after 1001 of them.
    for (int waited = 0; !killed.isEmpty() && scalar(stillListed).toInt() > 0; waited += 10) {
        if (waited > 10000)
            fail(QStringLiteral("KILL"),
                 QStringLiteral("sessions %1 still listed after 10 s").arg(killed.join(u',')));
        QThread::msleep(10);
    }
}

ConnectionSettings TestServer::secondOperatorSettings()
{
    ConnectionSettings settings = operatorSettings();
    settings.user = QStringLiteral("vkop_second");
    settings.password = QStringLiteral("second-operator");
    // MariaDB tells accounts apart by user and host, and a loopback client can appear under either
    // name, depending on name resolution. IF NOT EXISTS and the repeatable GRANTs let this run
    // again once the account is there.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        const QString account = QStringLiteral("'vkop_second'@'%1'").arg(QLatin1String(host));
        exec(QStringLiteral("CREATE USER IF NOT EXISTS %1 IDENTIFIED BY '%2'")
                 .arg(account, settings.password));
        exec(QStringLiteral("GRANT SELECT, UPDATE ON vkrs.velkarisver TO %1").arg(account));
        exec(QStringLiteral("GRANT SELECT, INSERT, DELETE ON vkrs.velkarisfile TO %1").arg(account));
    }
    return settings;
}
