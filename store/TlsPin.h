#pragma once

#include <QByteArray>
#include <QString>

class QDeadlineTimer;

struct ServerAddress;

// Connector/C 3.3 pins a server certificate by its SHA-1 fingerprint only. A SHA-256 pin is checked here
// first, on a handshake of our own that stops once the server has shown its certificate (nothing of the
// login is sent); the session is then pinned to the SHA-1 of that very certificate, so it cannot land on
// another one.
//
// Returns the SHA-1 fingerprint (hex) to pin. Throws TlsPinMismatchError when the certificate is another,
// and TlsPinUncheckedError when it cannot be seen before the deadline (no connection, no answer, no TLS, a
// failed handshake): no session is then tried, so none ever runs unchecked.
QByteArray sha1PinFor(const ServerAddress& server, const QString& sha256Hex, const QDeadlineTimer& deadline);
