// The TLS module: the TLS pin's handshake on Qt Network's QSslSocket, loaded by sha1PinFor.

#include "store/TlsHandshake.h"

#include <QCryptographicHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QtEndian>

namespace {

// Client capabilities of the protocol's SSL request: 4.1 protocol, secure authentication, TLS.
constexpr quint32 clientLongPassword = 0x1;
constexpr quint32 clientProtocol41 = 0x200;
constexpr quint32 clientSsl = 0x800;
constexpr quint32 clientSecureConnection = 0x8000;
constexpr quint32 maxPacketSize = 16 * 1024 * 1024;
constexpr char utf8mb4GeneralCi = 45;

bool readExactly(QSslSocket& socket, qint64 size, QByteArray& into, const QDeadlineTimer& deadline)
{
    while (socket.bytesAvailable() < size) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    into = socket.read(size);
    return true;
}

// The server's greeting; empty when it cannot be read or is an error packet.
QByteArray readGreeting(QSslSocket& socket, const QDeadlineTimer& deadline)
{
    QByteArray header;
    QByteArray payload;
    if (!readExactly(socket, 4, header, deadline))
        return {};
    const qint64 length = static_cast<unsigned char>(header[0]) | static_cast<unsigned char>(header[1]) << 8 |
                          static_cast<unsigned char>(header[2]) << 16;
    if (!readExactly(socket, length, payload, deadline) || payload.isEmpty() || payload[0] == '\xff')
        return {};
    return payload;
}

bool offersTls(const QByteArray& greeting)
{
    // protocol version, server version (NUL-terminated), connection id (4), scramble (8), filler (1),
    // then the lower two bytes of the capabilities
    const qsizetype versionEnd = greeting.indexOf('\0', 1);
    const qsizetype capabilities = versionEnd + 1 + 4 + 8 + 1;
    if (versionEnd < 0 || greeting.size() < capabilities + 2)
        return false;
    return qFromLittleEndian<quint16>(greeting.constData() + capabilities) & clientSsl;
}

QByteArray sslRequest()
{
    QByteArray packet(4 + 32, '\0');
    packet[0] = 32; // payload length, then sequence number 1
    packet[3] = 1;
    qToLittleEndian<quint32>(clientLongPassword | clientProtocol41 | clientSsl | clientSecureConnection,
                             packet.data() + 4);
    qToLittleEndian<quint32>(maxPacketSize, packet.data() + 8);
    packet[12] = utf8mb4GeneralCi;
    return packet;
}

ServerCertificate notSeen(ServerCertificate::Outcome outcome, const QString& detail = {})
{
    ServerCertificate seen;
    seen.outcome = outcome;
    seen.detail = detail;
    return seen;
}

} // namespace

void fetchPublisherServerCertificate(const QString& host, int port, const QDeadlineTimer& deadline,
                                     ServerCertificate& seen)
{
    using Outcome = ServerCertificate::Outcome;
    QSslSocket socket;
    socket.connectToHost(host, static_cast<quint16>(port));
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        seen = notSeen(socket.error() == QAbstractSocket::SocketTimeoutError ? Outcome::NoAnswer
                                                                             : Outcome::NoConnection,
                       socket.errorString());
        return;
    }
    const QByteArray greeting = readGreeting(socket, deadline);
    if (greeting.isEmpty()) {
        seen =
            notSeen(deadline.hasExpired() ? Outcome::NoAnswer : Outcome::NoConnection, socket.errorString());
        return;
    }
    if (!offersTls(greeting)) {
        seen = notSeen(Outcome::NoTls);
        return;
    }
    socket.write(sslRequest());
    // The certificate is judged by its fingerprint alone: no authority vouches for a self-signed one.
    QSslConfiguration configuration = socket.sslConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.setSslConfiguration(configuration);
    socket.startClientEncryption();
    if (!socket.waitForEncrypted(static_cast<int>(deadline.remainingTime()))) {
        seen = notSeen(deadline.hasExpired() ? Outcome::NoAnswer : Outcome::HandshakeFailed,
                       socket.errorString());
        return;
    }
    const QSslCertificate certificate = socket.peerCertificate();
    socket.abort();
    seen = {};
    seen.outcome = Outcome::Seen;
    if (!certificate.isNull()) {
        seen.sha256Hex = certificate.digest(QCryptographicHash::Sha256).toHex();
        seen.sha1Hex = certificate.digest(QCryptographicHash::Sha1).toHex();
    }
}
