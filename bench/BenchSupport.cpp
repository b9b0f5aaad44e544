#include "bench/BenchSupport.h"

#include "store/DatabaseConnection.h"

#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

#include <sys/resource.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

QString uniqueConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("bench-%1").arg(++counter);
}

} // namespace

BenchConnection::BenchConnection(const QString& socketPath)
    : name_(uniqueConnectionName())
    , database_(QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_))
{
    database_.setUserName(QStringLiteral("root"));
    database_.setDatabaseName(QStringLiteral("vkrs"));
    database_.setConnectOptions(QStringLiteral("UNIX_SOCKET=%1").arg(socketPath));
}

BenchConnection::~BenchConnection()
{
    database_.close();
    database_ = QSqlDatabase(); // the registry refuses to forget a connection still referenced
    QSqlDatabase::removeDatabase(name_);
}

void BenchConnection::open()
{
    if (!database_.open())
        fail(QStringLiteral("cannot open a session as %1: %2")
                 .arg(database_.userName(), database_.lastError().text()));
}

QVariant BenchConnection::scalar(const QString& sql)
{
    QSqlQuery query(database_);
    const bool executed = query.exec(sql);
    if (!executed)
        fail(QStringLiteral("%1: %2").arg(sql, query.lastError().text()));
    if (!query.next())
        fail(QStringLiteral("%1: no row").arg(sql));
    return query.value(0);
}

std::vector<std::pair<QString, QVariant>> BenchConnection::pairs(const QString& sql)
{
    QSqlQuery query(database_);
    const bool executed = query.exec(sql);
    if (!executed)
        fail(QStringLiteral("%1: %2").arg(sql, query.lastError().text()));
    std::vector<std::pair<QString, QVariant>> rows;
    while (query.next())
        rows.emplace_back(query.value(0).toString(), query.value(1));
    return rows;
}

namespace Bench {

int portArgument(const char* text)
{
    bool ok = false;
    const int port = QString::fromLocal8Bit(text).toInt(&ok);
    constexpr int highestPort = 65535;
    if (!ok || port < 1 || port > highestPort)
        fail(QStringLiteral("not a port: %1").arg(QString::fromLocal8Bit(text)));
    return port;
}

ConnectionSettings operatorSettings(int port)
{
    const QSettings shipped(QStringLiteral(FETCH_PUBLISHER_SETTINGS_SOURCE), QSettings::IniFormat);
    ConnectionSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.password = shipped.value(QStringLiteral("connection/password")).toString();
    if (settings.password.isEmpty())
        fail(QStringLiteral("no password in %1").arg(shipped.fileName()));
    return settings;
}

qint64 countFetchEntries(const ConnectionSettings& settings)
{
    DatabaseConnection connection(settings);
    connection.open();
    QSqlQuery query(connection.database());
    const bool executed = query.exec(QStringLiteral("SELECT COUNT(*) FROM velkarisfile"));
    if (!executed || !query.next())
        fail(QStringLiteral("counting the fetch list: %1").arg(query.lastError().text()));
    return query.value(0).toLongLong();
}

long peakRssKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // KiB on Linux
}

double elapsedMs(const QElapsedTimer& clock)
{
    constexpr double nanosecondsPerMs = 1e6;
    return static_cast<double>(clock.nsecsElapsed()) / nanosecondsPerMs;
}

void showExposed(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        fail(QStringLiteral("the window %1 was never exposed").arg(window.objectName()));
}

void expectNoMessages(const RecordingMessenger& messenger, const char* when)
{
    if (!messenger.messages.isEmpty())
        fail(QStringLiteral("%1 showed: %2")
                 .arg(QString::fromLatin1(when), messenger.messages.join(QStringLiteral(" | "))));
}

} // namespace Bench
