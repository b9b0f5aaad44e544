#pragma once

#include <QProcess>
#include <QString>

#include <memory>

// tests/support/download_server.py on a free loopback port, serving folder as a game's download server
// would (see the script for its marker files); with a certificate and key, over TLS only. Started by the
// constructor, killed by its pid with the object.
class DownloadServer {
public:
    explicit DownloadServer(const QString& folder, const QString& certificate = {}, const QString& key = {});
    ~DownloadServer();
    DownloadServer(const DownloadServer&) = delete;
    DownloadServer& operator=(const DownloadServer&) = delete;

    int port() const { return port_; }
    // http://127.0.0.1:PORT/ or https://...
    QString url() const;

private:
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    bool tls_ = false;
};

// A certificate authority made for a test with openssl, and server certificates it signs, in folder.
class TestAuthority {
public:
    explicit TestAuthority(QString folder, const QString& name = QStringLiteral("ca"));

    // The authority's certificate (PEM).
    QString certificate() const;
    // Makes NAME.pem and NAME.key, signed by this authority, for subjectAltName (e.g. "IP:127.0.0.1").
    void sign(const QString& name, const QString& altName) const;
    QString file(const QString& name) const;

private:
    void openssl(const QStringList& arguments) const;

    QString folder_;
    QString name_;
};
