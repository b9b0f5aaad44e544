/*
 * Builds exceptions that pair a message with the details behind it, and tells from an error number
 * whether the session is lost.
 */
#include "store/DatabaseError.h"

#include <QStringList>

#include <mysqld_error.h>

namespace {

QString joined(const std::vector<ServerRefusal>& refusals)
{
    QStringList parts;
    for (const ServerRefusal& refusal : refusals)
        parts << refusal.server.display() + QStringLiteral(": ") + refusal.detail;
    return parts.join(QStringLiteral("; "));
}

} // namespace

DatabaseError::DatabaseError(unsigned code, QString message)
    : Error(std::move(message))
    , code_(code)
{}

bool DatabaseError::connectionLost() const noexcept
{
    constexpr unsigned clientErrorFirst = 2000; // client library: lost, gone away, timed out, ...
    constexpr unsigned clientErrorLast = 2999;
    constexpr unsigned idleTimeout = 4031; // ER_CLIENT_INTERACTION_TIMEOUT
    // For example, 2006 (server has gone away) falls in the client range and gives true, while
    // 1062 (duplicate key) gives false because the session is still usable.
    return (code_ >= clientErrorFirst && code_ <= clientErrorLast) || code_ == ER_CONNECTION_KILLED ||
           code_ == ER_SERVER_SHUTDOWN || code_ == idleTimeout;
}

ValueOutOfRangeError::ValueOutOfRangeError(QString column)
    : Error(QStringLiteral("column %1 holds a value beyond 32 bits").arg(column))
    , column_(std::move(column))
{}

// The base class is initialised before the members, so the message is formatted while the
// parameters still hold their texts; the moves come after. Passing the three texts in one arg()
// call keeps a percent sign in one of them from being taken as a placeholder.
TlsPinMismatchError::TlsPinMismatchError(ServerAddress server, QString pinned, QString seen)
    : Error(QStringLiteral("%1 showed a certificate with SHA-256 %2, not the pinned %3")
                .arg(server.display(), seen, pinned))
    , server_(std::move(server))
    , pinned_(std::move(pinned))
    , seen_(std::move(seen))
{}

TlsPinUncheckedError::TlsPinUncheckedError(ServerAddress server, Reason reason, QString detail)
    : Error(QStringLiteral("the certificate of %1 could not be checked: %2").arg(server.display(), detail))
    , server_(std::move(server))
    , reason_(reason)
    , detail_(std::move(detail))
{}

// joined() reads the list before it is moved into the member; an empty list gives an empty
// message.
NoServerError::NoServerError(std::vector<ServerRefusal> refusals)
    : Error(joined(refusals))
    , refusals_(std::move(refusals))
{}
