#include "core/DownloadCheck.h"
#include "store/Pem.h"
#include "tests/support/SampleKeys.h"

#include <QTest>

namespace {

// A self-signed certificate (EC P-256, "pem test"), as openssl writes one.
const QByteArray certificate = "-----BEGIN CERTIFICATE-----\n"
                               "MIIBfTCCASOgAwIBAgIUCnBcHvD0Y0qOrg/LlzhqLX3NW1gwCgYIKoZIzj0EAwIw\n"
                               "EzERMA8GA1UEAwwIcGVtIHRlc3QwIBcNMjcwMTA0MDk1MTA2WhgPMjEyNjEyMTEw\n"
                               "OTUxMDZaMBMxETAPBgNVBAMMCHBlbSB0ZXN0MFkwEwYHKoZIzj0CAQYIKoZIzj0D\n"
                               "AQcDQgAEpBr9KGtAFN+/w/olDIsWGJGjG7FBIzfzudJez1HxnUYxOd2JTtBZhJB9\n"
                               "VRmhcCmKnpSViWw585ZGyGjp1KfTt6NTMFEwHQYDVR0OBBYEFF+We8W7ZorSySnR\n"
                               "vhARzhqnIvhdMB8GA1UdIwQYMBaAFF+We8W7ZorSySnRvhARzhqnIvhdMA8GA1Ud\n"
                               "EwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDSAAwRQIgBXlxWg+3V3gpA8Z3TRSfkY4r\n"
                               "KZTX0JfAdqyJWGZmEI4CIQDNQT0WzdGqVASG7KS+vtECgIN2ToL0VTwi57l+l0Vw\n"
                               "eg==\n"
                               "-----END CERTIFICATE-----\n";

QByteArray withoutLine(QByteArray pem, const QByteArray& line)
{
    return pem.replace(line + '\n', "");
}

} // namespace

// PEM as the TLS libraries read it, checked before a file reaches one: download_ca_file must hold a
// certificate, server_public_key_file an RSA public key.
class PemTest : public QObject {
    Q_OBJECT

private slots:
    void authorityFile_data();
    void authorityFile();
    void publicKey_data();
    void publicKey();
};

void PemTest::authorityFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("usable");

    QTest::newRow("a certificate") << certificate << true;
    QTest::newRow("with Windows line ends") << QByteArray(certificate).replace("\n", "\r\n") << true;
    QTest::newRow("among other text") << "Issuer: pem test\n" + certificate + "# end\n" << true;
    QTest::newRow("a broken one, then a good one")
        << QByteArray(certificate).replace("MIIBfTCC", "MIIB!TCC") + certificate << true;
    QTest::newRow("cut short") << withoutLine(certificate, "eg==") << false;
    QTest::newRow("not base64") << QByteArray(certificate).replace("MIIBfTCC", "MIIB!TCC") << false;
    QTest::newRow("no END line") << QByteArray(certificate).replace("-----END CERTIFICATE-----", "") << false;
    QTest::newRow("a public key, no certificate") << rsaPublicKey << false;
    QTest::newRow("a file's bytes") << QByteArray(4096, 'x') << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void PemTest::authorityFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, usable);
    QCOMPARE(holdsPemCertificate(contents), usable);
}

void PemTest::publicKey_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("rsa");

    QTest::newRow("an RSA key") << rsaPublicKey << true;
    QTest::newRow("an EC key") << ecPublicKey << false;
    QTest::newRow("a certificate") << certificate << false;
    QTest::newRow("an RSA key cut short") << withoutLine(rsaPublicKey, "ru7Q+WRvjwjd1B+HvwIDAQAB") << false;
    QTest::newRow("an RSA key with a byte more")
        << QByteArray(rsaPublicKey).replace("IDAQAB", "IDAQABAA==") << false;
}

void PemTest::publicKey()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, rsa);
    const QList<QByteArray> keys = pem::blocks(contents, "PUBLIC KEY");
    QCOMPARE(!keys.isEmpty() && pem::isRsaPublicKeyInfo(keys.first()), rsa);
}

QTEST_APPLESS_MAIN(PemTest)
#include "tst_store_pem.moc"
