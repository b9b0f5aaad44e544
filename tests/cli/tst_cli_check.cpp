#include "core/change/PendingChange.h"
#include "tests/support/CommandLineProcess.h"
#include "tests/support/DownloadServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

struct Run : CommandLineRun {
    QJsonObject json; // for --format json
};

// The password of the account these tests make; it must never reach the report.
const QString secret = QStringLiteral("Chk;secret=5521");
const QString account = QStringLiteral("'vkcheck'@'127.0.0.1'");

QStringList names(const QJsonValue& array)
{
    QStringList list;
    for (const QJsonValue& value : array.toArray())
        list << value.toString();
    return list;
}

} // namespace

// `check` as an operator runs it: the real executable against the suite's servers, with an account whose
// grants each case sets. What it reports is held against what the server holds and against what a publish
// and an undo then actually do.
class CheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void reportsWhetherAPublishCouldGo_data();
    void reportsWhetherAPublishCouldGo();
    void enginesOfEachProfile_data();
    void enginesOfEachProfile();
    void viewNamesTheTableUnderIt_data();
    void viewNamesTheTableUnderIt();
    void settingsNameWhereEachValueCameFrom_data();
    void settingsNameWhereEachValueCameFrom();
    void tlsRequiredOfAPlainServer_data();
    void tlsRequiredOfAPlainServer();
    void downloadServer_data();
    void downloadServer();
    void lostChangeStandsInTheWay();
    void saysHowChangesAreKeptOneAtATime_data();
    void saysHowChangesAreKeptOneAtATime();
    void usageMistakes_data();
    void usageMistakes();

private:
    QProcessEnvironment environment() const;
    Run run(const QStringList& arguments, const QProcessEnvironment& environment);
    Run run(const QStringList& arguments) { return run(arguments, environment()); }
    // check in both formats; fails the test unless both end alike and the JSON is valid.
    std::pair<Run, Run> check(const QProcessEnvironment& environment);
    void writeSettings(const QString& extraLines, int port = 0,
                       const QString& user = QStringLiteral("vkcheck"));
    void makeAccount(const QStringList& grants);
    static bool holdsNoSecret(const QString& output);
    QString serverName(int port) const { return QStringLiteral("127.0.0.1:%1/vkrs").arg(port); }
    static bool asMySql() { return !qEnvironmentVariableIsEmpty("FETCH_PUBLISHER_TEST_AS_MYSQL"); }

    TestServer server;
    std::unique_ptr<QTemporaryDir> work;
    QString settingsFile;
};

void CheckTest::initTestCase()
{
    server.exec(QStringLiteral("DROP ROLE IF EXISTS vkcheck_publisher"));
    server.exec(QStringLiteral("DROP USER IF EXISTS ") + account);
}

void CheckTest::cleanupTestCase()
{
    server.exec(QStringLiteral("DROP ROLE IF EXISTS vkcheck_publisher"));
    server.exec(QStringLiteral("DROP USER IF EXISTS ") + account);
}

void CheckTest::init()
{
    server.resetTables(100);
    server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'old.xfs', 1, 10)"));
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    settingsFile = work->filePath(QStringLiteral("settings.conf"));
    makeAccount({QStringLiteral("SELECT, UPDATE ON vkrs.velkarisver"),
                 QStringLiteral("SELECT, INSERT ON vkrs.velkarisfile")});
    writeSettings({});
}

void CheckTest::cleanup()
{
    work.reset();
}

void CheckTest::makeAccount(const QStringList& grants)
{
    server.exec(QStringLiteral("DROP ROLE IF EXISTS vkcheck_publisher"));
    server.exec(QStringLiteral("DROP USER IF EXISTS ") + account);
    server.exec(QStringLiteral("CREATE USER %1 IDENTIFIED BY '%2'").arg(account, secret));
    for (const QString& grant : grants) {
        if (grant.startsWith(QLatin1String("ROLE "))) { // ROLE privileges ON object
            server.exec(QStringLiteral("CREATE ROLE IF NOT EXISTS vkcheck_publisher"));
            server.exec(QStringLiteral("GRANT %1 TO vkcheck_publisher").arg(grant.mid(5)));
            server.exec(QStringLiteral("GRANT vkcheck_publisher TO ") + account);
            server.exec(QStringLiteral("SET DEFAULT ROLE vkcheck_publisher FOR ") + account);
        } else {
            server.exec(QStringLiteral("GRANT %1 TO %2").arg(grant, account));
        }
    }
}

void CheckTest::writeSettings(const QString& extraLines, int port, const QString& user)
{
    QFile settings(settingsFile);
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(
        QStringLiteral("[connection]\nhost=127.0.0.1\nport=%1\nuser=%2\npassword=%3\n"
                       "connect_timeout=2\nread_timeout=10\nwrite_timeout=10\n")
            .arg(port ? port : server.port())
            .arg(user, user == QLatin1String("vkcheck") ? secret : server.operatorSettings().password)
            .toUtf8() +
        extraLines.toUtf8());
    settings.close();
    QVERIFY(settings.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

QProcessEnvironment CheckTest::environment() const
{
    return cleanCommandLineEnvironment(work->path(), work->filePath(QStringLiteral("state")),
                                       work->filePath(QStringLiteral("config")), settingsFile);
}

Run CheckTest::run(const QStringList& arguments, const QProcessEnvironment& environment)
{
    return Run{runCommandLine(arguments, environment), {}};
}

std::pair<Run, Run> CheckTest::check(const QProcessEnvironment& environment)
{
    Run text = run({QStringLiteral("check")}, environment);
    Run json =
        run({QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("json")}, environment);
    QJsonParseError error{};
    json.json = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
    [&] {
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + u'\n' + json.out));
        QVERIFY2(text.exitCode == 0 || text.exitCode == 1, qPrintable(text.err));
        QCOMPARE(json.exitCode, text.exitCode);
        QCOMPARE(json.json.value(QStringLiteral("can_publish")).toBool(), text.exitCode == 0);
        // Every problem the script sees, the operator reads too.
        for (const QString& problem : names(json.json.value(QStringLiteral("problems"))))
            QVERIFY2(text.out.contains(QStringLiteral("\n  - ") + problem + u'\n'),
                     qPrintable(problem + u'\n' + text.out));
        QVERIFY2(holdsNoSecret(text.out + text.err + json.out + json.err), qPrintable(text.out + json.out));
    }();
    return {text, json};
}

bool CheckTest::holdsNoSecret(const QString& output)
{
    // Neither the password nor the hash the server keeps of it (SHOW GRANTS on MariaDB carries it).
    static const QRegularExpression hash(QStringLiteral("\\*[0-9A-F]{40}|IDENTIFIED|PASSWORD '"));
    return !output.contains(secret) && !output.contains(QStringLiteral("Tamlo")) &&
           !hash.match(output).hasMatch();
}

void CheckTest::reportsWhetherAPublishCouldGo_data()
{
    QTest::addColumn<QStringList>("grants"); // "ROLE ...": through a default role
    QTest::addColumn<QString>("setUp");      // run as administrator first
    QTest::addColumn<QStringList>("publishMissing");
    QTest::addColumn<QStringList>("undoMissing");
    QTest::addColumn<QString>("problem"); // empty: a publish can go

    const QString version = QStringLiteral("SELECT, UPDATE ON vkrs.velkarisver");
    const QString entries = QStringLiteral("SELECT, INSERT ON vkrs.velkarisfile");
    const QStringList noUndo{"DELETE on velkarisfile"};
    QTest::newRow("the grants publish needs, table by table")
        << QStringList{version, entries} << QString() << QStringList{} << noUndo << QString();
    QTest::newRow("and undo's DELETE") << QStringList{version, entries, "DELETE ON vkrs.velkarisfile"}
                                       << QString() << QStringList{} << QStringList{} << QString();
    QTest::newRow("ALL PRIVILEGES on the database") << QStringList{"ALL PRIVILEGES ON vkrs.*"} << QString()
                                                    << QStringList{} << QStringList{} << QString();
    QTest::newRow("on every database") << QStringList{"SELECT, INSERT, UPDATE, DELETE ON *.*"} << QString()
                                       << QStringList{} << QStringList{} << QString();
    QTest::newRow("on a database pattern") << QStringList{"SELECT, INSERT, UPDATE ON `vk%`.*"} << QString()
                                           << QStringList{} << noUndo << QString();
    QTest::newRow("on the columns publish uses")
        << QStringList{"SELECT (ApplicationId, VersionLimit), UPDATE (VersionLimit) ON vkrs.velkarisver",
                       "SELECT (ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, FileSize), "
                       "INSERT "
                       "(ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, FileSize) ON "
                       "vkrs.velkarisfile"}
        << QString() << QStringList{} << noUndo << QString();
    QTest::newRow("through a default role")
        << QStringList{"ROLE SELECT, UPDATE ON vkrs.velkarisver", "ROLE SELECT, INSERT ON vkrs.velkarisfile"}
        << QString() << QStringList{} << noUndo << QString();

    QTest::newRow("no UPDATE on velkarisver")
        << QStringList{"SELECT ON vkrs.velkarisver", entries, "DELETE ON vkrs.velkarisfile"} << QString()
        << QStringList{"UPDATE on velkarisver"} << QStringList{}
        << "según SHOW GRANTS, a la cuenta vkcheck@127.0.0.1 le falta UPDATE en vkrs.velkarisver, que "
           "publish "
           "necesita";
    QTest::newRow("UPDATE on another column only")
        << QStringList{"SELECT, UPDATE (ApplicationId) ON vkrs.velkarisver", entries} << QString()
        << QStringList{"UPDATE on velkarisver"} << noUndo << "le falta UPDATE en vkrs.velkarisver";
    QTest::newRow("no INSERT on velkarisfile")
        << QStringList{version, "SELECT ON vkrs.velkarisfile"} << QString()
        << QStringList{"INSERT on velkarisfile"} << noUndo << "le falta INSERT en vkrs.velkarisfile";
    QTest::newRow("nothing on velkarisfile")
        << QStringList{version} << QString()
        << QStringList{"SELECT on velkarisfile", "INSERT on velkarisfile"} << noUndo
        << "no se puede leer velkarisfile: SELECT command denied to user 'vkcheck'@";
    QTest::newRow("no row for 701") << QStringList{version, entries} << "DELETE FROM velkarisver"
                                    << QStringList{} << noUndo
                                    << "la aplicación 701 no tiene fila en velkarisver, así que publish no "
                                       "escribiría nada";
}

void CheckTest::reportsWhetherAPublishCouldGo()
{
    QFETCH(QStringList, grants);
    QFETCH(QString, setUp);
    QFETCH(QStringList, publishMissing);
    QFETCH(QStringList, undoMissing);
    QFETCH(QString, problem);
    makeAccount(grants);
    if (!setUp.isEmpty())
        server.exec(setUp);

    const auto [text, json] = check(environment());
    if (QTest::currentTestFailed())
        return;

    const QJsonObject report = json.json;
    QCOMPARE(text.exitCode, problem.isEmpty() ? 0 : 1);
    QVERIFY2(text.out.contains(problem.isEmpty() ? QStringLiteral("\nSe puede publicar.\n")
                                                 : QStringLiteral("\nNo se puede publicar:\n")),
             qPrintable(text.out));
    if (!problem.isEmpty())
        QVERIFY2(text.out.contains(problem), qPrintable(text.out));
    QCOMPARE(names(report[QStringLiteral("account")][QStringLiteral("publish_missing")]), publishMissing);
    QCOMPARE(names(report[QStringLiteral("account")][QStringLiteral("undo_missing")]), undoMissing);
    QCOMPARE(text.out.contains(QStringLiteral("undo necesitaría además DELETE en velkarisfile")),
             !undoMissing.isEmpty());

    // The server, as it says of itself; the account the server matched.
    const QJsonObject reached = report[QStringLiteral("server")].toObject();
    const QString version =
        asMySql() ? QStringLiteral("8.0.36") : server.scalar(QStringLiteral("SELECT VERSION()")).toString();
    const QString kind = asMySql() ? QStringLiteral("MySQL") : QStringLiteral("MariaDB");
    QCOMPARE(reached[QStringLiteral("address")].toString(), serverName(server.port()));
    QCOMPARE(reached[QStringLiteral("kind")].toString(), kind);
    QCOMPARE(reached[QStringLiteral("version")].toString(), version);
    QCOMPARE(reached[QStringLiteral("galera")], QJsonValue(false));
    QVERIFY2(text.out.contains(
                 QStringLiteral("\n  %1: %2, versión %3\n").arg(serverName(server.port()), kind, version)),
             qPrintable(text.out));
    QCOMPARE(report[QStringLiteral("account")][QStringLiteral("user")].toString(),
             QStringLiteral("vkcheck@127.0.0.1"));
    QVERIFY(text.out.contains(QStringLiteral("Cuenta en el servidor: vkcheck@127.0.0.1\n")));
    QCOMPARE(report[QStringLiteral("tls")][QStringLiteral("encrypted")], QJsonValue(false));
    QCOMPARE(report[QStringLiteral("tls")][QStringLiteral("verification")].toString(),
             QStringLiteral("none"));

    // The limit and the list's size, as the server holds them.
    const QVariant limit =
        server.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver WHERE ApplicationId = 701"));
    const bool readable = !publishMissing.contains(QStringLiteral("SELECT on velkarisfile"));
    QCOMPARE(report[QStringLiteral("version_limit")],
             limit.isValid() ? QJsonValue(limit.toInt()) : QJsonValue());
    QCOMPARE(report[QStringLiteral("entries")],
             readable ? QJsonValue(server.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile")).toInt())
                      : QJsonValue());
    if (readable)
        QVERIFY(text.out.contains(QStringLiteral("\n  Entradas en velkarisfile: 1\n")));

    // What check said is what a publish, and then an undo, meet.
    const QString file = work->filePath(QStringLiteral("new.xfs"));
    QFile created(file);
    QVERIFY(created.open(QIODevice::WriteOnly));
    created.write(QByteArray(4096, 'x'));
    created.close();
    const Run published =
        run({"publish", "--target", "root", "--file", file, "--version", "2", "--limit", "101"});
    QVERIFY2((published.exitCode == 0) == problem.isEmpty(), qPrintable(published.err));
    if (published.exitCode == 0) {
        const Run undone = run({QStringLiteral("undo")});
        QVERIFY2((undone.exitCode == 0) == undoMissing.isEmpty(), qPrintable(undone.err));
    }
}

void CheckTest::enginesOfEachProfile_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("transactions");

    QTest::newRow("normal") << false << "InnoDB" << true;
    QTest::newRow("legacy") << true << "MyISAM" << false;
}

void CheckTest::enginesOfEachProfile()
{
    QFETCH(bool, legacy);
    QFETCH(QString, engine);
    QFETCH(bool, transactions);
    std::unique_ptr<TestServer> legacyServer;
    if (legacy) {
        legacyServer = std::make_unique<TestServer>(TestServer::legacyDirectory());
        legacyServer->resetTables(100);
        writeSettings({}, legacyServer->port(), QStringLiteral("vkop"));
    }

    const auto [text, json] = check(environment());
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(text.exitCode, 0);
    const QJsonArray tables = json.json[QStringLiteral("tables")].toArray();
    QCOMPARE(tables.size(), 2);
    for (const QJsonValue& table : tables) {
        const QString name = table[QStringLiteral("name")].toString();
        QCOMPARE(table[QStringLiteral("engine")].toString(), engine);
        QCOMPARE(table[QStringLiteral("transactions")], QJsonValue(transactions));
        QCOMPARE(table[QStringLiteral("readable")], QJsonValue(true));
        QVERIFY2(text.out.contains(QStringLiteral("\n  %1: %2, %3")
                                       .arg(name, engine,
                                            transactions ? QStringLiteral("con transacciones")
                                                         : QStringLiteral("sin transacciones"))),
                 qPrintable(text.out));
    }
}

void CheckTest::saysHowChangesAreKeptOneAtATime_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<bool>("held"); // another session holds the lock: a change under way
    QTest::newRow("normal, free") << false << false;
    QTest::newRow("normal, a change under way") << false << true;
    QTest::newRow("legacy, free") << true << false;
}

void CheckTest::saysHowChangesAreKeptOneAtATime()
{
    // On any engine, by the named lock every change holds; whether it is free now is asked by taking it and
    // letting it go at once.
    QFETCH(bool, legacy);
    QFETCH(bool, held);
    std::unique_ptr<TestServer> legacyServer;
    TestServer* admin = &server;
    if (legacy) {
        legacyServer = std::make_unique<TestServer>(TestServer::legacyDirectory());
        legacyServer->resetTables(100);
        writeSettings({}, legacyServer->port(), QStringLiteral("vkop"));
        admin = legacyServer.get();
    }
    if (held)
        admin->exec(QStringLiteral("SELECT GET_LOCK('fetch_publisher:vkrs', 5)"));
    const auto release =
        qScopeGuard([&] { admin->exec(QStringLiteral("SELECT RELEASE_LOCK('fetch_publisher:vkrs')")); });

    const auto [text, json] = check(environment());
    if (QTest::currentTestFailed())
        return;

    QVERIFY2(text.out.contains(
                 QStringLiteral("\nCambios simultáneos\n  uno a la vez: cada cambio (publish, release, undo) "
                                "tiene el bloqueo con "
                                "nombre 'fetch_publisher:vkrs' del servidor (GET_LOCK) desde su primera "
                                "comprobación hasta su "
                                "última escritura, con cualquier motor de tablas\n  ") +
                 (held ? QStringLiteral("el bloqueo lo tiene ahora otra sesión: hay un cambio en curso")
                       : QStringLiteral("el bloqueo está libre ahora"))),
             qPrintable(text.out));
    const QJsonObject serialisation = json.json.value(QStringLiteral("serialisation")).toObject();
    QCOMPARE(serialisation.value(QStringLiteral("by")).toString(), QStringLiteral("named_lock"));
    QCOMPARE(serialisation.value(QStringLiteral("lock")).toString(), QStringLiteral("fetch_publisher:vkrs"));
    QCOMPARE(serialisation.value(QStringLiteral("lock_free")), QJsonValue(!held));
    // A change under way is no reason a publish could not go: it waits for it.
    QCOMPARE(text.exitCode, 0);
    // The report held the lock only while asking.
    QCOMPARE(admin->scalar(QStringLiteral("SELECT IS_FREE_LOCK('fetch_publisher:vkrs')")).toInt(),
             held ? 0 : 1);
}

void CheckTest::viewNamesTheTableUnderIt_data()
{
    QTest::addColumn<QString>("engine"); // under the view
    QTest::addColumn<QString>(
        "shown"); // what the account may see: the definition (SHOW VIEW), the table under it
    QTest::addColumn<QString>("line"); // what the text says of velkarisfile
    QTest::addColumn<QJsonValue>("transactions");

    QTest::newRow("hidden") << "InnoDB"
                            << ""
                            << "velkarisfile: una vista; la cuenta no puede ver sobre qué tabla (le falta "
                               "SHOW VIEW), así que no se sabe si admite transacciones"
                            << QJsonValue();
    QTest::newRow("its table hidden")
        << "InnoDB"
        << "definition"
        << "velkarisfile: una vista sobre vkrs.velkarisfile_rows, cuyo motor la cuenta no puede ver"
        << QJsonValue();
    QTest::newRow("over InnoDB") << "InnoDB"
                                 << "definition, table"
                                 << "velkarisfile: una vista sobre vkrs.velkarisfile_rows (InnoDB), con "
                                    "transacciones"
                                 << QJsonValue(true);
    QTest::newRow("over MyISAM") << "MyISAM"
                                 << "definition, table"
                                 << "velkarisfile: una vista sobre vkrs.velkarisfile_rows (MyISAM), sin "
                                    "transacciones"
                                 << QJsonValue(false);
}

void CheckTest::viewNamesTheTableUnderIt()
{
    QFETCH(QString, engine);
    QFETCH(QString, shown);
    QFETCH(QString, line);
    QFETCH(QJsonValue, transactions);
    // The grants stay with the name, which is now the view's.
    server.exec(QStringLiteral("RENAME TABLE velkarisfile TO velkarisfile_rows"));
    server.exec(QStringLiteral("ALTER TABLE velkarisfile_rows ENGINE=%1").arg(engine));
    server.exec(QStringLiteral("CREATE VIEW velkarisfile AS SELECT * FROM velkarisfile_rows"));
    const auto restore = qScopeGuard([&] {
        server.exec(QStringLiteral("DROP VIEW velkarisfile"));
        server.exec(QStringLiteral("RENAME TABLE velkarisfile_rows TO velkarisfile"));
        server.exec(QStringLiteral("ALTER TABLE velkarisfile ENGINE=InnoDB"));
    });
    if (shown.contains(QLatin1String("definition")))
        server.exec(QStringLiteral("GRANT SHOW VIEW ON vkrs.velkarisfile TO ") + account);
    if (shown.contains(QLatin1String("table")))
        server.exec(QStringLiteral("GRANT SELECT ON vkrs.velkarisfile_rows TO ") + account);

    const auto [text, json] = check(environment());
    if (QTest::currentTestFailed())
        return;

    QVERIFY2(text.out.contains(QStringLiteral("\n  ") + line),
             qPrintable(text.out.mid(text.out.indexOf(QStringLiteral("Tablas")))));
    QVERIFY2(!text.out.contains(QStringLiteral("information_schema.TABLES")), qPrintable(text.out));
    const QJsonObject entries = json.json[QStringLiteral("tables")].toArray().at(0).toObject();
    QCOMPARE(entries[QStringLiteral("name")].toString(), QStringLiteral("velkarisfile"));
    QCOMPARE(entries[QStringLiteral("view")], QJsonValue(true));
    QCOMPARE(entries[QStringLiteral("base_table")],
             shown.isEmpty() ? QJsonValue() : QJsonValue(QStringLiteral("vkrs.velkarisfile_rows")));
    QCOMPARE(entries[QStringLiteral("transactions")], transactions);
}

void CheckTest::settingsNameWhereEachValueCameFrom_data()
{
    QTest::addColumn<QString>("passwordVariable"); // FETCH_PUBLISHER_PASSWORD, or not set when empty
    QTest::addColumn<int>("exitCode");

    QTest::newRow("password in the file") << QString() << 0;
    QTest::newRow("password from the environment") << secret << 0;
    QTest::newRow("a wrong password from the environment") << QStringLiteral("Chk;wrong") << 1;
}

void CheckTest::settingsNameWhereEachValueCameFrom()
{
    QFETCH(QString, passwordVariable);
    QFETCH(int, exitCode);
    QFile settings(settingsFile);
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(QStringLiteral("[connection]\nhost=127.0.0.1\nport=%1\npassword=%2\n"
                                  "; overridden by FETCH_PUBLISHER_USER\nuser=someone-else\n"
                                  "; sets nothing\ntls_ca_file=\nconnect_timeout=2\n")
                       .arg(server.port())
                       .arg(secret)
                       .toUtf8());
    settings.close();
    QProcessEnvironment environment = this->environment();
    environment.insert(QStringLiteral("FETCH_PUBLISHER_USER"), QStringLiteral("vkcheck"));
    if (!passwordVariable.isEmpty())
        environment.insert(QStringLiteral("FETCH_PUBLISHER_PASSWORD"), passwordVariable);

    const auto [text, json] = check(environment);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(text.exitCode, exitCode);
    const QString file = QDir::cleanPath(QFileInfo(settingsFile).absoluteFilePath());
    QCOMPARE(names(json.json[QStringLiteral("settings")][QStringLiteral("files_read")]), QStringList{file});
    QHash<QString, QJsonObject> keys;
    for (const QJsonValue& key : json.json[QStringLiteral("settings")][QStringLiteral("keys")].toArray())
        keys.insert(key[QStringLiteral("key")].toString(), key.toObject());
    QCOMPARE(keys.size(), 17);
    const auto origin = [&](const char* key) {
        return keys.value(QString::fromLatin1(key)).value(QStringLiteral("origin")).toObject();
    };
    const auto value = [&](const char* key) {
        return keys.value(QString::fromLatin1(key)).value(QStringLiteral("value"));
    };

    QCOMPARE(value("host").toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(origin("host"), (QJsonObject{{"kind", "file"}, {"file", file}, {"line", 2}}));
    QCOMPARE(value("port").toString(), QString::number(server.port()));
    QCOMPARE(origin("port"), (QJsonObject{{"kind", "file"}, {"file", file}, {"line", 3}}));
    QCOMPARE(value("user").toString(), QStringLiteral("vkcheck"));
    QCOMPARE(origin("user"), (QJsonObject{{"kind", "variable"}, {"variable", "FETCH_PUBLISHER_USER"}}));
    QCOMPARE(value("database").toString(), QStringLiteral("vkrs"));
    QCOMPARE(origin("database"), (QJsonObject{{"kind", "default"}}));
    // An empty line sets nothing: the default stands.
    QCOMPARE(value("tls_ca_file").toString(), QString());
    QCOMPARE(origin("tls_ca_file"), (QJsonObject{{"kind", "default"}}));
    QCOMPARE(value("password"), QJsonValue());
    QCOMPARE(keys.value(QStringLiteral("password")).value(QStringLiteral("set")), QJsonValue(true));
    const QJsonObject passwordOrigin =
        passwordVariable.isEmpty()
            ? QJsonObject{{"kind", "file"}, {"file", file}, {"line", 4}}
            : QJsonObject{{"kind", "variable"}, {"variable", "FETCH_PUBLISHER_PASSWORD"}};
    QCOMPARE(origin("password"), passwordOrigin);

    // The same, for the operator: key = value, then where it came from.
    const auto line = [&](const QString& key, const QString& shown, const QString& from) {
        return QRegularExpression(
                   QStringLiteral("\n  %1 +=  ?%2 +%3\n")
                       .arg(key, QRegularExpression::escape(shown), QRegularExpression::escape(from)))
            .match(text.out)
            .hasMatch();
    };
    QVERIFY2(text.out.contains(QStringLiteral("Archivos leídos: ") + file + u'\n'), qPrintable(text.out));
    QVERIFY2(line(QStringLiteral("host"), QStringLiteral("127.0.0.1"), file + QStringLiteral(", línea 2")),
             qPrintable(text.out));
    QVERIFY2(line(QStringLiteral("user"), QStringLiteral("vkcheck"),
                  QStringLiteral("variable de entorno FETCH_PUBLISHER_USER")),
             qPrintable(text.out));
    QVERIFY2(line(QStringLiteral("database"), QStringLiteral("vkrs"), QStringLiteral("por omisión")),
             qPrintable(text.out));
    QVERIFY2(line(QStringLiteral("password"), QStringLiteral("(definida, no se muestra)"),
                  passwordVariable.isEmpty()
                      ? file + QStringLiteral(", línea 4")
                      : QStringLiteral("variable de entorno FETCH_PUBLISHER_PASSWORD")),
             qPrintable(text.out));
    if (exitCode != 0)
        QVERIFY2(text.out.contains(QStringLiteral("Access denied for user 'vkcheck'@'127.0.0.1'")),
                 qPrintable(text.out));
}

void CheckTest::tlsRequiredOfAPlainServer_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("verification");
    QTest::addColumn<QString>("refusal"); // %1: the server as host:port

    QTest::newRow("tls_ca_file") << "tls_ca_file=CA"
                                 << "authority"
                                 << "TLS/SSL error: SSL is required, but the server does not support it";
    QTest::newRow("tls_fingerprint") << "tls_fingerprint=" + QStringLiteral("ab").repeated(32) << "pin"
                                     << "%1 no ofrece TLS, y tls_fingerprint lo exige; no se envió nada.";
}

void CheckTest::tlsRequiredOfAPlainServer()
{
    QFETCH(QString, setting);
    QFETCH(QString, verification);
    QFETCH(QString, refusal);
    TestCertificates certificates;
    certificates.authority(QStringLiteral("ca"), QStringLiteral("/CN=Fetch Publisher test authority"));
    writeSettings(setting.replace(QStringLiteral("=CA"), u'=' + certificates.file(QStringLiteral("ca.pem"))) +
                  u'\n');

    const auto [text, json] = check(environment());
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(text.exitCode, 1);
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());
    const QString problem =
        QStringLiteral("no se pudo conectar con %1/vkrs: %2").arg(address, refusal.arg(address));
    QCOMPARE(names(json.json[QStringLiteral("problems")]), QStringList{problem});
    QCOMPARE(json.json[QStringLiteral("server")][QStringLiteral("connected")], QJsonValue(false));
    QCOMPARE(json.json[QStringLiteral("server")][QStringLiteral("kind")], QJsonValue());
    QCOMPARE(json.json[QStringLiteral("tls")][QStringLiteral("verification")].toString(), verification);
    QCOMPARE(json.json[QStringLiteral("tls")][QStringLiteral("encrypted")], QJsonValue());
    QVERIFY2(text.out.contains(QStringLiteral("\n  %1/vkrs: no se pudo conectar\n").arg(address)),
             qPrintable(text.out));
    // Nothing was verified, so the report says only what the settings demand.
    const QString key = setting.section(u'=', 0, 0);
    QVERIFY2(
        text.out.contains(QStringLiteral("\nTLS\n  La configuración exige TLS (%1): un servidor que no cifre "
                                         "se rechaza\n")
                              .arg(key)),
        qPrintable(text.out));
    QVERIFY2(!text.out.contains(QStringLiteral("verificado")), qPrintable(text.out));
}

void CheckTest::downloadServer_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("answers") << true << 0;
    QTest::newRow("nothing listening") << false << 1;
}

void CheckTest::downloadServer()
{
    QFETCH(bool, listening);
    QFETCH(int, exitCode);
    QTemporaryDir served;
    std::unique_ptr<DownloadServer> downloads;
    QString url = QStringLiteral("http://127.0.0.1:%1/patch/").arg(TestServer::closedPort());
    if (listening) {
        downloads = std::make_unique<DownloadServer>(served.path());
        url = downloads->url() + QStringLiteral("patch/");
    }
    writeSettings(QStringLiteral("download_url=%1\n").arg(url));

    const auto [text, json] = check(environment());
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(text.exitCode, exitCode);
    const QJsonObject download = json.json[QStringLiteral("download")].toObject();
    QCOMPARE(download[QStringLiteral("url")].toString(), url);
    QCOMPARE(download[QStringLiteral("reachable")], QJsonValue(listening));
    if (listening) {
        QCOMPARE(download[QStringLiteral("status")], QJsonValue(404)); // the folder itself is not served
        QVERIFY2(text.out.contains(QStringLiteral("el servidor de descargas %1 responde (404").arg(url)),
                 qPrintable(text.out));
    } else {
        QCOMPARE(download[QStringLiteral("status")], QJsonValue());
        const QStringList problems = names(json.json[QStringLiteral("problems")]);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.front().startsWith(
                     QStringLiteral("no se puede llegar al servidor de descargas %1: ").arg(url)),
                 qPrintable(problems.front()));
    }
}

void CheckTest::lostChangeStandsInTheWay()
{
    // A publish whose outcome was lost, as the tool writes it down before sending one.
    ConnectionSettings settings;
    settings.port = server.port();
    const QString state = work->filePath(QStringLiteral("state/fetch-publisher"));
    QVERIFY(QDir().mkpath(state));
    QVERIFY(QFile::setPermissions(state,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const PendingChanges pending(state);
    PendingChange lost;
    lost.time = QDateTime::currentDateTimeUtc();
    lost.frontEnd = QStringLiteral("command line");
    lost.server = serverName(server.port());
    lost.database = QStringLiteral("vkrs");
    lost.entries.push_back(
        {{701, QStringLiteral("R"), QStringLiteral(".\\"), QStringLiteral("lost.xfs"), 1, 10}, 0, 1});
    lost.limitBefore = 100;
    lost.limitAfter = 101;
    QString problem;
    QVERIFY2(pending.save(lost, problem).has_value(), qPrintable(problem));
    const QStringList records = QDir(state).entryList({QStringLiteral("pending-*.json")}, QDir::Files);
    QCOMPARE(records.size(), 1);

    const auto [text, json] = check(environment());
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(text.exitCode, 1);
    QCOMPARE(json.json[QStringLiteral("unsettled_changes")], QJsonValue(1));
    QVERIFY2(
        text.out.contains(QStringLiteral("hay un cambio anterior en este servidor cuyo resultado se perdió")),
        qPrintable(text.out));
    // check only looks: the record is left for the next publish, or show, to settle.
    QCOMPARE(QDir(state).entryList({QStringLiteral("pending-*.json")}, QDir::Files), records);
    QVERIFY(!QFile::exists(state + QStringLiteral("/publish-log.jsonl")));
}

void CheckTest::usageMistakes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("settings"); // extra lines
    QTest::addColumn<QString>("err");

    QTest::newRow("another format")
        << QStringList{"check", "--format", "table"} << QString()
        << "fetch-publisher: formato \"table\" no válido: use text|json (fetch-publisher check --help)\n";
    QTest::newRow("an argument")
        << QStringList{"check", "now"} << QString()
        << "fetch-publisher: argumento de más \"now\" (fetch-publisher check --help)\n";
    QTest::newRow("a setting it cannot use")
        << QStringList{"check"} << "tls_fingerprint=ab\n"
        << "Valor no válido para \"tls_fingerprint\" en la configuración (SETTINGS, línea 9): se esperan las "
           "64 "
           "cifras hexadecimales del SHA-256 del certificado del servidor, con o sin \":\" entre cada par\n";
}

void CheckTest::usageMistakes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, settings);
    QFETCH(QString, err);
    writeSettings(settings);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, err.replace(QStringLiteral("SETTINGS"),
                                     QDir::cleanPath(QFileInfo(settingsFile).absoluteFilePath())));
}

QTEST_GUILESS_MAIN(CheckTest)
#include "tst_cli_check.moc"
