#include "core/SettingsFile.h"
#include "core/Texts.h"
#include "store/Error.h"
#include "store/ServerAddress.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where the connection settings come from: defaults, the settings file, and the environment over both.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void shippedFileHoldsTheDocumentedValues();
    void environmentOverridesTheFile();
    void unusableValuesAreRefused_data();
    void unusableValuesAreRefused();
    void locatesTheNamedFileOrTheFirstCandidate();
    void serverLists_data();
    void serverLists();

private:
    QString write(const QByteArray& contents)
    {
        const QString path = folder.filePath(QStringLiteral("settings-%1.conf").arg(++files));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(contents);
        return path;
    }

    QTemporaryDir folder;
    int files = 0;
};

void SettingsTest::shippedFileHoldsTheDocumentedValues()
{
    const ConnectionSettings shipped = SettingsFile::load(
        QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/config/fetch-publisher.conf"), QProcessEnvironment());
    const ConnectionSettings defaults = SettingsFile::load(QString(), QProcessEnvironment());
    for (const ConnectionSettings& settings : {shipped, defaults}) {
        QCOMPARE(settings.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(settings.port, 3306);
        QCOMPARE(settings.database, QStringLiteral("vkrs"));
        QCOMPARE(settings.user, QStringLiteral("vkop"));
        QCOMPARE(settings.connectTimeoutSeconds, 10);
        QCOMPARE(settings.readTimeoutSeconds, 30);
        QVERIFY(!settings.tlsRequired());
    }
    QVERIFY(!shipped.password.isEmpty());
    QVERIFY(defaults.password.isEmpty()); // the program itself knows no password
}

void SettingsTest::environmentOverridesTheFile()
{
    const QString file =
        write("[connection]\nhost=db.internal\nport=3307\ndatabase=other\nuser=u\npassword=p\n"
              "read_timeout=7\ntls_ca_file=/etc/ssl/ca.pem\n");
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("FETCH_PUBLISHER_HOST"), QStringLiteral("10.0.0.9"));
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PASSWORD"), QStringLiteral("from-env"));

    const ConnectionSettings settings = SettingsFile::load(file, environment);

    QCOMPARE(settings.host, QStringLiteral("10.0.0.9"));
    QCOMPARE(settings.password, QStringLiteral("from-env"));
    QCOMPARE(settings.port, 3307);
    QCOMPARE(settings.database, QStringLiteral("other"));
    QCOMPARE(settings.user, QStringLiteral("u"));
    QCOMPARE(settings.readTimeoutSeconds, 7);
    QCOMPARE(settings.tlsCaFile, QStringLiteral("/etc/ssl/ca.pem"));
    QVERIFY(settings.driverOptions().contains(QStringLiteral("SSL_CA=/etc/ssl/ca.pem")));
    QCOMPARE(settings.serverDescription(), QStringLiteral("10.0.0.9:3307/other"));
}

void SettingsTest::unusableValuesAreRefused_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("variable"); // set to "x" when not empty
    QTest::addColumn<QString>("key");
    QTest::newRow("port not a number") << QByteArray("[connection]\nport=33o6\n") << QString() << "port";
    QTest::newRow("port out of range") << QByteArray("[connection]\nport=70000\n") << QString() << "port";
    QTest::newRow("zero timeout") << QByteArray("[connection]\nconnect_timeout=0\n") << QString()
                                  << "connect_timeout";
    QTest::newRow("port from the environment")
        << QByteArray("[connection]\nport=3306\n") << "FETCH_PUBLISHER_PORT"
        << "port";
    QTest::newRow("semicolon in a TLS path")
        << QByteArray("[connection]\ntls_ca_file=\"/a;SSL_KEY=/b\"\n") << QString() << "tls_ca_file";
}

void SettingsTest::unusableValuesAreRefused()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, variable);
    QFETCH(QString, key);
    QProcessEnvironment environment;
    if (!variable.isEmpty())
        environment.insert(variable, QStringLiteral("x"));
    const QString file = write(contents + "password=secret-value\n");
    try {
        SettingsFile::load(file, environment);
        QFAIL("an unusable value was accepted");
    } catch (const Error& error) {
        QVERIFY2(error.message().contains(QLatin1Char('"') + key + QLatin1Char('"')),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(variable.isEmpty() ? file : variable), qPrintable(error.message()));
        QVERIFY(!error.message().contains(QStringLiteral("secret-value")));
    }
}

void SettingsTest::locatesTheNamedFileOrTheFirstCandidate()
{
    const QString first = write("[connection]\n");
    const QString second = write("[connection]\n");
    const QString missing = folder.filePath(QStringLiteral("missing.conf"));
    QProcessEnvironment environment;
    QCOMPARE(SettingsFile::locate(environment, {missing, second, first}), second);
    QCOMPARE(SettingsFile::locate(environment, {missing}), QString());

    environment.insert(QStringLiteral("FETCH_PUBLISHER_CONFIG"), first);
    QCOMPARE(SettingsFile::locate(environment, {second}), first);
    environment.insert(QStringLiteral("FETCH_PUBLISHER_CONFIG"), missing);
    QVERIFY_THROWS_EXCEPTION(Error, SettingsFile::locate(environment, {second}));

    const QStringList candidates = SettingsFile::candidates(QStringLiteral("/opt/fp/bin"));
    QCOMPARE(candidates.first(), QStringLiteral("/opt/fp/bin/fetch-publisher.conf"));
    QVERIFY(candidates.contains(QStringLiteral("/opt/fp/bin/../etc/fetch-publisher/fetch-publisher.conf")));
}

void SettingsTest::serverLists_data()
{
    QTest::addColumn<QString>("hosts");
    QTest::addColumn<QStringList>("servers"); // as displayed; empty when refused
    QTest::addColumn<QString>("message");

    const auto good = [](const char* name, const char* hosts, const QStringList& servers) {
        QTest::newRow(name) << QString::fromLatin1(hosts) << servers << QString();
    };
    good("one name", "db.internal", {"db.internal:3306"});
    good("name and port", "db.internal:3307", {"db.internal:3307"});
    good("IPv4 and port", "10.0.0.9:13306", {"10.0.0.9:13306"});
    good("ordered list with blanks", " db1 , db2:3307 ,10.0.0.9", {"db1:3306", "db2:3307", "10.0.0.9:3306"});
    good("IPv6", "[::1]", {"[::1]:3306"});
    good("IPv6 and port", "[2001:db8::5]:3307", {"[2001:db8::5]:3307"});
    good("IPv6 and names", "[::1]:3307,db_2", {"[::1]:3307", "db_2:3306"});

    const auto bad = [](const char* name, const char* hosts, const char* message) {
        QTest::newRow(name) << QString::fromLatin1(hosts) << QStringList() << QString::fromUtf8(message);
    };
    bad("empty", " ", "la lista de servidores está vacía");
    bad("empty item", "db1,,db2", "el elemento 2 de la lista de servidores está vacío");
    bad("trailing comma", "db1,", "el elemento 2 de la lista de servidores está vacío");
    bad("IPv6 without brackets", "db1,::1",
        "servidor \"::1\" no válido: una dirección IPv6 va entre corchetes: [dirección] o "
        "[dirección]:puerto");
    bad("unclosed bracket", "[::1:3307",
        "servidor \"[::1:3307\" no válido: falta el \"]\" que cierra la dirección IPv6");
    bad("name in brackets", "[db1]:3307",
        "servidor \"[db1]:3307\" no válido: lo que va entre corchetes no es una dirección IPv6");
    bad("bad IPv6", "[1::2::3]",
        "servidor \"[1::2::3]\" no válido: lo que va entre corchetes no es una dirección IPv6");
    bad("port glued to the bracket", "[::1]3307",
        "servidor \"[::1]3307\" no válido: tras \"]\" solo puede ir \":puerto\"");
    bad("port zero", "db1:0", "servidor \"db1:0\" no válido: el puerto debe ser un número de 1 a 65535");
    bad("port too large", "db1:65536",
        "servidor \"db1:65536\" no válido: el puerto debe ser un número de 1 a 65535");
    bad("port missing", "db1:", "servidor \"db1:\" no válido: el puerto debe ser un número de 1 a 65535");
    bad("port signed", "db1:+3307",
        "servidor \"db1:+3307\" no válido: el puerto debe ser un número de 1 a 65535");
    bad("IPv6 port missing",
        "[::1]:", "servidor \"[::1]:\" no válido: el puerto debe ser un número de 1 a 65535");
    bad("name missing", ":3307", "servidor \":3307\" no válido: falta el nombre del servidor");
    bad("blank inside a name", "db1,db 2",
        "servidor \"db 2\" no válido: un nombre solo admite letras sin tilde, cifras, \"-\", \"_\" y \".\"");
    bad("user in a name", "vkop@db1",
        "servidor \"vkop@db1\" no válido: un nombre solo admite letras sin tilde, cifras, \"-\", \"_\" y "
        "\".\"");
}

void SettingsTest::serverLists()
{
    QFETCH(QString, hosts);
    QFETCH(QStringList, servers);
    QFETCH(QString, message);
    try {
        QStringList displayed;
        for (const ServerAddress& server : parseServerList(hosts, 3306))
            displayed << server.display();
        QCOMPARE(displayed, servers);
        QVERIFY2(message.isEmpty(), "a faulty list was accepted");
    } catch (const Error& error) {
        QCOMPARE(error.message(), message);
    }
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
