#include "store/TlsPin.h"

#include "platform/Module.h"
#include "store/DatabaseError.h"
#include "store/ServerAddress.h"
#include "store/TlsHandshake.h"

QByteArray sha1PinFor(const ServerAddress& server, const QString& sha256Hex, const QDeadlineTimer& deadline)
{
    const auto entry = platform::moduleEntry<decltype(fetchPublisherServerCertificate)>(
        QStringLiteral(FETCH_PUBLISHER_TLS_MODULE), "fetchPublisherServerCertificate");
    if (!entry.function)
        throw ModuleUnavailableError(entry.file, entry.problem);
    ServerCertificate seen;
    entry.function(server.host, server.port, deadline, seen);
    using Reason = TlsPinUncheckedError::Reason;
    using Outcome = ServerCertificate::Outcome;
    switch (seen.outcome) {
    case Outcome::Seen:
        break;
    case Outcome::NoConnection:
        throw TlsPinUncheckedError(server, Reason::NoConnection, seen.detail);
    case Outcome::NoAnswer:
        throw TlsPinUncheckedError(server, Reason::NoAnswer, seen.detail);
    case Outcome::NoTls:
        throw TlsPinUncheckedError(server, Reason::NoTls, {});
    case Outcome::HandshakeFailed:
        throw TlsPinUncheckedError(server, Reason::HandshakeFailed, seen.detail);
    }
    if (seen.sha256Hex.isEmpty() || seen.sha256Hex.compare(sha256Hex.toLatin1(), Qt::CaseInsensitive) != 0)
        throw TlsPinMismatchError(server, sha256Hex, QString::fromLatin1(seen.sha256Hex));
    return seen.sha1Hex;
}
