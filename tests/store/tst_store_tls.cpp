#include "tests/support/CommandLineProcess.h"
#include "tests/support/CuttingProxy.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// TLS to a server of this test's own, with a certificate authority made for it. The operator account
// requires an encrypted session, so a successful read proves TLS was used.
class TlsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void checkNamesHowTheServerWasVerified_data();
    void checkNamesHowTheServerWasVerified();
    void sessionIsEncryptedOnlyWithTheRightServer_data();
    void sessionIsEncryptedOnlyWithTheRightServer();
    void clientCertificateWhenTheServerAsks();
    void eachServerTriedWithinOneConnectTimeout();
    void pinHandshakeCutEndsTheTry();

private:
    QString file(const QString& name) const { return certificates.file(name); }
    QString sha256Of(const QString& certificate) const;
    // Restarts the server with another certificate ("none": without TLS), keeping its port.
    void serve(const QString& certificate);
    QStringList readWith(const ConnectionSettings& settings);

    TestCertificates certificates;
    QString serverDirectory;
    QString serving;
    std::unique_ptr<TestServer> server;
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
};

QString TlsTest::sha256Of(const QString& certificate) const
{
    const auto found = QSslCertificate::fromPath(file(certificate + QStringLiteral(".pem")));
    return QString::fromLatin1(found.value(0).digest(QCryptographicHash::Sha256).toHex(':'));
}

void TlsTest::initTestCase()
{
    certificates.authority("ca", "/CN=Fetch Publisher test authority");
    certificates.authority("other", "/CN=Some other authority");
    certificates.signedBy("server", "/CN=127.0.0.1", "IP:127.0.0.1");
    certificates.signedBy("elsewhere", "/CN=db.elsewhere.test", "DNS:db.elsewhere.test");
    certificates.signedBy("client", "/CN=vkop", "DNS:vkop");

    serverDirectory = TestServer::privateDirectory(QStringLiteral("tls"));
    serve(QStringLiteral("server"));
    server->resetTables(100);
    server->exec(QStringLiteral("ALTER USER 'vkop'@'127.0.0.1' REQUIRE SSL"));
}

void TlsTest::cleanupTestCase()
{
    server.reset();
    TestServer::stop(serverDirectory);
}

void TlsTest::serve(const QString& certificate)
{
    if (certificate == serving)
        return;
    server.reset();
    TestServer::stop(serverDirectory);
    const QString flags =
        certificate == QLatin1String("none")
            ? QString()
            : QStringLiteral("--ssl-ca=%1 --ssl-cert=%2 --ssl-key=%3")
                  .arg(file("ca.pem"), file(certificate + ".pem"), file(certificate + ".key"));
    TestServer::start(serverDirectory, flags);
    server = std::make_unique<TestServer>(serverDirectory);
    serving = certificate;
}

QStringList TlsTest::readWith(const ConnectionSettings& settings)
{
    TestWindow form(settings, messenger, chooser);
    form.readButton()->click();
    return messenger.take();
}

void TlsTest::checkNamesHowTheServerWasVerified_data()
{
    QTest::addColumn<bool>("authority");
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<QString>("verification");
    QTest::addColumn<QString>("line");

    QTest::newRow("by the authority")
        << true << false << "authority"
        << "Servidor verificado por la autoridad de tls_ca_file, con su nombre\n";
    QTest::newRow("by the pin") << false << true << "pin"
                                << "Servidor verificado por su certificado, el fijado en tls_fingerprint\n";
    QTest::newRow("by both")
        << true << true << "authority_and_pin"
        << "Servidor verificado por la autoridad de tls_ca_file, con su nombre, y por su "
           "certificado, el fijado en tls_fingerprint\n";
}

void TlsTest::checkNamesHowTheServerWasVerified()
{
    QFETCH(bool, authority);
    QFETCH(bool, pinned);
    QFETCH(QString, verification);
    QFETCH(QString, line);
    serve(QStringLiteral("server"));
    // The TLS settings in the user's file; the server and password come from the environment.
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("config/fetch-publisher")));
    QFile settings(home.filePath(QStringLiteral("config/fetch-publisher/fetch-publisher.conf")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[connection]\n");
    if (authority)
        settings.write("tls_ca_file=" + file(QStringLiteral("ca.pem")).toUtf8() + '\n');
    if (pinned)
        settings.write("tls_fingerprint=" + sha256Of(QStringLiteral("server")).toLatin1() + '\n');
    settings.close();
    QVERIFY(settings.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const auto check = [&](const QStringList& format) {
        QProcess* process = startCommandLine(
            QStringList{QStringLiteral("check")} + format, server->operatorSettings(),
            home.filePath(QStringLiteral("state")), home.filePath(QStringLiteral("config")), this);
        process->waitForFinished(30000);
        process->deleteLater();
        return std::pair{process->exitCode(), QString::fromUtf8(process->readAllStandardOutput())};
    };

    const auto [exitCode, text] = check({});
    const auto [jsonExitCode, json] = check({QStringLiteral("--format"), QStringLiteral("json")});

    QVERIFY2(exitCode == 0 && jsonExitCode == 0, qPrintable(text));
    const QJsonObject tls =
        QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("tls")).toObject();
    QCOMPARE(tls.value(QStringLiteral("verification")).toString(), verification);
    QCOMPARE(tls.value(QStringLiteral("encrypted")), QJsonValue(true));
    const QString version = tls.value(QStringLiteral("version")).toString();
    const QString cipher = tls.value(QStringLiteral("cipher")).toString();
    QVERIFY2(version.startsWith(QLatin1String("TLSv1.")) && !cipher.isEmpty(), qPrintable(json));
    QVERIFY2(text.contains(QStringLiteral("\n  Sesión cifrada (%1, %2)\n  ").arg(version, cipher) + line),
             qPrintable(text));
}

void TlsTest::sessionIsEncryptedOnlyWithTheRightServer_data()
{
    QTest::addColumn<QString>("certificate"); // what the server shows; "none": it offers no TLS
    QTest::addColumn<QString>("authority");   // tls_ca_file, empty for none
    QTest::addColumn<QString>("pinned");      // the certificate whose fingerprint is pinned, empty for none
    QTest::addColumn<QString>("refusal");     // empty: the read works; %1: the server as host:port
    QTest::addColumn<int>("dropped");         // connections refused first, the pin's own handshake among them

    // Rows are grouped by certificate: the server restarts only between groups.
    QTest::newRow("the right name") << "server"
                                    << "ca" << QString() << QString() << 0;
    QTest::newRow("another authority")
        << "server"
        << "other" << QString()
        << "Error al realizar la consulta: TLS/SSL error: self-signed certificate "
           "in certificate chain"
        << 0;
    QTest::newRow("another fingerprint")
        << "server" << QString() << "elsewhere"
        << "Error al realizar la consulta: el certificado del servidor no es el fijado en tls_fingerprint "
           "(el servidor mostró SHA-256 "
        << 0;
    // A pin is all of its digits: agreeing on the first half is another certificate.
    QTest::newRow("a pin that differs only in its second half")
        << "server" << QString() << "server, second half changed"
        << "Error al realizar la consulta: el certificado del servidor no es el fijado en tls_fingerprint "
           "(el servidor mostró SHA-256 "
        << 0;
    // The pin's own handshake never completes; the library's would, to an unchecked certificate.
    QTest::newRow("pin cannot be checked") << "server" << QString() << "elsewhere"
                                           << "Error al realizar la consulta: no se pudo conectar con %1 "
                                              "para comprobar el certificado fijado en "
                                              "tls_fingerprint ("
                                           << 1;
    QTest::newRow("another name, same authority")
        << "elsewhere"
        << "ca" << QString()
        << "Error al realizar la consulta: TLS/SSL error: Validation of SSL server certificate failed" << 0;
    QTest::newRow("pinned fingerprint, no authority")
        << "elsewhere" << QString() << "elsewhere" << QString() << 0;
    QTest::newRow("server without TLS")
        << "none"
        << "ca" << QString()
        << "Error al realizar la consulta: TLS/SSL error: SSL is required, but the "
           "server does not support it"
        << 0;
    QTest::newRow("server without TLS, pinned")
        << "none" << QString() << "server"
        << "Error al realizar la consulta: %1 no ofrece TLS, y tls_fingerprint lo exige; no se envió nada."
        << 0;
}

void TlsTest::sessionIsEncryptedOnlyWithTheRightServer()
{
    QFETCH(QString, certificate);
    QFETCH(QString, authority);
    QFETCH(QString, pinned);
    QFETCH(QString, refusal);
    QFETCH(int, dropped);
    serve(certificate);

    ConnectionSettings settings = server->operatorSettings();
    CuttingProxy proxy(settings.port, QByteArray());
    if (dropped > 0) {
        proxy.dropNextConnections(dropped);
        settings.port = proxy.port();
    }
    refusal = refusal.arg(QStringLiteral("127.0.0.1:%1").arg(settings.port));
    if (!authority.isEmpty())
        settings.tlsCaFile = file(authority + ".pem");
    if (pinned == QLatin1String("server, second half changed")) {
        const QString digits = sha256Of(QStringLiteral("server")).remove(u':');
        QString changed = digits.left(32);
        for (const QChar digit : digits.mid(32))
            changed += digit == u'0' ? u'1' : u'0';
        settings.tlsFingerprint = changed;
    } else if (!pinned.isEmpty()) {
        settings.tlsFingerprint = sha256Of(pinned).remove(u':');
    }
    if (!refusal.isEmpty())
        settings.password =
            QStringLiteral("not-the-password"); // refused before the login, never "Access denied"

    const QStringList shown = readWith(settings);
    if (refusal.isEmpty()) {
        QCOMPARE(shown, QStringList());
    } else {
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(refusal), qPrintable(shown[0]));
    }
}

void TlsTest::eachServerTriedWithinOneConnectTimeout()
{
    // Two listeners that never answer, pinned: each costs one connect timeout in all, its certificate
    // check included, and the message names both.
    QTcpServer first;
    QTcpServer second;
    QVERIFY(first.listen(QHostAddress::LocalHost) && second.listen(QHostAddress::LocalHost));
    ConnectionSettings settings = server->operatorSettings();
    settings.host =
        QStringLiteral("127.0.0.1:%1, 127.0.0.1:%2").arg(first.serverPort()).arg(second.serverPort());
    settings.tlsFingerprint = sha256Of(QStringLiteral("server")).remove(u':');
    settings.connectTimeoutSeconds = 2;
    QElapsedTimer elapsed;
    elapsed.start();

    const QStringList shown = readWith(settings);

    const qint64 tookMs = elapsed.elapsed();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(
        shown[0].startsWith(QStringLiteral("Error al realizar la consulta: no se pudo usar ningún servidor "
                                           "de la lista: 127.0.0.1:%1: no se pudo comprobar su certificado")
                                .arg(first.serverPort())),
        qPrintable(shown[0]));
    QVERIFY2(shown[0].contains(QStringLiteral("127.0.0.1:%1: ").arg(second.serverPort())),
             qPrintable(shown[0]));
    // Twice the timeout would be one more try per server; a margin for a busy machine beside it.
    QVERIFY2(tookMs < 2 * 2000 + 1500, qPrintable(QString::number(tookMs)));
}

void TlsTest::clientCertificateWhenTheServerAsks()
{
    serve(QStringLiteral("server"));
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

void TlsTest::pinHandshakeCutEndsTheTry()
{
    // The pin's own TLS handshake is cut short: the certificate was never seen, so the login is never sent,
    // not even over a session that would go on unpinned.
    serve(QStringLiteral("server"));
    ConnectionSettings settings = server->operatorSettings();
    // The pin's SSL request byte for byte (4.1 protocol, secure connection, TLS; 16 MiB; utf8mb4): the
    // library's own carries other capabilities.
    CuttingProxy proxy(settings.port, QByteArray("\x20\x00\x00\x01\x01\x8a\x00\x00\x00\x00\x00\x01\x2d", 13),
                       CuttingProxy::Moment::BeforeTheServerHasIt);
    proxy.arm();
    settings.port = proxy.port();
    settings.tlsFingerprint = sha256Of(QStringLiteral("server")).remove(u':');
    settings.password = QStringLiteral("not-the-password"); // a login that went on would say "Access denied"

    const QStringList shown = readWith(settings);

    QVERIFY(proxy.cut());
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(
                 QStringLiteral("Error al realizar la consulta: no se pudo completar el saludo TLS "
                                "con 127.0.0.1:%1 para comprobar el certificado fijado en "
                                "tls_fingerprint (")
                     .arg(proxy.port())),
             qPrintable(shown[0]));
    QVERIFY2(shown[0].contains(QStringLiteral("); no se envió nada.")), qPrintable(shown[0]));
}

QTEST_MAIN(TlsTest)
#include "tst_store_tls.moc"
