#include "core/ErrorText.h"
#include "store/ConnectionSettings.h"
#include "store/DatabaseError.h"
#include "store/MariaDb.h"
#include "store/ServerAddress.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/TestCertificates.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <mysql.h>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <future>
#include <optional>
#include <thread>

namespace {

#ifdef Q_OS_WIN
// Wine's Schannel has no server side (no AcceptSecurityContext for TLS): under Wine the fake cannot serve
// the TLS rows' handshake, which real Windows can.
bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

using Socket = SOCKET;
using SocketLength = int;
using Timeout = DWORD; // milliseconds
constexpr Timeout tenSeconds = 10000;
using SendSize = int;
constexpr int noSignal = 0; // a write to a closed socket fails with an error
void closeSocket(Socket socket)
{
    ::closesocket(socket);
}
#else
using Socket = int;
using SocketLength = socklen_t;
using Timeout = timeval;
constexpr Timeout tenSeconds{10, 0};
using SendSize = std::size_t;
constexpr int noSignal = MSG_NOSIGNAL;
void closeSocket(Socket socket)
{
    ::close(socket);
}
#endif

const QByteArray password = QByteArrayLiteral("sha2-canary-Tamlo");
const QByteArray scramble = QByteArrayLiteral("k3#Vq9!xZp2@Lm7&Rt5w"); // 20 bytes, no NUL
const QByteArray switchScramble = QByteArrayLiteral("Hy8$Nc4%Bv1^Qs6*Wd3e");

QByteArray sha256(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QByteArray sha1(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

QByteArray exclusiveOr(QByteArray data, const QByteArray& mask)
{
    for (qsizetype at = 0; at < data.size(); ++at)
        data[at] = static_cast<char>(data[at] ^ mask[at % mask.size()]);
    return data;
}

// What caching_sha2_password's fast path sends: proof of the password, not the password.
QByteArray sha2Scramble()
{
    return exclusiveOr(sha256(password), sha256(sha256(sha256(password)) + scramble));
}

QByteArray nativeScramble()
{
    return exclusiveOr(sha1(password), sha1(switchScramble + sha1(sha1(password))));
}

QByteArray packet(int sequence, const QByteArray& payload)
{
    QByteArray header(4, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(payload.size()), header.data());
    header[3] = static_cast<char>(sequence);
    return header + payload;
}

// A MySQL 8 server as far as the login goes, on one loopback connection, on a thread of its own. It greets
// with the plugin given, answers as told, and keeps every packet the client sends until the login ends.
class FakeMySqlServer {
public:
    enum class Answer {
        Fast,          // caching_sha2_password found the login in its cache (0x01 0x03)
        Full,          // caching_sha2_password wants the whole password (0x01 0x04)
        Sha256,        // sha256_password: the whole password in the first answer
        SwitchToNative // the account uses mysql_native_password
    };
    struct Received {
        QList<QByteArray> packets; // payloads, decrypted when inside TLS
        QByteArray credential;     // what the client answered the login's question with
        bool encrypted = false;    // the TLS handshake completed
        bool loggedIn = false;     // the fake accepted what it got
    };

    FakeMySqlServer(QByteArray plugin, Answer answer, std::optional<QString> tlsIdentity, QString privateKey)
        : plugin_(std::move(plugin))
        , answer_(answer)
        , tlsIdentity_(std::move(tlsIdentity))
        , privateKey_(std::move(privateKey))
    {
#ifdef Q_OS_WIN
        WSADATA started;
        if (WSAStartup(MAKEWORD(2, 2), &started) != 0)
            throw std::runtime_error("no Winsock");
#endif
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        SocketLength length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the fake server cannot listen");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { received_.set_value(serve()); });
    }
    ~FakeMySqlServer()
    {
        if (thread_.joinable())
            thread_.join();
        closeSocket(listener_);
#ifdef Q_OS_WIN
        WSACleanup();
#endif
    }

    int port() const
    {
        return port_;
    }
    Received finish()
    {
        thread_.join();
        return received_.get_future().get();
    }

private:
    Received serve()
    {
        Received received;
        // Nothing comes when the tool refuses before it connects: the wait ends.
        const Timeout wait = tenSeconds;
        const auto option = reinterpret_cast<const char*>(&wait);
        ::setsockopt(listener_, SOL_SOCKET, SO_RCVTIMEO, option, sizeof wait);
#ifdef Q_OS_WIN
        // Winsock's accept takes no receive timeout: the wait is the select's.
        fd_set waiting;
        FD_ZERO(&waiting);
        FD_SET(listener_, &waiting);
        timeval selectWait{10, 0};
        if (::select(0, &waiting, nullptr, nullptr, &selectWait) != 1)
            return received;
#endif
        const Socket connection = ::accept(listener_, nullptr, nullptr);
        if (connection == Socket(-1))
            return received;
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, option, sizeof wait);
        const QByteArray hello = packet(0, greeting());
        ::send(connection, hello.constData(), static_cast<SendSize>(hello.size()), noSignal);
        int sequence = 1;
        if (tlsIdentity_) {
            // The SSL request, read to its last byte so the TLS handshake behind it stays on the socket.
            QByteArray request(36, '\0');
            if (::recv(connection, request.data(), 36, MSG_WAITALL) != 36) {
                closeSocket(connection);
                return received;
            }
            received.packets << request.mid(4);
            sequence = 2;
        }
        QSslSocket socket;
        socket.setSocketDescriptor(static_cast<qintptr>(connection));
        if (tlsIdentity_) {
            socket.setLocalCertificate(*tlsIdentity_ + QStringLiteral(".pem"));
            socket.setPrivateKey(*tlsIdentity_ + QStringLiteral(".key"));
            socket.setPeerVerifyMode(QSslSocket::VerifyNone);
            socket.startServerEncryption();
            if (!socket.waitForEncrypted(5000))
                return received;
            received.encrypted = true;
        }
        std::optional<QByteArray> response = readPacket(socket);
        if (!response)
            return received;
        received.packets << *response;
        const QByteArray material = authenticationData(*response);
        const auto send = [&](const QByteArray& payload) {
            sequence += 1;
            if (socket.state() != QAbstractSocket::ConnectedState)
                return;
            socket.write(packet(sequence, payload));
            socket.flush();
            socket.waitForBytesWritten(2000);
        };
        // Sends the server's public key when asked (the client never should), and gives what follows.
        const auto afterKeyRequest = [&](std::optional<QByteArray> answer) {
            if (answer && (*answer == "\x02" || *answer == "\x01")) {
                QFile key(privateKey_ + QStringLiteral(".pem"));
                key.open(QIODevice::ReadOnly);
                send('\x01' + key.readAll());
                answer = readPacket(socket);
                if (answer)
                    received.packets << *answer;
            }
            return answer;
        };
        const auto passwordIn = [&](const QByteArray& data) {
            return data == password + '\0' || decrypt(data) == password + '\0';
        };

        switch (answer_) {
        case Answer::Fast:
            send(QByteArrayLiteral("\x01\x03"));
            received.credential = material;
            received.loggedIn = material == sha2Scramble();
            break;
        case Answer::Full: {
            send(QByteArrayLiteral("\x01\x04"));
            std::optional<QByteArray> next = readPacket(socket);
            if (next)
                received.packets << *next;
            next = afterKeyRequest(next);
            received.credential = next.value_or(QByteArray());
            received.loggedIn = next && passwordIn(*next);
            break;
        }
        case Answer::Sha256: {
            const std::optional<QByteArray> next = afterKeyRequest(material);
            received.credential = next.value_or(QByteArray());
            received.loggedIn = next && passwordIn(*next);
            break;
        }
        case Answer::SwitchToNative: {
            send(QByteArrayLiteral("\xfe") + "mysql_native_password" + '\0' + switchScramble + '\0');
            const std::optional<QByteArray> next = readPacket(socket);
            if (next)
                received.packets << *next;
            received.credential = next.value_or(QByteArray());
            received.loggedIn = next && *next == nativeScramble();
            break;
        }
        }
        send(received.loggedIn ? QByteArray("\x00\x00\x00\x02\x00\x00\x00", 7)
                               : QByteArrayLiteral("\xff\x15\x04#28000Access denied for user 'vkop'"));
        // Until the client goes: it quits, or gives up on a refusal.
        if (socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForDisconnected(3000);
        return received;
    }

    QByteArray greeting() const
    {
        // long password, long flag, connect with db, protocol 4.1, transactions, secure connection,
        // multi results, plugin auth, connect attributes, length-encoded auth data; TLS when it has a key
        quint32 capabilities =
            0x1 | 0x4 | 0x8 | 0x200 | 0x2000 | 0x8000 | 0x20000 | 0x80000 | 0x100000 | 0x200000;
        if (tlsIdentity_)
            capabilities |= 0x800;
        QByteArray payload(1, '\x0a');
        payload += QByteArrayLiteral("8.0.36") + '\0';
        payload += QByteArray("\x07\x00\x00\x00", 4); // connection id
        payload += scramble.left(8) + '\0';
        payload += QByteArray(2, '\0');
        qToLittleEndian<quint16>(static_cast<quint16>(capabilities), payload.data() + payload.size() - 2);
        payload += '\xff';                    // utf8mb4_0900_ai_ci
        payload += QByteArray("\x02\x00", 2); // autocommit
        payload += QByteArray(2, '\0');
        qToLittleEndian<quint16>(static_cast<quint16>(capabilities >> 16),
                                 payload.data() + payload.size() - 2);
        payload += '\x15';
        payload += QByteArray(10, '\0');
        payload += scramble.mid(8) + '\0';
        payload += plugin_ + '\0';
        return payload;
    }

    static std::optional<QByteArray> readPacket(QSslSocket& socket)
    {
        const QDeadlineTimer deadline(5000);
        while (socket.bytesAvailable() < 4) {
            if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                return std::nullopt;
        }
        const QByteArray header = socket.peek(4);
        const qint64 length = qFromLittleEndian<quint32>(header.constData()) & 0xffffff;
        while (socket.bytesAvailable() < 4 + length) {
            if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                return std::nullopt;
        }
        return socket.read(4 + length).mid(4);
    }

    // The login data of a handshake response (client capabilities with length-encoded auth data).
    static QByteArray authenticationData(const QByteArray& response)
    {
        const qsizetype user = 4 + 4 + 1 + 23;
        qsizetype at = response.indexOf('\0', user) + 1;
        if (at <= 0 || at >= response.size())
            return {};
        qsizetype length = static_cast<unsigned char>(response[at++]);
        if (length == 0xfc) {
            length = qFromLittleEndian<quint16>(response.constData() + at);
            at += 2;
        }
        return response.mid(at, length);
    }

    // RSA-OAEP with the fake's private key, then the scramble taken off: the password, if it was for us.
    QByteArray decrypt(const QByteArray& data) const
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), {"pkeyutl", "-decrypt", "-inkey", privateKey_ + ".key",
                                                  "-pkeyopt", "rsa_padding_mode:oaep"});
        openssl.write(data);
        openssl.closeWriteChannel();
        if (!openssl.waitForFinished(10000) || openssl.exitCode() != 0)
            return {};
        return exclusiveOr(openssl.readAllStandardOutput(), scramble);
    }

    QByteArray plugin_;
    Answer answer_;
    std::optional<QString> tlsIdentity_;
    QString privateKey_;
    Socket listener_ = Socket(-1);
    int port_ = 0;
    std::promise<Received> received_;
    std::thread thread_;
};

} // namespace

// MySQL's SHA-2 logins against a protocol-level fake of a MySQL 8 server, which keeps every byte the client
// sends until the login ends. The whole password may reach it only inside verified TLS, or encrypted with
// the key the operator pinned (the fake holds the private half and decrypts to prove it); the client never
// asks the server for its key.
class LoginTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void passwordLeavesOnlyProtected_data();
    void passwordLeavesOnlyProtected();
#ifdef Q_OS_WIN
    void aTemporaryFolderTheLibraryCannotOpenSendsNothing();
#endif

private:
    QString file(const QString& name) const;

#ifdef Q_OS_WIN
    // A Windows program cannot run the openssl command: the fixture made them (tests/make-login-keys.sh).
    const QDir keys{QStringLiteral(FETCH_PUBLISHER_LOGIN_KEYS_DIR)};
#else
    TestCertificates certificates;
#endif
};

QString LoginTest::file(const QString& name) const
{
#ifdef Q_OS_WIN
    return keys.filePath(name);
#else
    return certificates.file(name);
#endif
}

void LoginTest::initTestCase()
{
#ifdef Q_OS_WIN
    for (const char* name :
         {"ca.pem", "other.pem", "server.pem", "server.key", "rsa.pem", "rsa.key", "stranger.pem"})
        QVERIFY2(keys.exists(QString::fromLatin1(name)), name);
#else
    certificates.authority("ca", "/CN=Fetch Publisher test authority");
    certificates.authority("other", "/CN=Some other authority");
    certificates.signedBy("server", "/CN=127.0.0.1", "IP:127.0.0.1");
    certificates.rsaKeyPair("rsa"); // the fake server's login key pair
    certificates.rsaKeyPair("stranger");
#endif
}

void LoginTest::passwordLeavesOnlyProtected_data()
{
    QTest::addColumn<QByteArray>("plugin"); // the greeting's
    QTest::addColumn<int>("answer");        // FakeMySqlServer::Answer
    QTest::addColumn<QString>("authority"); // tls_ca_file ("ca" or "other"), empty: plain TCP
    QTest::addColumn<QString>("pinned");    // server_public_key_file's key, empty: none
    QTest::addColumn<QString>("outcome");   // "in", "unprotected", "denied", "tls" or "pin refused"
    QTest::addColumn<QString>("password");  // how the fake got it: "proof", "rsa", "clear", "none"

    using Answer = FakeMySqlServer::Answer;
    const QByteArray sha2 = "caching_sha2_password";
    const QByteArray sha256 = "sha256_password";
    // Connector/C before 3.3.20 (the Windows build's 3.3.19) asks the server for its key whatever key file it
    // is given: there the tool refuses a pinned key before it connects.
    const unsigned long library = mysql_get_client_version();
    const bool pinsHold = library >= 30320 && library < 30400;
    const QString pinnedIn = pinsHold ? "in" : "pin refused";
    const QString pinnedRsa = pinsHold ? "rsa" : "none";
    QTest::newRow("caching_sha2, cached, plain") << sha2 << int(Answer::Fast) << ""
                                                 << ""
                                                 << "in"
                                                 << "proof";
    QTest::newRow("caching_sha2, full, plain") << sha2 << int(Answer::Full) << ""
                                               << ""
                                               << "unprotected"
                                               << "proof";
    QTest::newRow("caching_sha2, full, plain, key pinned") << sha2 << int(Answer::Full) << ""
                                                           << "rsa" << pinnedIn << pinnedRsa;
    QTest::newRow("caching_sha2, full, plain, another key pinned")
        << sha2 << int(Answer::Full) << ""
        << "stranger" << (pinsHold ? "denied" : "pin refused") << (pinsHold ? "proof" : "none");
    QTest::newRow("caching_sha2, full, verified TLS") << sha2 << int(Answer::Full) << "ca"
                                                      << ""
                                                      << "in"
                                                      << "clear";
    QTest::newRow("caching_sha2, full, TLS of another authority") << sha2 << int(Answer::Full) << "other"
                                                                  << ""
                                                                  << "tls"
                                                                  << "none";
    QTest::newRow("sha256, plain") << sha256 << int(Answer::Sha256) << ""
                                   << ""
                                   << "unprotected"
                                   << "none";
    QTest::newRow("sha256, plain, key pinned") << sha256 << int(Answer::Sha256) << ""
                                               << "rsa" << pinnedIn << pinnedRsa;
    // The key comes from a server that proved who it is.
    QTest::newRow("sha256, verified TLS") << sha256 << int(Answer::Sha256) << "ca"
                                          << ""
                                          << "in"
                                          << "rsa";
    QTest::newRow("native account behind a caching_sha2 greeting, plain")
        << sha2 << int(Answer::SwitchToNative) << ""
        << ""
        << "in"
        << "proof";
}

void LoginTest::passwordLeavesOnlyProtected()
{
    QFETCH(QByteArray, plugin);
    QFETCH(int, answer);
    QFETCH(QString, authority);
    QFETCH(QString, pinned);
    QFETCH(QString, outcome);
    QFETCH(QString, password);

#ifdef Q_OS_WIN
    if (!authority.isEmpty() && underWine())
        QSKIP("Wine's Schannel serves no TLS, so the fake server cannot");
#endif
    const std::optional<QString> identity =
        authority.isEmpty() ? std::nullopt : std::optional(file(QStringLiteral("server")));
    FakeMySqlServer fake(plugin, static_cast<FakeMySqlServer::Answer>(answer), identity,
                         file(QStringLiteral("rsa")));
    ConnectionSettings settings;
    settings.port = fake.port();
    settings.password = QString::fromLatin1(::password);
    settings.connectTimeoutSeconds = 3;
    settings.readTimeoutSeconds = 3;
    settings.writeTimeoutSeconds = 3;
    if (!authority.isEmpty())
        settings.tlsCaFile = file(authority + QStringLiteral(".pem"));
    if (!pinned.isEmpty())
        settings.serverPublicKeyFile = file(pinned + QStringLiteral(".pem"));

    QString failure;
    try {
        mariadb::Session session(settings, ServerAddress(settings.host, settings.port));
    } catch (const std::exception& error) {
        failure = describe(error);
    }
    const FakeMySqlServer::Received received = fake.finish();

    // Never a request for the server's key (caching_sha2_password's 0x02, sha256_password's 0x01) outside
    // verified TLS.
    for (const QByteArray& sent : received.packets)
        QVERIFY2(received.encrypted || (sent != "\x02" && sent != "\x01"),
                 "the client asked the server for its public key");
    // The password as it is, only ever inside TLS that verified.
    for (const QByteArray& sent : received.packets)
        QVERIFY2(!sent.contains(::password) || (password == QLatin1String("clear") && received.encrypted),
                 sent.toHex().constData());

    if (outcome == QLatin1String("in"))
        QVERIFY2(failure.isEmpty() && received.loggedIn, qPrintable(failure));
    else if (outcome == QLatin1String("unprotected"))
        QCOMPARE(failure, Expected::unprotectedPassword);
    else if (outcome == QLatin1String("denied"))
        QVERIFY2(failure.contains(QStringLiteral("Access denied")) && !received.loggedIn,
                 qPrintable(failure));
    else if (outcome == QLatin1String("pin refused"))
        QVERIFY2(failure.startsWith(QStringLiteral(
                     "server_public_key_file: la biblioteca cliente instalada (Connector/C ")) &&
                     failure.contains(settings.serverPublicKeyFile),
                 qPrintable(failure));
    else
        QVERIFY2(failure.contains(QStringLiteral("TLS/SSL error")) && !received.encrypted,
                 qPrintable(failure));

    if (password == QLatin1String("proof")) {
        // Proof of the password and nothing more: the SHA-2 scramble, or the native one after a switch;
        // for a refused full login nothing after it, and for a stranger's key what the fake cannot read.
        QVERIFY(received.packets.value(0).contains(sha2Scramble()));
        if (answer == int(FakeMySqlServer::Answer::SwitchToNative))
            QCOMPARE(received.credential, nativeScramble());
        else if (!pinned.isEmpty())
            QCOMPARE(received.credential.size(), 256);
        else if (answer == int(FakeMySqlServer::Answer::Full))
            QCOMPARE(received.packets.size(), 1);
    } else if (password == QLatin1String("rsa")) {
        QCOMPARE(received.credential.size(), 256); // RSA-2048 with OAEP, decrypted by the fake to let it in
        QVERIFY(received.loggedIn);
    } else if (password == QLatin1String("clear")) {
        QVERIFY(received.encrypted);
        QCOMPARE(received.credential, ::password + '\0');
    } else {
        // Nothing of the login arrived: not even a handshake response for sha256_password, and nothing
        // decrypted behind a TLS handshake that failed.
        QVERIFY2(received.packets.size() <= (authority.isEmpty() ? 0 : 1),
                 QByteArray::number(received.packets.size()).constData());
    }
}

#ifdef Q_OS_WIN
// The empty key file goes in the temporary folder, whose name Connector/C opens in the ANSI code page: one it
// cannot hold there would leave the library no file, and then it asks the server for its key.
void LoginTest::aTemporaryFolderTheLibraryCannotOpenSendsNothing()
{
    const QTemporaryDir base;
    const QString folder = QDir::toNativeSeparators(QDir(base.path()).filePath(QStringLiteral("鍵")));
    QVERIFY(QDir().mkpath(folder));
    if (QFile::decodeName(QFile::encodeName(folder)) == folder)
        QSKIP("the system's code page holds the name: the library can open it");
    const auto wide = [](const QString& text) { return reinterpret_cast<const wchar_t*>(text.utf16()); };
    wchar_t before[MAX_PATH + 1];
    const DWORD length = GetEnvironmentVariableW(L"TMP", before, MAX_PATH + 1);
    QVERIFY(SetEnvironmentVariableW(L"TMP", wide(folder)));
    const auto restore = qScopeGuard([&] { SetEnvironmentVariableW(L"TMP", length > 0 ? before : nullptr); });
    QCOMPARE(QDir::toNativeSeparators(QDir::tempPath()), folder);

    FakeMySqlServer fake("caching_sha2_password", FakeMySqlServer::Answer::Full, std::nullopt,
                         file(QStringLiteral("rsa")));
    ConnectionSettings settings;
    settings.port = fake.port();
    settings.password = QString::fromLatin1(::password);
    settings.connectTimeoutSeconds = 3;
    QString failure;
    try {
        mariadb::Session session(settings, ServerAddress(settings.host, settings.port));
    } catch (const std::exception& error) {
        failure = describe(error);
    }
    QVERIFY2(failure.startsWith(QStringLiteral("la carpeta temporal ") + folder +
                                QStringLiteral(" tiene un nombre que la biblioteca cliente no puede abrir")),
             qPrintable(failure));
    QVERIFY(fake.finish().packets.isEmpty()); // not even the greeting's answer
}
#endif

QTEST_GUILESS_MAIN(LoginTest)
#include "tst_store_login.moc"
