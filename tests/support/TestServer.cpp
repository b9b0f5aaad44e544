#include "TestServer.h"

#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>

#include <atomic>
#include <stdexcept>

namespace {

QString uniqueName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("test-admin-%1").arg(++counter);
}

[[noreturn]] void fail(const QString& sql, const QSqlError& error)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(sql, error.text()).toStdString());
}

} // namespace

TestServer::TestServer()
    : name_(uniqueName())
{
    QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
    admin.setUserName(QStringLiteral("root"));
    admin.setDatabaseName(QStringLiteral("vkrs"));
    admin.setConnectOptions(QStringLiteral("UNIX_SOCKET=%1/mysqld.sock").arg(directory()));
    if (!admin.open())
        fail(QStringLiteral("open administrator session"), admin.lastError());
}

TestServer::~TestServer()
{
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

QString TestServer::directory()
{
    return QStringLiteral(FETCH_PUBLISHER_TEST_SERVER_DIR);
}

int TestServer::port()
{
    QFile file(directory() + QStringLiteral("/port"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            "the test server is not running (no port file): run the tests through ctest");
    return file.readAll().trimmed().toInt();
}

ConnectionSettings TestServer::operatorSettings()
{
    const QSettings shipped(QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/config/fetch-publisher.conf"),
                            QSettings::IniFormat);
    ConnectionSettings settings;
    settings.port = port();
    settings.password = shipped.value(QStringLiteral("connection/password")).toString();
    settings.connectTimeoutSeconds = 3;
    settings.readTimeoutSeconds = 5;
    settings.writeTimeoutSeconds = 5;
    return settings;
}

int TestServer::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when probe goes out of scope
}

void TestServer::exec(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(name_, false));
    const bool executed = query.exec(sql);
    if (!executed)
        fail(sql, query.lastError());
}

QVariant TestServer::scalar(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(name_, false));
    const bool executed = query.exec(sql);
    if (!executed)
        fail(sql, query.lastError());
    return query.next() ? query.value(0) : QVariant();
}

std::vector<QStringList> TestServer::rows(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(name_, false));
    const bool executed = query.exec(sql);
    if (!executed)
        fail(sql, query.lastError());
    std::vector<QStringList> result;
    while (query.next()) {
        QStringList row;
        for (int column = 0; column < query.record().count(); ++column)
            row << query.value(column).toString();
        result.push_back(row);
    }
    return result;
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
