/*
 * Turns a QSqlError into the two things a DatabaseError carries, its message and its
 * lost-connection flag, both settled in the constructor.
 */
#include "store/StoreErrors.h"

#include <QSqlError>

namespace {

QString layerText(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

bool sessionLost(const QSqlError& error)
{
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    // Without a numeric native code the ranges below cannot be applied, so Qt's own error type
    // decides.
    if (!numeric)
        return error.type() == QSqlError::ConnectionError;
    constexpr int clientErrorFirst = 2000; // client library errors: lost, gone away, timed out, ...
    constexpr int clientErrorLast = 2999;
    constexpr int connectionKilled = 1927;
    constexpr int idleTimeout = 4031;
    return (code >= clientErrorFirst && code <= clientErrorLast) || code == connectionKilled ||
           code == idleTimeout;
}

} // namespace

DatabaseError::DatabaseError(const QSqlError& error)
    : Error(layerText(error))
    , connectionLost_(sessionLost(error))
{}
