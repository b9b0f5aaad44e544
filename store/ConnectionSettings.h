#pragma once

#include <QString>

// Where and how the store reaches the game server's database.
struct ConnectionSettings {
    // One host or a comma-separated list tried in order (see parseServerList); port is the port of an
    // item that names none.
    QString host = QStringLiteral("127.0.0.1");
    int port = 3306;
    QString database = QStringLiteral("vkrs");
    QString user = QStringLiteral("vkop");
    QString password;
    int connectTimeoutSeconds = 10;
    int readTimeoutSeconds = 30;
    int writeTimeoutSeconds = 30;
    // TLS is off unless a CA file or a fingerprint is given. With a CA file the server's certificate must
    // verify against it and name the host; with a fingerprint it must be that very certificate. Either way
    // a server that does not encrypt is refused. The client certificate and key are for servers that ask.
    QString tlsCaFile;
    QString tlsCertFile;
    QString tlsKeyFile;
    // SHA-256 of the server's certificate, 64 hex digits without colons: pins a self-signed certificate.
    QString tlsFingerprint;
    // The server's RSA public key (PEM), pinned: a login that must send the whole password
    // (caching_sha2_password, sha256_password) encrypts it with this key when the session has no TLS.
    QString serverPublicKeyFile;
    // A local socket used instead of host and port (which are then not used); a socket has no TLS.
    QString socket;

    // The team's change log, in the same database; the tool uses it only where it exists.
    QString logTable = QStringLiteral("fetch_publisher_log");

    bool tlsRequired() const { return !tlsCaFile.isEmpty() || !tlsFingerprint.isEmpty(); }
};
