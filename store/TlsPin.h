#pragma once

#include <QByteArray>
#include <QString>

struct ServerAddress;

// Connector/C 3.3 pins a server certificate by its SHA-1 fingerprint only. A SHA-256 pin is checked here
// first, on a handshake of our own that stops once the server has shown its certificate (nothing of the
// login is sent); the session is then pinned to the SHA-1 of that very certificate, so it cannot land on
// another one.
//
// Returns the SHA-1 fingerprint (hex) to pin. When the server cannot be asked (unreachable, no TLS, an
// error greeting) the returned pin matches no certificate, so the library's own connection attempt reports
// the reason and never proceeds unchecked. Throws TlsPinMismatchError when the certificate is another.
QByteArray sha1PinFor(const ServerAddress& server, const QString& sha256Hex, int timeoutSeconds);
