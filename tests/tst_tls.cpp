#include "app/TForm1.h"
#include "core/Texts.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"

#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// TLS to a server of this test's own, started with a self-signed certificate authority. The operator
// account is made to require an encrypted session, so a successful read proves TLS was used.
class TlsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void encryptedWithTheRightAuthority();
    void clientCertificateWhenTheServerAsks();
    void wrongAuthorityFailsClearly();
    void serverWithoutTlsIsRefusedNotUsedInPlainText();

private:
    void openssl(const QStringList& arguments);
    QString file(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QStringList readWith(const ConnectionSettings& settings);
    QString tlsFlags() const
    {
        return QStringLiteral("--ssl-ca=%1 --ssl-cert=%2 --ssl-key=%3")
            .arg(file("ca.pem"), file("server.pem"), file("server.key"));
    }

    QTemporaryDir folder;
    QString serverDirectory;
    // Replaced on each restart, so no reference to it may be kept across a call to serve().
    std::unique_ptr<TestServer> server;
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
};

void TlsTest::openssl(const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(QStringLiteral("openssl"), arguments);
    QVERIFY2(process.waitForFinished(30000) && process.exitCode() == 0,
             process.readAllStandardError().constData());
}

void TlsTest::initTestCase()
{
    QVERIFY(folder.isValid());
    const auto authority = [&](const char* name, const char* subject) {
        openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", subject, "-keyout",
                 QStringLiteral("%1.key").arg(name), "-out", QStringLiteral("%1.pem").arg(name)});
    };
    const auto signedBy = [&](const char* name, const char* subject) {
        openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", subject, "-keyout",
                 QStringLiteral("%1.key").arg(name), "-out", QStringLiteral("%1.csr").arg(name)});
        QFile extensions(file("ext"));
        QVERIFY(extensions.open(QIODevice::WriteOnly));
        extensions.write("subjectAltName=IP:127.0.0.1\n");
        extensions.close();
        openssl({"x509", "-req", "-in", QStringLiteral("%1.csr").arg(name), "-CA", "ca.pem", "-CAkey",
                 "ca.key", "-CAcreateserial", "-days", "2", "-extfile", "ext", "-out",
                 QStringLiteral("%1.pem").arg(name)});
    };
    authority("ca", "/CN=Fetch Publisher test authority");
    authority("other", "/CN=Some other authority");
    signedBy("server", "/CN=127.0.0.1");
    signedBy("client", "/CN=vkop");

    serverDirectory = TestServer::privateDirectory(QStringLiteral("tls"));
    TestServer::start(serverDirectory, tlsFlags());
    server = std::make_unique<TestServer>(serverDirectory);
    server->resetTables(100);
    server->exec(QStringLiteral("ALTER USER 'vkop'@'127.0.0.1' REQUIRE SSL"));
}

void TlsTest::cleanupTestCase()
{
    server.reset();
    TestServer::stop(serverDirectory);
}

QStringList TlsTest::readWith(const ConnectionSettings& settings)
{
    TForm1 form(settings, messenger, chooser);
    form.sButton3Click();
    return messenger.take();
}

void TlsTest::encryptedWithTheRightAuthority()
{
    ConnectionSettings settings = server->operatorSettings();
    const QStringList plain = readWith(settings);
    QCOMPARE(plain.size(), 1);
    QVERIFY2(plain[0].contains(QStringLiteral("Access denied")),
             qPrintable(plain[0])); // the account needs TLS

    settings.tlsCaFile = file("ca.pem");
    QCOMPARE(readWith(settings), QStringList());
}

void TlsTest::clientCertificateWhenTheServerAsks()
{
    server->exec(QStringLiteral("ALTER USER 'vkop'@'127.0.0.1' REQUIRE X509"));
    ConnectionSettings settings = server->operatorSettings();
    settings.tlsCaFile = file("ca.pem");
    const QStringList withoutCertificate = readWith(settings);
    settings.tlsCertFile = file("client.pem");
    settings.tlsKeyFile = file("client.key");
    const QStringList withCertificate = readWith(settings);
    server->exec(QStringLiteral("ALTER USER 'vkop'@'127.0.0.1' REQUIRE SSL"));

    QCOMPARE(withoutCertificate.size(), 1);
    QVERIFY2(withoutCertificate[0].contains(QStringLiteral("Access denied")),
             qPrintable(withoutCertificate[0]));
    QCOMPARE(withCertificate, QStringList());
}

void TlsTest::wrongAuthorityFailsClearly()
{
    ConnectionSettings settings = server->operatorSettings();
    settings.tlsCaFile = file("other.pem");
    const QStringList shown = readWith(settings);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(Texts::readFailed + QStringLiteral("TLS/SSL error")), qPrintable(shown[0]));
}

void TlsTest::serverWithoutTlsIsRefusedNotUsedInPlainText()
{
    server->exec(QStringLiteral("ALTER USER 'vkop'@'127.0.0.1' REQUIRE NONE"));
    TestServer::stop(serverDirectory);
    TestServer::start(serverDirectory); // same port, no certificate: the server offers no TLS
    server->reconnect();

    ConnectionSettings settings = server->operatorSettings();
    settings.tlsCaFile = file("ca.pem");
    QCOMPARE(readWith(settings), QStringList{Texts::readFailed + Texts::tlsNotUsed});
    settings.tlsCaFile.clear();
    QCOMPARE(readWith(settings), QStringList()); // the same server is fine when TLS is not asked for
}

QTEST_MAIN(TlsTest)
#include "tst_tls.moc"
