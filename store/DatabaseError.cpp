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
    return (code_ >= clientErrorFirst && code_ <= clientErrorLast) || code_ == ER_CONNECTION_KILLED ||
           code_ == ER_SERVER_SHUTDOWN || code_ == idleTimeout;
}

NoServerError::NoServerError(std::vector<ServerRefusal> refusals)
    : Error(joined(refusals))
    , refusals_(std::move(refusals))
{}
