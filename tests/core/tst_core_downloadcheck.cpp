#include "core/DownloadCheck.h"
#include "store/Error.h"
#include "tests/support/DownloadServer.h"
#include "tests/support/TestServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

Q_DECLARE_METATYPE(DownloadAnswer::Kind)

namespace {

using Kind = DownloadAnswer::Kind;

// A listener that accepts and never answers, and counts what it accepted.
class SilentServer {
public:
    SilentServer()
    {
        listener_.listen(QHostAddress::LocalHost);
        QObject::connect(&listener_, &QTcpServer::newConnection, [this] {
            while (listener_.nextPendingConnection())
                ++accepted_;
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(listener_.serverPort()); }
    int accepted() const { return accepted_; }

private:
    QTcpServer listener_; // owns the sockets it accepted
    int accepted_ = 0;
};

} // namespace

// The download server's check against real servers on loopback: Python's http.server serving a folder, over
// plain HTTP and over TLS under an authority made here, a listener that never answers, and a closed port.
class DownloadCheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void urlIsTheBaseAndOneSegment_data();
    void urlIsTheBaseAndOneSegment();
    void answers_data();
    void answers();
    void manyFilesEachAnsweredOnce();
    void parallelRequestsAreBounded();
    void probeTellsWhetherTheServerAnswers_data();
    void probeTellsWhetherTheServerAnswers();
    void unusableAuthorityFile();

private:
    void write(const QString& name, const QByteArray& contents);
    QString baseUrl(const QString& server) const;
    DownloadSettings settings(const QString& server, bool authority, int timeoutSeconds = 10) const;

    QTemporaryDir work;
    QString folder;
    std::unique_ptr<TestAuthority> ca;
    std::unique_ptr<DownloadServer> http;
    std::unique_ptr<DownloadServer> https;
    std::unique_ptr<DownloadServer> httpsElsewhere;
    std::unique_ptr<SilentServer> silent;
    int closedPort = 0;
};

void DownloadCheckTest::write(const QString& name, const QByteArray& contents)
{
    QFile file(folder + u'/' + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

void DownloadCheckTest::initTestCase()
{
    QVERIFY(work.isValid());
    folder = work.filePath(QStringLiteral("files"));
    QVERIFY(QDir().mkpath(folder));
    write(QStringLiteral("right.xfs"), QByteArray(4096, 'x'));
    write(QStringLiteral("sized.xfs"), QByteArray(100, 'x'));
    write(QStringLiteral("empty.xfs"), QByteArray());
    write(QStringLiteral("a b#c?d ñ🎮%2F.xfs"), QByteArray(7, 'x'));
    write(QStringLiteral("nolength.xfs.nolength"), QByteArray());
    write(QStringLiteral("moved.xfs.redirect"), "/right.xfs");
    write(QStringLiteral("gone.xfs.redirect"), "missing.xfs"); // relative to the asked URL
    write(QStringLiteral("loop1.xfs.redirect"), "/loop2.xfs");
    write(QStringLiteral("loop2.xfs.redirect"), "/loop1.xfs");
    for (int hop = 1; hop <= 6; ++hop) // hop1 -> ... -> hop7: six redirects from hop1, five from hop2
        write(QStringLiteral("hop%1.xfs.redirect").arg(hop),
              QStringLiteral("/hop%1.xfs").arg(hop + 1).toUtf8());
    write(QStringLiteral("hop7.xfs"), QByteArray(4096, 'x'));

    ca = std::make_unique<TestAuthority>(work.path());
    ca->sign(QStringLiteral("loopback"), QStringLiteral("IP:127.0.0.1"));
    ca->sign(QStringLiteral("elsewhere"), QStringLiteral("DNS:download.elsewhere.test"));
    http = std::make_unique<DownloadServer>(folder);
    https = std::make_unique<DownloadServer>(folder, ca->file(QStringLiteral("loopback.pem")),
                                             ca->file(QStringLiteral("loopback.key")));
    httpsElsewhere = std::make_unique<DownloadServer>(folder, ca->file(QStringLiteral("elsewhere.pem")),
                                                      ca->file(QStringLiteral("elsewhere.key")));
    silent = std::make_unique<SilentServer>();
    closedPort = TestServer::closedPort();
    // From https down to plain http: never followed.
    write(QStringLiteral("downgrade.xfs.redirect"), (http->url() + QStringLiteral("right.xfs")).toUtf8());
}

void DownloadCheckTest::cleanupTestCase()
{
    http.reset();
    https.reset();
    httpsElsewhere.reset();
}

QString DownloadCheckTest::baseUrl(const QString& server) const
{
    if (server == u"http")
        return http->url();
    if (server == u"https")
        return https->url();
    if (server == u"https elsewhere")
        return httpsElsewhere->url();
    if (server == u"silent")
        return silent->url();
    return QStringLiteral("http://127.0.0.1:%1/").arg(closedPort);
}

DownloadSettings DownloadCheckTest::settings(const QString& server, bool authority, int timeoutSeconds) const
{
    DownloadSettings settings;
    settings.url = baseUrl(server);
    if (authority)
        settings.caFile = ca->certificate();
    settings.timeoutSeconds = timeoutSeconds;
    return settings;
}

void DownloadCheckTest::urlIsTheBaseAndOneSegment_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url"); // empty: not asked

    QTest::newRow("folder without a slash") << "http://h.test/files"
                                            << "a.xfs"
                                            << "http://h.test/files/a.xfs";
    QTest::newRow("folder with a slash") << "http://h.test/files/"
                                         << "a.xfs"
                                         << "http://h.test/files/a.xfs";
    QTest::newRow("server only") << "https://h.test"
                                 << "a.xfs"
                                 << "https://h.test/a.xfs";
    QTest::newRow("port and an encoded folder") << "https://h.test:8443/game%20files/"
                                                << "a b.xfs"
                                                << "https://h.test:8443/game%20files/a%20b.xfs";
    QTest::newRow("#, ?, % and non-ASCII") << "http://h.test/"
                                           << "#?%ñ🎮+&;=.xfs"
                                           << "http://h.test/%23%3F%25%C3%B1%F0%9F%8E%AE%2B%26%3B%3D.xfs";
    QTest::newRow("encoded dots stay a name") << "http://h.test/f/"
                                              << "%2e%2e"
                                              << "http://h.test/f/%252e%252e";
    QTest::newRow("dots inside a name") << "http://h.test/f/"
                                        << "..xfs"
                                        << "http://h.test/f/..xfs";
    QTest::newRow("three dots") << "http://h.test/f/"
                                << "..."
                                << "http://h.test/f/...";
    QTest::newRow("empty") << "http://h.test/f/"
                           << ""
                           << "";
    QTest::newRow("dot") << "http://h.test/f/"
                         << "."
                         << "";
    QTest::newRow("dot dot") << "http://h.test/f/"
                             << ".."
                             << "";
    QTest::newRow("a folder") << "http://h.test/f/"
                              << "sub/a.xfs"
                              << "";
    QTest::newRow("up and out") << "http://h.test/f/"
                                << "../a.xfs"
                                << "";
    QTest::newRow("a Windows folder") << "http://h.test/f/"
                                      << "..\\a.xfs"
                                      << "";
}

void DownloadCheckTest::urlIsTheBaseAndOneSegment()
{
    QFETCH(QString, base);
    QFETCH(QString, name);
    QFETCH(QString, url);
    DownloadSettings settings;
    settings.url = base;
    QCOMPARE(DownloadCheck(settings).urlOf(name).toString(QUrl::FullyEncoded), url);
}

void DownloadCheckTest::answers_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("authority"); // download_ca_file: this test's authority
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<DownloadAnswer::Kind>("kind");
    QTest::addColumn<QString>("message"); // {url}: the server's base URL; a trailing * matches any end

    const auto row = [](const char* tag, const char* server, const char* name, int size, Kind kind,
                        const char* message) {
        QTest::newRow(tag) << QString::fromLatin1(server) << true << 10 << QString::fromUtf8(name) << size
                           << kind << QString::fromUtf8(message);
    };
    row("present, the right size", "http", "right.xfs", 4096, Kind::Right,
        "\"right.xfs\" ({url}right.xfs): respondió 200 con 4096 bytes");
    row("present, empty", "http", "empty.xfs", 0, Kind::Right,
        "\"empty.xfs\" ({url}empty.xfs): respondió 200 con 0 bytes");
    row("missing", "http", "missing.xfs", 4096, Kind::Status,
        "\"missing.xfs\" ({url}missing.xfs): respondió 404 File not found");
    row("another size", "http", "sized.xfs", 4096, Kind::OtherSize,
        "\"sized.xfs\" ({url}sized.xfs): respondió 200 con 100 bytes, y la entrada dice 4096 bytes");
    row("no Content-Length", "http", "nolength.xfs", 5, Kind::NoLength,
        "\"nolength.xfs\" ({url}nolength.xfs): respondió 200 sin Content-Length, así que no se puede "
        "comprobar "
        "el tamaño (la entrada dice 5 bytes)");
    row("spaces, #, ?, non-ASCII and a literal %2F", "http", "a b#c?d ñ🎮%2F.xfs", 7, Kind::Right,
        "\"a b#c?d ñ🎮%2F.xfs\" ({url}a%20b%23c%3Fd%20%C3%B1%F0%9F%8E%AE%252F.xfs): respondió 200 con 7 "
        "bytes");
    row("a name out of the folder, never asked", "http", "../right.xfs", 4096, Kind::NotAsked,
        "\"../right.xfs\": no se preguntó: el nombre no es el de un archivo de la carpeta de download_url "
        "(está "
        "vacío, es \".\" o \"..\", o lleva \"/\" o \"\\\")");
    row("a redirect, followed", "http", "moved.xfs", 4096, Kind::Right,
        "\"moved.xfs\" ({url}moved.xfs): respondió 200 con 4096 bytes, tras redirigir a {url}right.xfs");
    row("a redirect to a missing file", "http", "gone.xfs", 4096, Kind::Status,
        "\"gone.xfs\" ({url}gone.xfs): respondió 404 File not found, tras redirigir a {url}missing.xfs");
    row("five redirects, followed", "http", "hop2.xfs", 4096, Kind::Right,
        "\"hop2.xfs\" ({url}hop2.xfs): respondió 200 con 4096 bytes, tras redirigir a {url}hop7.xfs");
    row("six redirects", "http", "hop1.xfs", 4096, Kind::TooManyRedirects,
        "\"hop1.xfs\" ({url}hop1.xfs): redirige más de 5 veces (la última, a {url}hop7.xfs)");
    row("a redirect loop", "http", "loop1.xfs", 4096, Kind::RedirectLoop,
        "\"loop1.xfs\" ({url}loop1.xfs): redirige en círculo (vuelve a {url}loop1.xfs)");
    row("https, the right certificate", "https", "right.xfs", 4096, Kind::Right,
        "\"right.xfs\" ({url}right.xfs): respondió 200 con 4096 bytes");
    row("https, a certificate for another name", "https elsewhere", "right.xfs", 4096, Kind::Tls,
        "\"right.xfs\" ({url}right.xfs): error de TLS: SSL handshake failed: The host name did not match any "
        "of "
        "the valid hosts for this certificate");
    row("https redirected to http", "https", "downgrade.xfs", 4096, Kind::BadRedirect,
        "\"downgrade.xfs\" ({url}downgrade.xfs): redirige a http://127.0.0.1:*");
    row("nothing listening", "closed", "right.xfs", 4096, Kind::Network,
        "\"right.xfs\" ({url}right.xfs): no se pudo preguntar: Connection refused");
    QTest::newRow("https, an authority the system does not know")
        << "https" << false << 10 << "right.xfs" << 4096 << Kind::Tls
        << "\"right.xfs\" ({url}right.xfs): error de TLS: SSL handshake failed: *";
    QTest::newRow("a server that never answers")
        << "silent" << false << 1 << "right.xfs" << 4096 << Kind::NoAnswer
        << "\"right.xfs\" ({url}right.xfs): no respondió en 1 s";
}

void DownloadCheckTest::answers()
{
    QFETCH(QString, server);
    QFETCH(bool, authority);
    QFETCH(int, timeout);
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(DownloadAnswer::Kind, kind);
    QFETCH(QString, message);
    const DownloadSettings download = settings(server, authority, timeout);
    DownloadCheck check(download);

    QElapsedTimer clock;
    clock.start();
    const DownloadAnswer answer = check.check(name, size);
    const qint64 elapsed = clock.elapsed();

    const QString described = describeDownload(name, size, answer);
    message.replace(QStringLiteral("{url}"), download.url);
    if (message.endsWith(u'*'))
        QVERIFY2(described.startsWith(message.chopped(1)), qPrintable(described));
    else
        QCOMPARE(described, message);
    QCOMPARE(answer.kind, kind);
    QCOMPARE(answer.right(), kind == Kind::Right);
    // Bounded by the timeout, with room for a busy machine; every other row answers at once.
    QVERIFY2(elapsed < (timeout + 5) * 1000, qPrintable(QString::number(elapsed)));
}

void DownloadCheckTest::manyFilesEachAnsweredOnce()
{
    // Every third file is missing, every third has another size: 150 files, six at a time.
    DownloadCheck check(settings(QStringLiteral("http"), false));
    const auto file = [](std::int64_t index) -> DownloadCheck::File {
        switch (index % 3) {
        case 0:
            return {{QStringLiteral("right.xfs"), 4096}};
        case 1:
            return {{QStringLiteral("missing-%1.xfs").arg(index), 4096}};
        default:
            return {{QStringLiteral("sized.xfs"), index}};
        }
    };
    std::map<std::int64_t, DownloadAnswer> answers;
    int calls = 0;
    check.checkAll(150, file, [&](std::int64_t index, const DownloadAnswer& answer) {
        ++calls;
        answers.emplace(index, answer);
    });

    QCOMPARE(calls, 150);
    QCOMPARE(answers.size(), 150u);
    for (const auto& [index, answer] : answers) {
        const Kind expected = index % 3 == 0 ? Kind::Right : index % 3 == 1 ? Kind::Status : Kind::OtherSize;
        QCOMPARE(answer.kind, expected);
        QCOMPARE(answer.url, check.urlOf(file(index)->first));
        if (expected == Kind::OtherSize)
            QCOMPARE(answer.text(index),
                     QStringLiteral("respondió 200 con 100 bytes, y la entrada dice %1 bytes").arg(index));
    }
}

void DownloadCheckTest::parallelRequestsAreBounded()
{
    // Nothing answers, so each request holds its place until its timeout: the first answer comes when exactly
    // the first three have been sent.
    SilentServer server;
    DownloadSettings download;
    download.url = server.url();
    download.timeoutSeconds = 1;
    DownloadCheck check(download);
    int acceptedAtFirstAnswer = -1;
    int answers = 0;
    check.checkAll(
        7,
        [](std::int64_t index) {
            return DownloadCheck::File{{QStringLiteral("f%1.xfs").arg(index), 1}};
        },
        [&](std::int64_t, const DownloadAnswer& answer) {
            if (acceptedAtFirstAnswer < 0)
                acceptedAtFirstAnswer = server.accepted();
            ++answers;
            QCOMPARE(answer.kind, Kind::NoAnswer);
        },
        3);

    QCOMPARE(acceptedAtFirstAnswer, 3);
    QCOMPARE(answers, 7);
    // Each file was sent; Qt may open another connection for a request queued on one it is closing.
    QVERIFY2(server.accepted() >= 7, qPrintable(QString::number(server.accepted())));
}

void DownloadCheckTest::probeTellsWhetherTheServerAnswers_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<DownloadAnswer::Kind>("kind");
    QTest::addColumn<QString>("described"); // {url}: the server's base URL

    QTest::newRow("http, the folder is forbidden")
        << "http" << true << Kind::Status << "el servidor de descargas {url} responde (403 Forbidden)";
    QTest::newRow("https") << "https" << true << Kind::Status
                           << "el servidor de descargas {url} responde (403 Forbidden)";
    QTest::newRow("https, another name") << "https elsewhere" << false << Kind::Tls
                                         << "no se puede llegar al servidor de descargas {url}: error de "
                                            "TLS: SSL handshake failed: The host name "
                                            "did not match any of the valid hosts for this certificate";
    QTest::newRow("nothing listening")
        << "closed" << false << Kind::Network
        << "no se puede llegar al servidor de descargas {url}: no se pudo preguntar: Connection refused";
    QTest::newRow("never answers")
        << "silent" << false << Kind::NoAnswer
        << "no se puede llegar al servidor de descargas {url}: no respondió en 1 s";
}

void DownloadCheckTest::probeTellsWhetherTheServerAnswers()
{
    QFETCH(QString, server);
    QFETCH(bool, reachable);
    QFETCH(DownloadAnswer::Kind, kind);
    QFETCH(QString, described);
    DownloadCheck check(settings(server, true, server == u"silent" ? 1 : 10));

    const DownloadAnswer answer = check.probe();

    QCOMPARE(describeProbe(answer), described.replace(QStringLiteral("{url}"), baseUrl(server)));
    QCOMPARE(answer.kind, kind);
    QCOMPARE(answer.answered(), reachable);
    QCOMPARE(answer.url, QUrl(baseUrl(server)));
    if (reachable)
        QCOMPARE(answer.status, 403);
}

void DownloadCheckTest::unusableAuthorityFile()
{
    for (const QString& path :
         {work.filePath(QStringLiteral("nonexistent.pem")), folder, folder + QStringLiteral("/right.xfs")}) {
        DownloadSettings download = settings(QStringLiteral("https"), false);
        download.caFile = path;
        try {
            DownloadCheck check(download);
            QFAIL(qPrintable(path + QStringLiteral(" was taken")));
        } catch (const Error& error) {
            QCOMPARE(
                error.message(),
                QStringLiteral("No se puede usar download_ca_file %1: no se puede leer o no contiene ningún "
                               "certificado PEM")
                    .arg(path));
        }
    }
}

QTEST_MAIN(DownloadCheckTest)
#include "tst_core_downloadcheck.moc"
