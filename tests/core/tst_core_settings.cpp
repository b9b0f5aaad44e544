#include "core/ErrorText.h"
#include "core/SettingsFile.h"
#include "store/Error.h"
#include "store/ServerAddress.h"
#include "tests/support/SampleKeys.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Where the connection settings come from and how their text is read: defaults, the system file, the user's
// file, a named file instead of both, and the environment over all.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void shippedFileHoldsTheDocumentedValues();
    void everyKeyIsDocumentedAndShipped();
    void valuesAreTakenAsWritten_data();
    void valuesAreTakenAsWritten();
    void mistakesNameTheirPlace_data();
    void mistakesNameTheirPlace();
    void downloadSettings_data();
    void downloadSettings();
    void serverLists_data();
    void serverLists();
    void userFileOverridesTheSystemFileKeyByKey();
    void laterFileNeverTurnsTlsOff();
    void namedFileReplacesBoth();
    void environmentOverridesEveryFile();
    void eachValueKnowsWhereItCameFrom();
    void sourcesFollowTheExecutableAndTheUsersConfigFolder();
    void filesThatCannotBeUsedStopTheStart_data();
    void filesThatCannotBeUsedStopTheStart();
    void passwordReadableByEveryoneWarns_data();
    void passwordReadableByEveryoneWarns();

private:
    static constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    QString write(const QByteArray& contents, QFileDevice::Permissions permissions = ownerOnly)
    {
        const QString path = folder.filePath(QStringLiteral("settings-%1.conf").arg(++files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
            !file.setPermissions(permissions))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    static SettingsFile::Loaded loadFile(const QString& path,
                                         const QProcessEnvironment& environment = QProcessEnvironment())
    {
        return SettingsFile::load({path, {}, {}, environment});
    }

    // The message of the Error the load throws.
    static QString failureOf(const SettingsFile::Sources& sources)
    {
        try {
            SettingsFile::load(sources);
        } catch (const Error& error) {
            return error.message();
        }
        return QStringLiteral("(loaded without an error)");
    }

    QTemporaryDir folder;
    int files = 0;
};

void SettingsTest::shippedFileHoldsTheDocumentedValues()
{
    const SettingsFile::Loaded shipped =
        loadFile(QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/config/fetch-publisher.conf"));
    const SettingsFile::Loaded defaults = SettingsFile::load({});
    for (const ConnectionSettings& settings : {shipped.settings, defaults.settings}) {
        QCOMPARE(settings.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(settings.port, 3306);
        QCOMPARE(settings.database, QStringLiteral("vkrs"));
        QCOMPARE(settings.user, QStringLiteral("vkop"));
        QCOMPARE(settings.connectTimeoutSeconds, 10);
        QCOMPARE(settings.readTimeoutSeconds, 30);
        QCOMPARE(settings.writeTimeoutSeconds, 30);
        QVERIFY(!settings.tlsRequired());
    }
    for (const DownloadSettings& download : {shipped.download, defaults.download}) {
        QVERIFY(!download.enabled());
        QCOMPARE(download.caFile, QString());
    }
    QVERIFY(!shipped.settings.password.isEmpty());
    QVERIFY(defaults.settings.password.isEmpty()); // the program itself knows no password
    QVERIFY(defaults.filesRead.isEmpty());
}

void SettingsTest::everyKeyIsDocumentedAndShipped()
{
    // The keys are listed once, in the tool: the documentation's table and the shipped file follow it.
    QFile documentation(QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/docs/settings.md"));
    QVERIFY(documentation.open(QIODevice::ReadOnly));
    const QRegularExpression row(QStringLiteral("^\\| `([a-z_]+)` \\|\\s*(?:`([A-Z_]+)`)?\\s*\\|"));
    QStringList documented;
    QStringList variables;
    for (const QString& line : QString::fromUtf8(documentation.readAll()).split(u'\n')) {
        if (const QRegularExpressionMatch match = row.match(line); match.hasMatch()) {
            documented << match.captured(1);
            variables << match.captured(2);
        }
    }
    QCOMPARE(documented, SettingsFile::keyNames());
    for (qsizetype index = 0; index < documented.size(); ++index)
        QCOMPARE(variables[index], SettingsFile::variableOf(documented[index]));
    QFile shipped(QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/config/fetch-publisher.conf"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(shipped.readAll());
    for (const QString& key : SettingsFile::keyNames())
        QVERIFY2(lines.contains(QRegularExpression(QStringLiteral("^%1=").arg(key),
                                                   QRegularExpression::MultilineOption)),
                 qPrintable(key));
}

namespace {

QString fieldOf(const ConnectionSettings& settings, const QString& key)
{
    if (key == u"host")
        return settings.host;
    if (key == u"port")
        return QString::number(settings.port);
    if (key == u"user")
        return settings.user;
    if (key == u"password")
        return settings.password;
    if (key == u"tls_ca_file")
        return settings.tlsCaFile;
    if (key == u"tls_fingerprint")
        return settings.tlsFingerprint;
    if (key == u"socket")
        return settings.socket;
    if (key == u"server_public_key_file")
        return settings.serverPublicKeyFile;
    qFatal("no field for %s", qPrintable(key));
}

} // namespace

void SettingsTest::valuesAreTakenAsWritten_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char* name, const QByteArray& line, const char* key, const QString& expected) {
        QTest::newRow(name) << QByteArray("[connection]\n" + line + "\n") << QString::fromLatin1(key)
                            << expected;
    };
    row("comma", "password=ab,cd", "password", QStringLiteral("ab,cd"));
    row("semicolon", "password=ab;cd", "password", QStringLiteral("ab;cd"));
    row("hash", "password=ab#cd", "password", QStringLiteral("ab#cd"));
    row("quote inside", "password=ab\"cd", "password", QStringLiteral("ab\"cd"));
    row("backslashes", "password=C:\\new\\tab\\", "password", QStringLiteral("C:\\new\\tab\\"));
    row("equals signs", "password=a=b==", "password", QStringLiteral("a=b=="));
    row("blanks around key and value", "  password  =  ab cd  ", "password", QStringLiteral("ab cd"));
    row("tabs around the value", "password=\tab\t", "password", QStringLiteral("ab"));
    row("quoted keeps its blanks", "password=\"  ab cd  \"", "password", QStringLiteral("  ab cd  "));
    row("quoted keeps separators", "password=\" a,b;c#d\\\" \"", "password", QStringLiteral(" a,b;c#d\\\" "));
    row("quoted with blanks outside", "password =  \"ab\"  ", "password", QStringLiteral("ab"));
    row("quotes only at both ends", "password=\"ab", "password", QStringLiteral("\"ab"));
    row("a lone quote", "password=\"", "password", QStringLiteral("\""));
    row("a trailing quote without an opening one", "password=ab\"", "password", QStringLiteral("ab\""));
    // An empty value sets nothing: the default, or an earlier file's value, stays.
    row("empty quoted value", "user=\"\"", "user", QStringLiteral("vkop"));
    row("empty value", "user=", "user", QStringLiteral("vkop"));
    row("semicolon in a TLS path", "tls_ca_file=/a;b.pem", "tls_ca_file", QStringLiteral("/a;b.pem"));
    row("UTF-8", "password=contraseña€", "password", QStringLiteral("contraseña€"));
    row("number in quotes", "port=\"3307\"", "port", QStringLiteral("3307"));
    row("host list kept as written", "host=db1:3307, [::1]", "host", QStringLiteral("db1:3307, [::1]"));
    row("fingerprint with colons", "tls_fingerprint=" + QByteArray("AB:").repeated(31) + "CD",
        "tls_fingerprint", QStringLiteral("ab").repeated(31) + QStringLiteral("cd"));
    row("fingerprint without colons", "tls_fingerprint=" + QByteArray("0123456789ABCDEF").repeated(4),
        "tls_fingerprint", QStringLiteral("0123456789abcdef").repeated(4));
    row("no fingerprint", "tls_fingerprint=", "tls_fingerprint", QString());
    row("socket", "socket=/run/mysqld/mysqld.sock", "socket", QStringLiteral("/run/mysqld/mysqld.sock"));
    const QString keyFile = write(rsaPublicKey);
    row("RSA public key", "server_public_key_file=" + keyFile.toUtf8(), "server_public_key_file", keyFile);
    row("socket with a pinned key", "socket=/run/x.sock\nserver_public_key_file=" + keyFile.toUtf8(),
        "server_public_key_file", keyFile);

    QTest::newRow("CRLF line ends") << QByteArray("[connection]\r\npassword=ab \r\nuser=u\r\n") << "password"
                                    << QStringLiteral("ab");
    QTest::newRow("comments and blank lines")
        << QByteArray("; a=1\n  # b\n\n[connection]\n  ; password=no\n\t# password=no\npassword=yes\n")
        << "password" << QStringLiteral("yes");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[connection]\npassword=x\n") << "password"
                                     << QStringLiteral("x");
}

void SettingsTest::valuesAreTakenAsWritten()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(fieldOf(loadFile(write(contents)).settings, key), expected);
}

void SettingsTest::mistakesNameTheirPlace_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("variables"); // NAME=value;NAME=value
    QTest::addColumn<QString>("message");   // %1: the file

    // The password is hunter2 wherever one is given; every message is compared whole, so none may hold it.
    const auto row = [](const char* name, const QByteArray& contents, const char* message) {
        QTest::newRow(name) << contents << QString() << QString::fromUtf8(message);
    };
    row("password line without =", "[connection]\npassword hunter2\n",
        "Configuración (%1, línea 2): la línea no es un comentario, un [grupo] ni clave=valor.");
    row("line starting with =", "[connection]\n=hunter2\n",
        "Configuración (%1, línea 2): la línea no es un comentario, un [grupo] ni clave=valor.");
    row("unclosed group", "[connection\nport=3306\n",
        "Configuración (%1, línea 1): la línea no es un comentario, un [grupo] ni clave=valor.");
    row("unknown group", "[connection]\nport=3306\n[server]\n",
        "Configuración (%1, línea 3): grupo desconocido [server]; el único grupo es [connection].");
    row("password before the group", "password=hunter2\n[connection]\n",
        "Configuración (%1, línea 1): la clave \"password\" está fuera del grupo [connection].");
    row("unknown key", "[connection]\npasswd=hunter2\n",
        "Configuración (%1, línea 2): clave desconocida \"passwd\". ¿Quiso decir \"password\"?");
    row("letters swapped in a key", "[connection]\nhots=db1\n",
        "Configuración (%1, línea 2): clave desconocida \"hots\". ¿Quiso decir \"host\"?");
    row("a key like none", "[connection]\ncolour=blue\n",
        "Configuración (%1, línea 2): clave desconocida \"colour\".");
    row("key in capitals", "[connection]\nHost=db1\n",
        "Configuración (%1, línea 2): clave desconocida \"Host\". ¿Quiso decir \"host\"?");
    row("password given twice", "[connection]\npassword=hunter2\n\npassword=hunter3\n",
        "Configuración (%1, línea 4): la clave \"password\" ya se dio en la línea 2.");
    row("port out of range", "[connection]\npassword=hunter2\nport=70000\n",
        "Valor no válido para \"port\" en la configuración (%1, línea 3): 70000");
    row("port not a number", "[connection]\nport=33o6\n",
        "Valor no válido para \"port\" en la configuración (%1, línea 2): 33o6");
    row("zero timeout", "[connection]\nconnect_timeout=0\n",
        "Valor no válido para \"connect_timeout\" en la configuración (%1, línea 2): 0");
    row("NUL in the password", QByteArray("[connection]\npassword=hun\0ter2\n", 31),
        "Configuración (%1, línea 2): el valor de \"password\" contiene un carácter nulo.");
    row("client certificate without CA or pin", "[connection]\ntls_cert_file=/etc/client.pem\n",
        "Valor no válido para \"tls_cert_file\" en la configuración (%1, línea 2): un certificado de cliente "
        "solo se envía a un servidor verificado: indique también tls_ca_file o tls_fingerprint");
    row("client key without its certificate", "[connection]\ntls_ca_file=/ca.pem\ntls_key_file=/k.pem\n",
        "Valor no válido para \"tls_key_file\" en la configuración (%1, línea 3): la clave privada va con su "
        "certificado: indique también tls_cert_file");
    const char* badFingerprint =
        "Valor no válido para \"tls_fingerprint\" en la configuración (%1, línea 2): se esperan las 64 "
        "cifras "
        "hexadecimales del SHA-256 del certificado del servidor, con o sin \":\" entre cada par";
    row("fingerprint too short", "[connection]\ntls_fingerprint=AB:CD:EF\n", badFingerprint);
    row("fingerprint not hex", "[connection]\ntls_fingerprint=" + QByteArray("0123456789abcdeg").repeated(4),
        badFingerprint);
    row("fingerprint of other scripts' digits",
        "[connection]\ntls_fingerprint=" + QStringLiteral("\u0661\u0662").repeated(32).toUtf8(),
        badFingerprint);
    row("fingerprint with a misplaced colon",
        "[connection]\ntls_fingerprint=abc:" + QByteArray("0123456789abcdef").repeated(4).mid(3),
        badFingerprint);
    row("fingerprint SHA-1", "[connection]\ntls_fingerprint=" + QByteArray("AB:").repeated(19) + "CD",
        badFingerprint);
    row("bad item in the host list", "[connection]\npassword=hunter2\nhost=db1,[::1\n",
        "Valor no válido para \"host\" en la configuración (%1, línea 3): servidor \"[::1\" no válido: falta "
        "el "
        "\"]\" que cierra la dirección IPv6");
    const char* badUrl =
        "Valor no válido para \"download_url\" en la configuración (%1, línea 3): se espera una "
        "URL http:// o https:// con nombre de servidor, sin usuario ni contraseña y sin \"?\" ni "
        "\"#\"";
    row("download URL without a scheme",
        "[connection]\npassword=hunter2\ndownload_url=files.example.test/patch\n", badUrl);
    row("download URL over ftp", "[connection]\npassword=hunter2\ndownload_url=ftp://files.example.test/\n",
        badUrl);
    row("download URL without a server", "[connection]\npassword=hunter2\ndownload_url=http:///patch/\n",
        badUrl);
    row("download URL with a password",
        "[connection]\npassword=hunter2\ndownload_url=https://u:hunter2@h.test/\n", badUrl);
    row("download URL with a query",
        "[connection]\npassword=hunter2\ndownload_url=https://h.test/get?file=\n", badUrl);
    row("download URL with a fragment",
        "[connection]\npassword=hunter2\ndownload_url=https://h.test/files#x\n", badUrl);
    row("socket with TLS", "[connection]\nsocket=/run/x.sock\ntls_ca_file=/etc/ssl/ca.pem\n",
        "Valor no válido para \"socket\" en la configuración (%1, línea 2): un socket local no usa TLS: deje "
        "vacíos tls_ca_file y tls_fingerprint, o quite socket");
    const char* relativeSocket =
        "Valor no válido para \"socket\" en la configuración (%1, línea 2): la ruta del socket debe ser "
        "absoluta (empezar por /): una ruta relativa se busca en la carpeta desde la que se ejecuta la "
        "herramienta, donde cualquiera puede haber puesto otro servidor";
    row("socket in the working folder", "[connection]\nsocket=mysqld.sock\n", relativeSocket);
    row("socket under the working folder", "[connection]\nsocket=run/mysqld/mysqld.sock\n", relativeSocket);
    row("socket up from the working folder", "[connection]\nsocket=../mysqld.sock\n", relativeSocket);
    const QByteArray absent = folder.filePath(QStringLiteral("absent.pem")).toUtf8();
    QTest::newRow("key file absent")
        << "[connection]\nserver_public_key_file=" + absent + "\n"
        << QString()
        << QStringLiteral(
               "Valor no válido para \"server_public_key_file\" en la configuración (%1, línea 2): "
               "no se puede leer el archivo %2: No such file or directory")
               .arg(QStringLiteral("%1"), QString::fromUtf8(absent));
    for (const auto& [name, contents] : {std::pair{"key file holding no key", QByteArray("[connection]\n")},
                                         std::pair{"key file holding an EC key", ecPublicKey}}) {
        const QString notRsa = write(contents);
        QTest::newRow(name) << "[connection]\nserver_public_key_file=" + notRsa.toUtf8() + "\n"
                            << QString()
                            << QStringLiteral("Valor no válido para \"server_public_key_file\" en la "
                                              "configuración (%1, línea 2): el archivo %2 no contiene una "
                                              "clave pública RSA en formato PEM (-----BEGIN PUBLIC KEY-----)")
                                   .arg(QStringLiteral("%1"), notRsa);
    }
    row("password not UTF-8", "[connection]\npassword=hunter2\xff\n",
        "Configuración (%1, línea 2): el texto no está en UTF-8.");
    row("password with a cut UTF-8 sequence", "[connection]\npassword=hunter2\xc3\n",
        "Configuración (%1, línea 2): el texto no está en UTF-8.");

    QTest::newRow("port from the environment")
        << QByteArray("[connection]\nport=3306\n")
        << "FETCH_PUBLISHER_PASSWORD=hunter2;FETCH_PUBLISHER_PORT=x"
        << QStringLiteral("Valor no válido para \"port\" en la configuración (variable de entorno "
                          "FETCH_PUBLISHER_PORT): x");
    QTest::newRow("host list from the environment")
        << QByteArray("[connection]\nhost=db1\n") << "FETCH_PUBLISHER_HOST=db1,"
        << QStringLiteral("Valor no válido para \"host\" en la configuración (variable de entorno "
                          "FETCH_PUBLISHER_HOST): el elemento 2 de la lista de servidores está vacío");
}

void SettingsTest::mistakesNameTheirPlace()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, variables);
    QFETCH(QString, message);
    QProcessEnvironment environment;
    for (const QString& variable : variables.split(u';', Qt::SkipEmptyParts))
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    const QString file = write(contents);
    QCOMPARE(failureOf({file, {}, {}, environment}), QString(message).replace(QStringLiteral("%1"), file));
}

void SettingsTest::downloadSettings_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("variable"); // FETCH_PUBLISHER_DOWNLOAD_URL, when not empty
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<int>("timeout");

    QTest::newRow("none") << QByteArray("[connection]\n") << QString() << QString() << QString() << 10;
    QTest::newRow("empty") << QByteArray("[connection]\ndownload_url=\n") << QString() << QString()
                           << QString() << 10;
    QTest::newRow("http, the connect timeout")
        << QByteArray("[connection]\ndownload_url=http://files.example.test/patch\nconnect_timeout=3\n")
        << QString() << "http://files.example.test/patch" << QString() << 3;
    QTest::newRow("https, port, encoded folder and an authority")
        << QByteArray("[connection]\ndownload_url = HTTPS://Files.Example.test:8443/game%20files/ \n"
                      "download_ca_file=/etc/ssl/internal;ca.pem\n")
        << QString() << "HTTPS://Files.Example.test:8443/game%20files/"
        << "/etc/ssl/internal;ca.pem" << 10;
    QTest::newRow("from the environment")
        << QByteArray("[connection]\ndownload_url=http://files.example.test/\n")
        << "https://cdn.example.test/v2"
        << "https://cdn.example.test/v2" << QString() << 10;
}

void SettingsTest::downloadSettings()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, variable);
    QFETCH(QString, url);
    QFETCH(QString, caFile);
    QFETCH(int, timeout);
    QProcessEnvironment environment;
    if (!variable.isEmpty())
        environment.insert(QStringLiteral("FETCH_PUBLISHER_DOWNLOAD_URL"), variable);

    const DownloadSettings download = loadFile(write(contents), environment).download;

    QCOMPARE(download.url, url);
    QCOMPARE(download.caFile, caFile);
    QCOMPARE(download.timeoutSeconds, timeout);
    QCOMPARE(download.enabled(), !url.isEmpty());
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
    } catch (const ServerListError& error) {
        QCOMPARE(describe(error), message);
    }
}

void SettingsTest::userFileOverridesTheSystemFileKeyByKey()
{
    const QString missing = folder.filePath(QStringLiteral("missing.conf"));
    const QString system = write("[connection]\nhost=sys-db\nport=3307\nuser=shared\npassword=system-pw\n");
    const QString secondSystem = write("[connection]\ndatabase=second\n");
    const QString user = write("[connection]\nuser=operator\npassword=own-pw\n");

    const SettingsFile::Loaded loaded = SettingsFile::load({{}, {missing, system, secondSystem}, user, {}});

    QCOMPARE(loaded.settings.host, QStringLiteral("sys-db"));
    QCOMPARE(loaded.settings.port, 3307);
    QCOMPARE(loaded.settings.user, QStringLiteral("operator"));
    QCOMPARE(loaded.settings.password, QStringLiteral("own-pw"));
    QCOMPARE(loaded.settings.database, QStringLiteral("vkrs")); // the second candidate is not read
    QCOMPARE(loaded.filesRead, (QStringList{system, user}));
    QVERIFY(loaded.warnings.isEmpty());

    // Either file alone.
    QCOMPARE(SettingsFile::load({{}, {missing}, user, {}}).filesRead, QStringList{user});
    QCOMPARE(SettingsFile::load({{}, {system}, missing, {}}).filesRead, QStringList{system});
}

void SettingsTest::laterFileNeverTurnsTlsOff()
{
    // The shipped file, copied as the user's: its empty TLS lines must not undo what the system file set.
    const QString fingerprint = QStringLiteral("ab").repeated(32);
    const QString system = write(QStringLiteral("[connection]\ntls_ca_file=/etc/ssl/game-ca.pem\n"
                                                "tls_fingerprint=%1\ntls_cert_file=/etc/ssl/op.pem\n")
                                     .arg(fingerprint)
                                     .toUtf8());
    QFile shipped(QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/config/fetch-publisher.conf"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray template_ = shipped.readAll();
    QVERIFY(template_.contains("\ntls_ca_file=\n") && template_.contains("\ntls_fingerprint=\n"));
    const QString user = write(template_);

    const ConnectionSettings settings = SettingsFile::load({{}, {system}, user, {}}).settings;

    QCOMPARE(settings.tlsCaFile, QStringLiteral("/etc/ssl/game-ca.pem"));
    QCOMPARE(settings.tlsFingerprint, fingerprint);
    QCOMPARE(settings.tlsCertFile, QStringLiteral("/etc/ssl/op.pem"));
    QVERIFY(settings.tlsRequired());
}

void SettingsTest::namedFileReplacesBoth()
{
    const QString system = write("[connection]\nhost=sys-db\nuser=shared\n");
    const QString user = write("[connection]\nuser=operator\n");
    const QString named = write("[connection]\npassword=named-pw\n");
    const QString commandLine = write("[connection]\nport=3308\n");
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("FETCH_PUBLISHER_CONFIG"), named);

    const SettingsFile::Loaded fromVariable = SettingsFile::load({{}, {system}, user, environment});
    QCOMPARE(fromVariable.filesRead, QStringList{named});
    QCOMPARE(fromVariable.settings.host, QStringLiteral("127.0.0.1"));
    QCOMPARE(fromVariable.settings.user, QStringLiteral("vkop"));
    QCOMPARE(fromVariable.settings.password, QStringLiteral("named-pw"));

    const SettingsFile::Loaded fromCommandLine =
        SettingsFile::load({commandLine, {system}, user, environment});
    QCOMPARE(fromCommandLine.filesRead, QStringList{commandLine});
    QCOMPARE(fromCommandLine.settings.port, 3308);
    QVERIFY(fromCommandLine.settings.password.isEmpty());
}

void SettingsTest::environmentOverridesEveryFile()
{
    const QString system = write("[connection]\nhost=sys-db\nport=3307\ndatabase=sysdb\nuser=shared\n"
                                 "read_timeout=7\ntls_ca_file=/etc/ssl/ca.pem\n");
    const QString user = write("[connection]\nhost=user-db\npassword=own-pw\nuser=operator\n");
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("FETCH_PUBLISHER_HOST"), QStringLiteral("10.0.0.9,[::1]:3310"));
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QStringLiteral("3309"));
    environment.insert(QStringLiteral("FETCH_PUBLISHER_DATABASE"), QStringLiteral("envdb"));
    environment.insert(QStringLiteral("FETCH_PUBLISHER_USER"), QStringLiteral("envuser"));
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PASSWORD"), QString()); // set, even if empty

    const ConnectionSettings settings = SettingsFile::load({{}, {system}, user, environment}).settings;

    QCOMPARE(settings.host, QStringLiteral("10.0.0.9,[::1]:3310"));
    QCOMPARE(settings.port, 3309);
    QCOMPARE(settings.database, QStringLiteral("envdb"));
    QCOMPARE(settings.user, QStringLiteral("envuser"));
    QCOMPARE(settings.password, QString());
    QCOMPARE(settings.readTimeoutSeconds, 7);
    QCOMPARE(settings.tlsCaFile, QStringLiteral("/etc/ssl/ca.pem"));
}

void SettingsTest::eachValueKnowsWhereItCameFrom()
{
    const QString system = write("[connection]\nhost=sys-db\nport=3307\n; a comment\nuser=shared\n"
                                 "tls_ca_file=/etc/ssl/ca.pem\n");
    // Its empty tls_ca_file sets nothing, so the system file's line stands.
    const QString user = write("[connection]\nuser=operator\ntls_ca_file=\npassword=own-pw\n");
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QStringLiteral("3309"));
    environment.insert(QStringLiteral("FETCH_PUBLISHER_PASSWORD"), QString()); // set, even if empty

    const SettingsFile::Loaded loaded = SettingsFile::load({{}, {system}, user, environment});

    const auto origin = [&](const char* key) { return loaded.origins.value(QString::fromLatin1(key)); };
    QCOMPARE(origin("host").file, system);
    QCOMPARE(origin("host").line, 2);
    QCOMPARE(origin("user").file, user);
    QCOMPARE(origin("user").line, 2);
    QCOMPARE(origin("tls_ca_file").file, system);
    QCOMPARE(origin("tls_ca_file").line, 6);
    QCOMPARE(origin("port").variable, QStringLiteral("FETCH_PUBLISHER_PORT"));
    QVERIFY(origin("port").file.isEmpty());
    QCOMPARE(origin("password").variable, QStringLiteral("FETCH_PUBLISHER_PASSWORD"));
    QVERIFY(origin("database").isDefault());
    QVERIFY(!loaded.origins.contains(QStringLiteral("database")));
    // Every key the files may hold has a name to report it by; nothing else does.
    QCOMPARE(SettingsFile::keyNames().size(), 17);
    for (auto found = loaded.origins.cbegin(); found != loaded.origins.cend(); ++found)
        QVERIFY2(SettingsFile::keyNames().contains(found.key()), qPrintable(found.key()));
}

void SettingsTest::sourcesFollowTheExecutableAndTheUsersConfigFolder()
{
    QCOMPARE(SettingsFile::systemCandidates(QStringLiteral("/opt/fp/bin")),
             (QStringList{"/opt/fp/bin/fetch-publisher.conf",
                          "/opt/fp/bin/../etc/fetch-publisher/fetch-publisher.conf",
                          "/etc/fetch-publisher/fetch-publisher.conf"}));

    QProcessEnvironment environment;
    QCOMPARE(SettingsFile::userFile(environment), QString());
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/op"));
    QCOMPARE(SettingsFile::userFile(environment),
             QStringLiteral("/home/op/.config/fetch-publisher/fetch-publisher.conf"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("relative/config"));
    QCOMPARE(SettingsFile::userFile(environment),
             QStringLiteral("/home/op/.config/fetch-publisher/fetch-publisher.conf"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/srv/op-config"));
    QCOMPARE(SettingsFile::userFile(environment),
             QStringLiteral("/srv/op-config/fetch-publisher/fetch-publisher.conf"));

    const SettingsFile::Sources sources =
        SettingsFile::sourcesFor(QStringLiteral("/opt/fp/bin"), QStringLiteral("given.conf"), environment);
    QCOMPARE(sources.explicitFile, QStringLiteral("given.conf"));
    QCOMPARE(sources.systemCandidates.first(), QStringLiteral("/opt/fp/bin/fetch-publisher.conf"));
    QCOMPARE(sources.userFile, QStringLiteral("/srv/op-config/fetch-publisher/fetch-publisher.conf"));
    QCOMPARE(sources.environment, environment);

    // A test suite names its own system file (or none), so nothing of the machine's is read.
    environment.insert(QStringLiteral("FETCH_PUBLISHER_SYSTEM_CONFIG"),
                       QStringLiteral("/srv/test/system.conf"));
    QCOMPARE(SettingsFile::sourcesFor(QStringLiteral("/opt/fp/bin"), {}, environment).systemCandidates,
             QStringList{"/srv/test/system.conf"});
    environment.insert(QStringLiteral("FETCH_PUBLISHER_SYSTEM_CONFIG"), QString());
    QCOMPARE(SettingsFile::sourcesFor(QStringLiteral("/opt/fp/bin"), {}, environment).systemCandidates,
             QStringList());
}

void SettingsTest::filesThatCannotBeUsedStopTheStart_data()
{
    QTest::addColumn<QString>(
        "where"); // system, user, variable (FETCH_PUBLISHER_CONFIG) or option (--config)
    QTest::addColumn<QString>("problem"); // what stands at that path
    QTest::addColumn<QString>("message"); // %1: the path

    const QString absent =
        QStringLiteral("No se puede leer el archivo de configuración %1: no existe. Corrija la "
                       "ruta o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.");
    const QString folderMessage = QStringLiteral(
        "No se puede leer el archivo de configuración %1: es una carpeta, no un archivo. Corrija la ruta o "
        "indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.");
    const QString noPermission = QStringLiteral(
        "No se puede leer el archivo de configuración %1: su cuenta no tiene permiso para leerlo. Pida al "
        "administrador que añada su cuenta al grupo fetch-publisher, o indique otro archivo con "
        "FETCH_PUBLISHER_CONFIG o --config.");
    const QString worldWritable =
        QStringLiteral("El archivo de configuración %1 no se usa: cualquier usuario del sistema puede "
                       "modificarlo. Quite ese "
                       "permiso (chmod o-w) o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.");

    QTest::newRow("system file without read permission") << "system"
                                                         << "mode 000" << noPermission;
    QTest::newRow("user file without read permission") << "user"
                                                       << "mode 000" << noPermission;
    QTest::newRow("named file without read permission") << "variable"
                                                        << "mode 000" << noPermission;
    QTest::newRow("folder as system file") << "system"
                                           << "folder" << folderMessage;
    QTest::newRow("folder as user file") << "user"
                                         << "folder" << folderMessage;
    QTest::newRow("dangling link as system file") << "system"
                                                  << "dangling link" << absent;
    QTest::newRow("named file absent") << "variable"
                                       << "nothing" << absent;
    QTest::newRow("--config file absent") << "option"
                                          << "nothing" << absent;
    QTest::newRow("system file writable by everyone") << "system"
                                                      << "mode 666" << worldWritable;
    QTest::newRow("user file writable by everyone") << "user"
                                                    << "mode 666" << worldWritable;
    QTest::newRow("named file writable by everyone") << "option"
                                                     << "mode 666" << worldWritable;
    QTest::newRow("user file writable by its group")
        << "user"
        << "mode 620"
        << QStringLiteral("El archivo de configuración %1 no se usa: los miembros de su grupo pueden "
                          "modificarlo. Quite ese permiso (chmod g-w) o indique otro archivo con "
                          "FETCH_PUBLISHER_CONFIG o --config.");
    QTest::newRow("system file of another account")
        << "system"
        << "owned by nobody"
        << QStringLiteral("El archivo de configuración %1 no se usa: pertenece a otra cuenta (nobody), que "
                          "podría cambiarlo. Use un archivo de su cuenta o del administrador, o indique otro "
                          "con FETCH_PUBLISHER_CONFIG o --config.");
    QTest::newRow("own file in a folder everyone may change")
        << "user"
        << "folder 777"
        << QStringLiteral(
               "El archivo de configuración %1 no se usa: cualquier usuario del sistema puede "
               "cambiar la carpeta %2 y poner otro archivo en su lugar. Quite ese permiso a la "
               "carpeta (chmod o-w) o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.");
}

void SettingsTest::filesThatCannotBeUsedStopTheStart()
{
    QFETCH(QString, where);
    QFETCH(QString, problem);
    QFETCH(QString, message);

    const QString good = write("[connection]\nhost=fallback\n");
    QString path = folder.filePath(QStringLiteral("problem-%1.conf").arg(++files));
    const QByteArray contents("[connection]\npassword=hunter2\n");
    const auto everyone = QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup |
                          QFileDevice::WriteGroup | ownerOnly;
    if (problem == u"mode 000") {
        path = write(contents, {});
        // root reads whatever the mode; the folder rows cover an unreadable file for it.
        if (QFile probe(path); probe.open(QIODevice::ReadOnly))
            QSKIP("this account reads files whatever their mode (root)");
    } else if (problem == u"mode 666") {
        path = write(contents, everyone);
    } else if (problem == u"folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (problem == u"dangling link") {
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("nowhere")), path));
    } else if (problem == u"mode 620") {
        path = write(contents, ownerOnly | QFileDevice::WriteGroup);
    } else if (problem == u"owned by nobody") {
        path = write(contents);
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || ::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
            QSKIP("only the administrator can give a file to another account");
    } else if (problem == u"folder 777") {
        const QString open = folder.filePath(QStringLiteral("open-%1").arg(files));
        QVERIFY(QDir().mkdir(open));
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0777) == 0);
        path = open + QStringLiteral("/settings.conf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
        QVERIFY(file.setPermissions(ownerOnly));
        message = message.arg(QStringLiteral("%1"), open);
    }

    SettingsFile::Sources sources{{}, {good}, {}, {}};
    if (where == u"system")
        sources.systemCandidates.prepend(path); // refused, never passed over for the next candidate
    else if (where == u"user")
        sources.userFile = path;
    else if (where == u"variable")
        sources.environment.insert(QStringLiteral("FETCH_PUBLISHER_CONFIG"), path);
    else
        sources.explicitFile = path;

    QCOMPARE(failureOf(sources), message.arg(path));
}

void SettingsTest::passwordReadableByEveryoneWarns_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("warns");

    const int ownerAndGroup = (ownerOnly | QFileDevice::ReadGroup).toInt();
    const int everyone = ownerAndGroup | QFileDevice::ReadOther;
    QTest::newRow("password, readable by everyone")
        << QByteArray("[connection]\npassword=pw\n") << everyone << true;
    QTest::newRow("password, readable by its group")
        << QByteArray("[connection]\npassword=pw\n") << ownerAndGroup << false;
    QTest::newRow("no password, readable by everyone")
        << QByteArray("[connection]\nhost=db1\npassword=\n") << everyone << false;
}

void SettingsTest::passwordReadableByEveryoneWarns()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, permissions);
    QFETCH(bool, warns);
    const QString file = write(contents, QFileDevice::Permissions::fromInt(permissions));

    const SettingsFile::Loaded loaded = loadFile(file);

    QCOMPARE(loaded.filesRead, QStringList{file}); // used all the same
    const QStringList expected{
        QStringLiteral("El archivo de configuración %1 guarda la contraseña y cualquier "
                       "usuario del sistema puede leerlo: quite ese permiso (chmod o-r).")
            .arg(file)};
    QCOMPARE(loaded.warnings, warns ? expected : QStringList());
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_core_settings.moc"
