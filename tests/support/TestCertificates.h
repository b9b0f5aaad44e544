#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Keys and certificates made for one test run by the openssl command, in a folder of their own: NAME.pem
// (certificate, or public key) beside NAME.key (private key). Each call fails the running test on error.
class TestCertificates {
public:
    TestCertificates();

    QString file(const QString& name) const { return folder_.filePath(name); }
    // A self-signed certificate authority.
    void authority(const QString& name, const QString& subject);
    // A certificate signed by the authority "ca", for altName ("IP:127.0.0.1", "DNS:name").
    void signedBy(const QString& name, const QString& subject, const QByteArray& altName);
    // An RSA key pair: NAME.key (private) and NAME.pem (its public key, "BEGIN PUBLIC KEY").
    void rsaKeyPair(const QString& name);
    // The openssl command in this folder; its standard output.
    QByteArray openssl(const QStringList& arguments, const QByteArray& input = {});

private:
    QTemporaryDir folder_;
};
