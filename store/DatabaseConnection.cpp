#include "DatabaseConnection.h"

#include "StoreErrors.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

QString uniqueConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("fetch-store-%1").arg(++counter);
}

} // namespace

DatabaseConnection::DatabaseConnection(const ConnectionSettings& settings)
    : name_(uniqueConnectionName())
    , database_(QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_))
    , tlsRequired_(settings.tlsRequired())
{
    database_.setHostName(settings.host);
    database_.setPort(settings.port);
    database_.setDatabaseName(settings.database);
    database_.setUserName(settings.user);
    database_.setPassword(settings.password);
    database_.setConnectOptions(settings.driverOptions());
}

DatabaseConnection::~DatabaseConnection()
{
    database_.close();
    database_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

void DatabaseConnection::open()
{
    if (database_.isOpen())
        return;
    const bool opened = database_.open();
    if (!opened) {
        const QSqlError error = database_.lastError();
        database_.close();
        throw DatabaseError(error);
    }
    if (!tlsRequired_)
        return;
    bool tlsInUse = false;
    try {
        tlsInUse = encrypted();
    } catch (const DatabaseError&) {
        database_.close();
        throw;
    }
    if (!tlsInUse) {
        database_.close();
        throw TlsNotUsedError();
    }
}

bool DatabaseConnection::encrypted() const
{
    // The client library falls back to plain text when the server offers no TLS; only the session knows.
    QSqlQuery query(database_);
    const bool executed = query.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'"));
    if (!executed)
        throw DatabaseError(query.lastError());
    return query.next() && !query.value(1).toString().isEmpty();
}

void DatabaseConnection::close()
{
    database_.close();
}
