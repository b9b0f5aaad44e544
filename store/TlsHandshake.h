#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QtGlobal>

// The TLS pin's handshake of its own (store/TlsPin.h): the server's greeting, the protocol's request for TLS,
// and a TLS handshake that stops once the server has shown its certificate. In the TLS module (Qt Network),
// loaded by sha1PinFor the first time a pin is checked.
struct ServerCertificate {
    enum class Outcome {
        Seen,
        NoConnection,    // detail: the library's words
        NoAnswer,        // the deadline passed
        NoTls,           // the server offers no TLS
        HandshakeFailed, // detail: the library's words
    };
    Outcome outcome = Outcome::NoConnection;
    QString detail;
    QByteArray sha256Hex; // Seen: the certificate's fingerprints, empty when it showed none
    QByteArray sha1Hex;
};

// The TLS module's entry.
extern "C" Q_DECL_EXPORT void fetchPublisherServerCertificate(const QString& host, int port,
                                                              const QDeadlineTimer& deadline,
                                                              ServerCertificate& seen);
