/*
 * Opens one MySQL session through Qt and refuses to keep it when TLS is asked for but not in use.
 * The first open() registers and configures the connection; an open() after close() reuses that
 * registration. The destructor closes the session and takes the name out of Qt's registry.
 */
#include "store/DatabaseConnection.h"

#include "store/StoreErrors.h"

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
    : settings_(settings)
    , name_(uniqueConnectionName())
{}

DatabaseConnection::~DatabaseConnection()
{
    if (!QSqlDatabase::contains(name_))
        return;
    database_.close();
    // Qt expects no handle to a connection to remain when it is removed, so the member is reset
    // first; copies taken through database() must be gone by then too.
    database_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

void DatabaseConnection::open()
{
    if (database_.isOpen())
        return;
    if (!QSqlDatabase::contains(name_)) {
        // The driver and its client library load on first use, not while the window starts.
        database_ = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
        database_.setHostName(settings_.host);
        database_.setPort(settings_.port);
        database_.setDatabaseName(settings_.database);
        database_.setUserName(settings_.user);
        database_.setPassword(settings_.password);
        database_.setConnectOptions(settings_.driverOptions());
    }
    const bool opened = database_.open();
    if (!opened) {
        const QSqlError error = database_.lastError();
        database_.close();
        throw DatabaseError(error);
    }
    if (!settings_.tlsRequired())
        return;
    bool tlsInUse = false;
    try {
        tlsInUse = encrypted();
    } catch (const DatabaseError&) {
        // Closed before rethrowing, since a session left open would make the next open() return at
        // once without checking TLS.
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
    // Column 1 is the status value; an empty cipher, or no row at all, counts as unencrypted.
    return query.next() && !query.value(1).toString().isEmpty();
}

void DatabaseConnection::close()
{
    database_.close();
}
