#include "app/PasswordDialog.h"
#include "app/WindowTexts.h"
#include "cli/CliTexts.h"
#include "core/DesktopKeyring.h"
#include "core/LoginPassword.h"
#include "core/Texts.h"
#include "platform/Platform.h"
#include "tests/support/CommandLineProcess.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// The suite's own keyring (scripts/keyring-daemon.sh): a bus with GNOME Keyring on it, a bare bus.
QString keyringDirectory()
{
    return QStringLiteral(FETCH_PUBLISHER_KEYRING_DIR);
}

QString firstLine(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine()).trimmed() : QString();
}

// A keyring of the test's own beside the suite's, to lock or stop: unlocking restarts it, and this process's
// libsecret would not use the suite's keyring again after a restart.
QString privateKeyringDirectory()
{
    return keyringDirectory() + QStringLiteral("/private");
}

void keyringScript(const char* command, const QString& directory = privateKeyringDirectory())
{
    QProcess script;
    script.start(QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/scripts/keyring-daemon.sh"),
                 {QString::fromLatin1(command), directory});
    if (!script.waitForFinished(30000) || script.exitCode() != 0)
        TestServer::fail(QStringLiteral("keyring-daemon.sh %1").arg(QString::fromLatin1(command)),
                         QString::fromUtf8(script.readAllStandardError()));
}

// Passwords of the accounts these tests make, each with characters a careless copy would change. They must
// reach no file, no journal, no output.
const QString ringPassword = QStringLiteral("Llav3ro;ñandú#9");
const QString legacyPassword = QStringLiteral("Otr0-llavero,legacy");
const QString ringUser = QStringLiteral("vkring");

struct Run : CommandLineRun {
    QJsonObject json;
};

} // namespace

// The password in the desktop's keyring, as operators use it: the real executable and the window against
// the suite's servers and its own GNOME Keyring; the keyring locked, stopped, or missing from the session.
class KeyringTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void setUseForget();
    void twoServersTwoPasswords();
    void wrongPasswordIsNeverStored();
    void keyringThatCannotBeRead_data();
    void keyringThatCannotBeRead();
    void keyringThatFailsEndsInTime_data();
    void keyringThatFailsEndsInTime();
    void passwordNeverAnArgument_data();
    void passwordNeverAnArgument();
    void terminalAsksWithoutEcho();
    void windowAsks_data();
    void windowAsks();
    void windowReplacesARefusedKeyringPassword();
    void typedPasswordIsKeptOnlyOnceTheServerTookIt();
    void keyNamesTheSocket();

private:
    QString key(const TestServer& at) const
    {
        return QStringLiteral("%1@127.0.0.1:%2/vkrs").arg(ringUser).arg(at.port());
    }
    // A settings file of the operator's own naming the server and the account, never the password.
    QString writeSettings(const TestServer& at, const QString& name = QStringLiteral("named.conf"),
                          const QString& extra = {});
    QProcessEnvironment environment(const QString& settingsFile) const;
    Run run(const QStringList& arguments, const QProcessEnvironment& environment,
            const QByteArray& input = {});
    // The password is nowhere the tool writes (the work folder: home, state with the journal, settings), nor
    // in the keyring's own files as they are on disk, nor in what a run said.
    void checkNoTrace(const QString& password);
    void makeAccount(TestServer& at, const QString& password);
    Keyring::Answer readKeyring(const QString& account)
    {
        return DesktopKeyring(std::chrono::seconds(5), &platform::sessionBusClosed).read(account);
    }

    TestServer server;
    std::unique_ptr<TestServer> legacy;
    std::unique_ptr<QTemporaryDir> work;
    QStringList outputs;         // every run's stdout and stderr, for checkNoTrace
    bool privateKeyring = false; // started in privateKeyringDirectory()
};

void KeyringTest::initTestCase()
{
    // The test's own keyring questions (and the window's) go to the suite's keyring.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            firstLine(keyringDirectory() + QStringLiteral("/bus-address")).toUtf8());
    legacy = std::make_unique<TestServer>(TestServer::legacyDirectory());
    makeAccount(server, ringPassword);
    makeAccount(*legacy, legacyPassword);
}

void KeyringTest::makeAccount(TestServer& at, const QString& password)
{
    for (const char* host : {"127.0.0.1", "localhost"}) {
        const QString account = QStringLiteral("'%1'@'%2'").arg(ringUser, QString::fromLatin1(host));
        at.exec(QStringLiteral("DROP USER IF EXISTS %1").arg(account));
        at.exec(QStringLiteral("CREATE USER %1 IDENTIFIED BY '%2'").arg(account, password));
        at.exec(QStringLiteral("GRANT SELECT, UPDATE ON vkrs.velkarisver TO %1").arg(account));
        at.exec(QStringLiteral("GRANT SELECT, INSERT ON vkrs.velkarisfile TO %1").arg(account));
    }
}

void KeyringTest::init()
{
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    for (const char* folder : {"home", "state", "config"})
        QVERIFY(QDir(work->path()).mkpath(QString::fromLatin1(folder)));
    outputs.clear();
    server.resetTables(100);
    for (const QString& account : {key(server), key(*legacy)})
        DesktopKeyring(std::chrono::seconds(5), &platform::sessionBusClosed).remove(account);
}

void KeyringTest::cleanup()
{
    if (privateKeyring)
        keyringScript("stop");
    privateKeyring = false;
    work.reset();
}

void KeyringTest::cleanupTestCase()
{
    for (TestServer* at : {&server, legacy.get()}) {
        for (const char* host : {"127.0.0.1", "localhost"})
            at->exec(
                QStringLiteral("DROP USER IF EXISTS '%1'@'%2'").arg(ringUser, QString::fromLatin1(host)));
    }
}

QString KeyringTest::writeSettings(const TestServer& at, const QString& name, const QString& extra)
{
    const QString path = QDir(work->path()).filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        TestServer::fail(path, file.errorString());
    file.write(QStringLiteral("[connection]\nhost=127.0.0.1\nport=%1\nuser=%2\nconnect_timeout=2\n%3")
                   .arg(at.port())
                   .arg(ringUser, extra)
                   .toUtf8());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

QProcessEnvironment KeyringTest::environment(const QString& settingsFile) const
{
    QProcessEnvironment environment =
        cleanCommandLineEnvironment(QDir(work->path()).filePath(QStringLiteral("home")),
                                    QDir(work->path()).filePath(QStringLiteral("state")),
                                    QDir(work->path()).filePath(QStringLiteral("config")), settingsFile);
    if (settingsFile.isEmpty())
        environment.remove(QStringLiteral("FETCH_PUBLISHER_CONFIG"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       firstLine(keyringDirectory() + QStringLiteral("/bus-address")));
    return environment;
}

Run KeyringTest::run(const QStringList& arguments, const QProcessEnvironment& environment,
                     const QByteArray& input)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(FETCH_PUBLISHER_EXECUTABLE), arguments);
    process.write(input);
    process.closeWriteChannel();
    Run result;
    static_cast<CommandLineRun&>(result) = finishCommandLine(process, 60000);
    result.json = QJsonDocument::fromJson(result.out.toUtf8()).object();
    outputs << result.out << result.err;
    return result;
}

void KeyringTest::checkNoTrace(const QString& password)
{
    const QByteArray utf8 = password.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char*>(password.utf16()), password.size() * 2);
    const QStringList folders{work->path(), keyringDirectory()};
    int files = 0;
    for (const QString& folder : folders) {
        QDirIterator found(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (found.hasNext()) {
            QFile file(found.next());
            if (!file.open(QIODevice::ReadOnly))
                continue; // a socket
            const QByteArray contents = file.readAll();
            ++files;
            QVERIFY2(!contents.contains(utf8) && !contents.contains(utf16),
                     qPrintable(QStringLiteral("the password is in ") + file.fileName()));
        }
    }
    QVERIFY(files > 0);
    for (const QString& output : std::as_const(outputs))
        QVERIFY2(!output.contains(password), qPrintable(QStringLiteral("the password was shown: ") + output));
}

// The whole life of a password in the keyring: set (after the server took it), used by every command
// without being in any file, named by check, and forgotten.
void KeyringTest::setUseForget()
{
    const QProcessEnvironment environment = this->environment(writeSettings(server));
    const Run set = run({QStringLiteral("password"), QStringLiteral("set"), QStringLiteral("--stdin")},
                        environment, (ringPassword + u'\n').toUtf8());
    QCOMPARE(set.exitCode, 0);
    QVERIFY2(set.out.contains(Texts::passwordStored.arg(key(server))), qPrintable(set.out + set.err));
    const Keyring::Answer kept = readKeyring(key(server));
    QCOMPARE(kept.status, Keyring::Status::Done);
    QCOMPARE(kept.password, ringPassword);

    QFile xfs(QDir(work->path()).filePath(QStringLiteral("Launcher_101.xfs")));
    QVERIFY(xfs.open(QIODevice::WriteOnly));
    xfs.write(QByteArray(1234, 'x'));
    xfs.close();
    const Run publish = run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("root"),
                             QStringLiteral("--file"), xfs.fileName(), QStringLiteral("--version"),
                             QStringLiteral("101"), QStringLiteral("--limit"), QStringLiteral("101")},
                            environment);
    QVERIFY2(publish.exitCode == 0, qPrintable(publish.err));
    QCOMPARE(server.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver WHERE ApplicationId = 701"))
                 .toInt(),
             101);
    QVERIFY(QFile::exists(
        QDir(work->path()).filePath(QStringLiteral("state/fetch-publisher/publish-log.jsonl"))));

    const Run check =
        run({QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("json")}, environment);
    QVERIFY2(check.exitCode == 0 || check.exitCode == 1, qPrintable(check.err));
    QJsonObject origin;
    for (const QJsonValue& setting :
         check.json[QStringLiteral("settings")][QStringLiteral("keys")].toArray()) {
        if (setting[QStringLiteral("key")] == QStringLiteral("password"))
            origin = setting[QStringLiteral("origin")].toObject();
    }
    QCOMPARE(origin, (QJsonObject{{"kind", "keyring"}, {"key", key(server)}}));
    QVERIFY(check.json[QStringLiteral("server")][QStringLiteral("connected")].toBool());
    const Run text = run({QStringLiteral("check")}, environment);
    QVERIFY2(text.out.contains(Texts::checkPasswordFromKeyring.arg(key(server))), qPrintable(text.out));

    const Run forget = run({QStringLiteral("password"), QStringLiteral("forget")}, environment);
    QCOMPARE(forget.exitCode, 0);
    QVERIFY2(forget.out.contains(Texts::passwordForgotten.arg(key(server))), qPrintable(forget.out));
    QCOMPARE(readKeyring(key(server)).status, Keyring::Status::Absent);
    const Run again = run({QStringLiteral("password"), QStringLiteral("forget")}, environment);
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.out.contains(Texts::passwordNotKept.arg(key(server))), qPrintable(again.out));

    // Nothing left to log in with, and no terminal to ask on: said before anything is sent.
    const Run show = run({QStringLiteral("show")}, environment);
    QCOMPARE(show.exitCode, 2);
    QVERIFY2(show.err.contains(Texts::passwordNowhere.arg(key(server))), qPrintable(show.err));
    checkNoTrace(ringPassword);
}

// The same account on two servers, with a password each: each is kept and used under its own key.
void KeyringTest::twoServersTwoPasswords()
{
    const QProcessEnvironment first = environment(writeSettings(server, QStringLiteral("first.conf")));
    const QProcessEnvironment second = environment(writeSettings(*legacy, QStringLiteral("second.conf")));
    QCOMPARE(run({QStringLiteral("password"), QStringLiteral("set"), QStringLiteral("--stdin")}, first,
                 ringPassword.toUtf8())
                 .exitCode,
             0);
    QCOMPARE(run({QStringLiteral("password"), QStringLiteral("set"), QStringLiteral("--stdin")}, second,
                 legacyPassword.toUtf8())
                 .exitCode,
             0);
    QCOMPARE(readKeyring(key(server)).password, ringPassword);
    QCOMPARE(readKeyring(key(*legacy)).password, legacyPassword);
    for (const QProcessEnvironment* environment : {&first, &second}) {
        const Run show =
            run({QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("json")}, *environment);
        QVERIFY2(show.exitCode == 0, qPrintable(show.err));
    }
    // Forgetting one leaves the other.
    QCOMPARE(run({QStringLiteral("password"), QStringLiteral("forget")}, second).exitCode, 0);
    QCOMPARE(readKeyring(key(*legacy)).status, Keyring::Status::Absent);
    QCOMPARE(readKeyring(key(server)).password, ringPassword);
    QCOMPARE(run({QStringLiteral("show")}, second).exitCode, 2);
    QCOMPARE(run({QStringLiteral("show")}, first).exitCode, 0);
    checkNoTrace(ringPassword);
    checkNoTrace(legacyPassword);
}

// password set logs in first: a password the server refuses is never stored, nor replaces a good one.
void KeyringTest::wrongPasswordIsNeverStored()
{
    const QString wrong = QStringLiteral("Equivocada;ñ-77");
    const QProcessEnvironment environment = this->environment(writeSettings(server));
    const QStringList set{QStringLiteral("password"), QStringLiteral("set"), QStringLiteral("--stdin")};
    const Run refused = run(set, environment, wrong.toUtf8());
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("No se guardó nada en el llavero")),
             qPrintable(refused.err));
    QVERIFY2(refused.err.contains(QStringLiteral("Access denied")), qPrintable(refused.err));
    QCOMPARE(readKeyring(key(server)).status, Keyring::Status::Absent);

    QCOMPARE(run(set, environment, ringPassword.toUtf8()).exitCode, 0);
    QCOMPARE(run(set, environment, wrong.toUtf8()).exitCode, 1);
    QCOMPARE(readKeyring(key(server)).password, ringPassword);
    checkNoTrace(wrong);
    checkNoTrace(ringPassword);
}

// A keyring the tool cannot read is said, with what to do, and the next place is used: the system file when
// there is one, else (a pipeline, nobody to ask) the list of places and exit code 2.
void KeyringTest::keyringThatCannotBeRead_data()
{
    QTest::addColumn<QString>("state"); // locked, stopped, bare-bus, no-bus
    QTest::addColumn<QString>("reason");
    // Whether it is said when a setting gives the password next: a session without any keyring is not
    // worth a word then, a keyring that fails is.
    QTest::addColumn<bool>("saidBeforeASetting");
    QTest::newRow("locked") << QStringLiteral("locked") << QString(Texts::keyringLocked) << true;
    QTest::newRow("not answering") << QStringLiteral("stopped") << Texts::keyringNoAnswer.arg(2) << true;
    QTest::newRow("no Secret Service on the bus")
        << QStringLiteral("bare-bus") << Texts::keyringMissing.arg(Texts::keyringNoService) << false;
    QTest::newRow("no session bus") << QStringLiteral("no-bus")
                                    << Texts::keyringMissing.arg(Texts::keyringNoSessionBus) << false;
}

void KeyringTest::keyringThatCannotBeRead()
{
    QFETCH(QString, state);
    QFETCH(QString, reason);
    QFETCH(bool, saidBeforeASetting);
    keyringScript("start");
    privateKeyring = true;
    const QString privateBus = firstLine(privateKeyringDirectory() + QStringLiteral("/bus-address"));
    const QString named = writeSettings(server);
    // The user's file gives the server; a system file of the test's own gives a password.
    const QString userFile =
        writeSettings(server, QStringLiteral("config/fetch-publisher/fetch-publisher.conf"));
    const QString systemFile = QDir::cleanPath(work->filePath(QStringLiteral("system/fetch-publisher.conf")));
    QVERIFY(QDir().mkpath(QFileInfo(systemFile).path()));
    QFile system(systemFile);
    QVERIFY(system.open(QIODevice::WriteOnly));
    system.write("[connection]\npassword=system-file-password\n");
    system.close();
    QVERIFY(system.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QProcessEnvironment withNamedFile = environment(named);
    QProcessEnvironment withSystemFile = environment(QString());
    withSystemFile.insert(QStringLiteral("FETCH_PUBLISHER_SYSTEM_CONFIG"), systemFile);
    for (QProcessEnvironment* environment : {&withNamedFile, &withSystemFile})
        environment->insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), privateBus);
    // A password is there to be found: a locked keyring must not pass for an empty one.
    QCOMPARE(run({QStringLiteral("password"), QStringLiteral("set"), QStringLiteral("--stdin")},
                 withNamedFile, ringPassword.toUtf8())
                 .exitCode,
             0);

    qint64 stopped = 0;
    if (state == QLatin1String("locked")) {
        keyringScript("lock");
    } else if (state == QLatin1String("stopped")) {
        stopped = firstLine(privateKeyringDirectory() + QStringLiteral("/keyring.pid")).toLongLong();
        QVERIFY(stopped > 0);
        QCOMPARE(::kill(static_cast<pid_t>(stopped), SIGSTOP), 0);
    } else {
        for (QProcessEnvironment* environment : {&withNamedFile, &withSystemFile}) {
            if (state == QLatin1String("bare-bus"))
                environment->insert(
                    QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                    firstLine(privateKeyringDirectory() + QStringLiteral("/bare-bus-address")));
            else
                environment->remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        }
    }
    const auto resume = qScopeGuard([&] {
        if (stopped > 0)
            ::kill(static_cast<pid_t>(stopped), SIGCONT);
    });

    QElapsedTimer timer;
    timer.start();
    const Run nowhere = run({QStringLiteral("show")}, withNamedFile);
    // The keyring got the connect timeout (2 s), never more.
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(nowhere.exitCode, 2);
    const QString said = Texts::keyringSkipped.arg(key(server), reason);
    QVERIFY2(nowhere.err.contains(said), qPrintable(nowhere.err));
    QVERIFY2(nowhere.err.indexOf(said) < nowhere.err.indexOf(Texts::passwordNowhere.arg(key(server))),
             qPrintable(nowhere.err));

    const Run check =
        run({QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("json")}, withSystemFile);
    QVERIFY2(check.err.contains(said) == saidBeforeASetting, qPrintable(check.err));
    QVERIFY2(check.err.contains(QStringLiteral("llavero")) == saidBeforeASetting, qPrintable(check.err));
    QJsonObject origin;
    for (const QJsonValue& setting :
         check.json[QStringLiteral("settings")][QStringLiteral("keys")].toArray()) {
        if (setting[QStringLiteral("key")] == QStringLiteral("password"))
            origin = setting[QStringLiteral("origin")].toObject();
    }
    QCOMPARE(origin[QStringLiteral("kind")].toString(), QStringLiteral("file"));
    QCOMPARE(origin[QStringLiteral("file")].toString(), systemFile);
    QCOMPARE(check.json[QStringLiteral("settings")][QStringLiteral("files_read")].toArray(),
             (QJsonArray{systemFile, QDir::cleanPath(userFile)}));
    if (!saidBeforeASetting) {
        // Nothing to keep it in: password set names the other places a password may be given.
        const Run set = run({QStringLiteral("password"), QStringLiteral("set"), QStringLiteral("--stdin")},
                            withNamedFile, ringPassword.toUtf8());
        QCOMPARE(set.exitCode, 1);
        QVERIFY2(set.err.contains(Texts::passwordNotStored.arg(key(server), reason)), qPrintable(set.err));
        QVERIFY2(set.err.contains(QStringLiteral("FETCH_PUBLISHER_PASSWORD")) &&
                     set.err.contains(QStringLiteral("--config")),
                 qPrintable(set.err));
    }
    checkNoTrace(ringPassword);
}

void KeyringTest::keyringThatFailsEndsInTime_data()
{
    QTest::addColumn<QString>("failure"); // cut, killed, no-libsecret
    QTest::addColumn<QString>("reason");
    const QString closed = Texts::keyringMissing.arg(Texts::keyringBusClosed);
    QTest::newRow("the bus cut in the middle of a question") << QStringLiteral("cut") << closed;
    QTest::newRow("the bus daemon killed while the keyring is frozen") << QStringLiteral("killed") << closed;
    QTest::newRow("without libsecret")
        << QStringLiteral("no-libsecret") << QString(Texts::keyringNoLibsecret);
}

// A keyring that fails under the tool, in the ways a desk's can: the session bus going away in the middle of
// a question (GLib's D-Bus then raises SIGTERM against the process), or the library QtKeychain loads at run
// time missing. Each ends within the timeouts with its cause in Spanish, and the command goes on to the next
// place for the password (here none: exit code 2) or, for password set, says nothing was kept (exit code 1).
void KeyringTest::keyringThatFailsEndsInTime()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    if (failure == QLatin1String("no-libsecret") && geteuid() != 0)
        QSKIP("needs the administrator to hide a library in a mount namespace");
    QProcessEnvironment environment = this->environment(writeSettings(server));
    // Only a keyring of the test's own is frozen and loses its bus; the others use the suite's.
    const QString keyringBus =
        failure == QLatin1String("killed") ? privateKeyringDirectory() : keyringDirectory();
    if (failure == QLatin1String("killed")) {
        keyringScript("start");
        privateKeyring = true;
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           firstLine(privateKeyringDirectory() + QStringLiteral("/bus-address")));
    }
    QStringList before; // what starts the tool: nothing, or a mount namespace without libsecret
    QProcess cuttingBus;
    const auto stopCuttingBus = qScopeGuard([&] {
        cuttingBus.kill();
        cuttingBus.waitForFinished();
    });
    if (failure == QLatin1String("cut")) {
        // Every connection is cut as soon as its client names the Secret Service: libsecret's question and
        // the tool's own look at the bus alike.
        const QString listening = QDir(work->path()).filePath(QStringLiteral("cutting-bus"));
        cuttingBus.start(QStringLiteral("python3"),
                         {QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/tests/support/cutting_bus.py"),
                          listening, keyringBus + QStringLiteral("/run/bus"),
                          QStringLiteral("org.freedesktop.secrets")});
        QVERIFY(cuttingBus.waitForReadyRead(10000));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + listening);
    } else if (failure == QLatin1String("no-libsecret")) {
        QString library;
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        for (const QByteArray& line : maps.readAll().split('\n')) {
            if (line.contains("libsecret-1.so"))
                library = QString::fromUtf8(line.mid(line.indexOf('/')));
        }
        QVERIFY2(!library.isEmpty(), "libsecret is not loaded in the test");
        environment.insert(QStringLiteral("HIDDEN_LIBRARY"), library);
        before =
            QStringList{QStringLiteral("unshare"),
                        QStringLiteral("--mount"),
                        QStringLiteral("--propagation"),
                        QStringLiteral("private"),
                        QStringLiteral("/bin/sh"),
                        QStringLiteral("-c"),
                        QStringLiteral("mount --bind /dev/null \"$HIDDEN_LIBRARY\" && exec \"$0\" \"$@\"")};
    }
    const auto runFailing = [&](const QStringList& arguments, const QByteArray& input) {
        const qint64 frozen = firstLine(keyringBus + QStringLiteral("/keyring.pid")).toLongLong();
        if (failure == QLatin1String("killed"))
            ::kill(static_cast<pid_t>(frozen), SIGSTOP);
        QProcess process;
        process.setProcessEnvironment(environment);
        QStringList command = before;
        command << QStringLiteral(FETCH_PUBLISHER_EXECUTABLE) << arguments;
        process.start(command.takeFirst(), command);
        process.write(input);
        process.closeWriteChannel();
        if (failure == QLatin1String("killed")) {
            // The tool is waiting for the frozen keyring: its bus goes.
            QTest::qWait(1000);
            const qint64 bus = firstLine(privateKeyringDirectory() + QStringLiteral("/bus.pid")).toLongLong();
            ::kill(static_cast<pid_t>(bus), SIGKILL);
        }
        QElapsedTimer timer;
        timer.start();
        const CommandLineRun ran = finishCommandLine(process, 30000);
        if (failure == QLatin1String("killed")) {
            ::kill(static_cast<pid_t>(frozen), SIGCONT);
            keyringScript("start"); // a bus and keyring for the next run
        }
        outputs << ran.out << ran.err;
        // The connect timeout is 2 s; a hang would reach the 30 s above.
        return std::pair{ran, timer.elapsed()};
    };

    const auto [shown, shownMs] = runFailing({QStringLiteral("show")}, {});
    QVERIFY2(shownMs < 15000, qPrintable(QString::number(shownMs)));
    QCOMPARE(shown.exitCode, 2);
    QVERIFY2(shown.err.contains(Texts::keyringSkipped.arg(key(server), reason)), qPrintable(shown.err));
    QVERIFY2(shown.err.contains(Texts::passwordNowhere.arg(key(server))), qPrintable(shown.err));

    const auto [set, setMs] =
        runFailing({QStringLiteral("password"), QStringLiteral("set"), QStringLiteral("--stdin")},
                   ringPassword.toUtf8());
    QVERIFY2(setMs < 15000, qPrintable(QString::number(setMs)));
    QCOMPARE(set.exitCode, 1);
    QVERIFY2(set.err.contains(Texts::passwordNotStored.arg(key(server), reason)), qPrintable(set.err));
    checkNoTrace(ringPassword);
}

void KeyringTest::passwordNeverAnArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    const QString secretArgument = QStringLiteral("Arg-visible;pw");
    QTest::newRow("--password=") << QStringList{QStringLiteral("password"), QStringLiteral("set"),
                                                QStringLiteral("--password=") + secretArgument}
                                 << QString(Texts::passwordOnCommandLine);
    QTest::newRow("--password VALUE") << QStringList{QStringLiteral("password"), QStringLiteral("set"),
                                                     QStringLiteral("--password"), secretArgument}
                                      << QString(Texts::passwordOnCommandLine);
    QTest::newRow("as an argument") << QStringList{QStringLiteral("password"), QStringLiteral("set"),
                                                   secretArgument}
                                    << QString(Texts::passwordOnCommandLine);
    QTest::newRow("to another command")
        << QStringList{QStringLiteral("show"), QStringLiteral("--password"), secretArgument}
        << QString(Texts::passwordOnCommandLine);
    QTest::newRow("no terminal, no --stdin") << QStringList{QStringLiteral("password"), QStringLiteral("set")}
                                             << QString(Texts::passwordNeedsTerminal);
}

void KeyringTest::passwordNeverAnArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const Run refused = run(arguments, environment(writeSettings(server)));
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.err.contains(said), qPrintable(refused.err));
    QVERIFY2(!refused.err.contains(QStringLiteral("Arg-visible")), qPrintable(refused.err));
    QCOMPARE(readKeyring(key(server)).status, Keyring::Status::Absent);
}

// On a terminal, password set asks without echo, as mysql -p does; so does a command with no password. The
// question goes to the terminal itself, as sudo and ssh ask, not to standard error.
void KeyringTest::terminalAsksWithoutEcho()
{
    const QProcessEnvironment environment = this->environment(writeSettings(server));
    const auto onTerminal = [&](const QStringList& arguments, const QStringList& before = {}) {
        QProcess terminal;
        terminal.setProcessEnvironment(environment);
        terminal.start(
            QStringLiteral("python3"),
            QStringList{QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/tests/support/terminal_run.py"),
                        QStringLiteral("Contraseña de ")} +
                before + QStringList{QStringLiteral(FETCH_PUBLISHER_EXECUTABLE)} + arguments);
        terminal.write((ringPassword + u'\n').toUtf8());
        terminal.closeWriteChannel();
        CommandLineRun shown = finishCommandLine(terminal, 60000);
        outputs << shown.out << shown.err;
        return shown;
    };
    const CommandLineRun show = onTerminal({QStringLiteral("show")});
    QVERIFY2(show.exitCode == 0, qPrintable(show.out + show.err));
    QVERIFY2(show.out.contains(Texts::passwordPrompt.arg(key(server))), qPrintable(show.out));
    QCOMPARE(readKeyring(key(server)).status, Keyring::Status::Absent); // asked, not kept

    // Asked on the terminal itself, whatever standard error is: `show 2>/dev/null` does not wait unseen.
    const CommandLineRun quiet =
        onTerminal({QStringLiteral("show")}, {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                              QStringLiteral("exec \"$0\" \"$@\" 2>/dev/null")});
    QVERIFY2(quiet.exitCode == 0, qPrintable(quiet.out + quiet.err));
    QVERIFY2(quiet.out.contains(Texts::passwordPrompt.arg(key(server))), qPrintable(quiet.out));
    QVERIFY2(quiet.out.contains(QStringLiteral("ApplicationId")), qPrintable(quiet.out));

    const CommandLineRun set = onTerminal({QStringLiteral("password"), QStringLiteral("set")});
    QVERIFY2(set.exitCode == 0, qPrintable(set.out + set.err));
    QVERIFY2(set.out.contains(Texts::passwordStored.arg(key(server))), qPrintable(set.out));
    QCOMPARE(readKeyring(key(server)).password, ringPassword);
    checkNoTrace(ringPassword);
}

namespace {

template <typename Control> Control* named(QWidget* parent, const QString& name)
{
    for (Control* control : parent->findChildren<Control*>()) {
        if (control->accessibleName() == name)
            return control;
    }
    return nullptr;
}

// Answers the password dialog once it is open: the password typed into the field found by its accessible
// name, the keyring's box set as asked, Aceptar pressed. What it found is kept for the test.
struct DialogAnswer {
    QString password;
    bool keep = false;
    int asked = 0;
    bool keptTickedAtFirst = true;
    QString keepLabel;

    void answerWhenOpen()
    {
        QTimer::singleShot(50, [this] {
            auto* dialog = qobject_cast<PasswordDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                answerWhenOpen();
                return;
            }
            ++asked;
            auto* field = named<QLineEdit>(dialog, Texts::passwordField);
            auto* box = named<QCheckBox>(dialog, Texts::rememberInKeyring);
            if (!box)
                box = named<QCheckBox>(dialog, Texts::replaceInKeyring);
            auto* accept = named<QPushButton>(dialog, Texts::buttonAccept);
            if (!field || !box || !accept) {
                dialog->reject();
                return;
            }
            keptTickedAtFirst = box->isChecked();
            keepLabel = box->text();
            field->setFocus();
            for (const QChar character : std::as_const(password))
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
            box->setChecked(keep);
            accept->click();
        });
    }
};

SettingsFile::Loaded loadedFor(const ConnectionSettings& settings)
{
    SettingsFile::Loaded loaded;
    loaded.settings = settings;
    return loaded;
}

// The window of an operator whose settings hold no password: the keyring's or the dialog's is used.
struct WindowWithoutPassword {
    WindowWithoutPassword(TestServer& server, const QString& stateFolder)
        : loaded(loadedFor(withoutPassword(server.operatorSettings())))
        , password(loaded, keyring, prompt, messenger)
        , form(loaded.settings, messenger, chooser, stateFolder)
    {
        form.store().takePasswordsFrom(password);
    }
    static ConnectionSettings withoutPassword(ConnectionSettings settings)
    {
        settings.user = ringUser;
        settings.password.clear();
        return settings;
    }

    const SettingsFile::Loaded loaded;
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    DesktopKeyring keyring{std::chrono::seconds(5), &platform::sessionBusClosed};
    DialogPasswordPrompt prompt;
    LoginPassword password;
    TestWindow form;
};

} // namespace

// The window asks in its dialog, driven by accessible names; "Recordar en el llavero" is not ticked at
// first, and keeps the password only when ticked, once the server took it.
void KeyringTest::windowAsks_data()
{
    QTest::addColumn<bool>("remember");
    QTest::newRow("Recordar ticked") << true;
    QTest::newRow("Recordar not ticked") << false;
}

void KeyringTest::windowAsks()
{
    QFETCH(bool, remember);
    WindowWithoutPassword opened(server, work->filePath(QStringLiteral("state")));
    RecordingMessenger& messenger = opened.messenger;
    TestWindow& form = opened.form;

    DialogAnswer answer;
    answer.password = ringPassword;
    answer.keep = remember;
    answer.answerWhenOpen();
    form.readButton()->click();
    QCOMPARE(answer.asked, 1);
    QVERIFY(!answer.keptTickedAtFirst);
    QCOMPARE(answer.keepLabel, Texts::rememberInKeyring);
    QCOMPARE(messenger.take(), QStringList());
    QCOMPARE(form.versionLimitEdit()->text(), QStringLiteral("100"));
    const Keyring::Answer kept = readKeyring(key(server));
    QCOMPARE(kept.status, remember ? Keyring::Status::Done : Keyring::Status::Absent);
    QCOMPARE(kept.password, remember ? ringPassword : QString());
    checkNoTrace(ringPassword);
}

// A keyring password the server refuses (1045) is asked again, offering to replace it; the new one replaces
// it only once the server took it.
void KeyringTest::windowReplacesARefusedKeyringPassword()
{
    QCOMPARE(DesktopKeyring(std::chrono::seconds(5), &platform::sessionBusClosed)
                 .write(key(server), QStringLiteral("anterior-ya-no"))
                 .status,
             Keyring::Status::Done);
    WindowWithoutPassword opened(server, work->filePath(QStringLiteral("state")));
    RecordingMessenger& messenger = opened.messenger;
    TestWindow& form = opened.form;

    DialogAnswer answer;
    answer.password = ringPassword;
    answer.keep = true;
    answer.answerWhenOpen();
    form.readButton()->click();
    QCOMPARE(answer.asked, 1); // only after the keyring's password was refused
    QCOMPARE(answer.keepLabel, Texts::replaceInKeyring);
    QVERIFY(answer.keptTickedAtFirst);
    QCOMPARE(messenger.take(), QStringList());
    QCOMPARE(form.versionLimitEdit()->text(), QStringLiteral("100"));
    QCOMPARE(readKeyring(key(server)).password, ringPassword);
    checkNoTrace(ringPassword);
}

// A password typed with "Recordar en el llavero" ticked that the server refuses is never kept; asked again,
// the operator gives up.
void KeyringTest::typedPasswordIsKeptOnlyOnceTheServerTookIt()
{
    WindowWithoutPassword opened(server, work->filePath(QStringLiteral("state")));
    DialogAnswer wrong;
    wrong.password = QStringLiteral("Equivocada;ñ-78");
    wrong.keep = true;
    wrong.answerWhenOpen();
    // The second time it is asked, the operator cancels.
    QTimer::singleShot(50, [&] {
        std::function<void()> cancelSecond = [&] {
            auto* dialog = qobject_cast<PasswordDialog*>(QApplication::activeModalWidget());
            if (!dialog || wrong.asked < 1 || !dialog->isVisible()) {
                QTimer::singleShot(50, cancelSecond);
                return;
            }
            if (auto* field = named<QLineEdit>(dialog, Texts::passwordField);
                field && field->text().isEmpty())
                dialog->reject();
            else
                QTimer::singleShot(50, cancelSecond);
        };
        cancelSecond();
    });
    opened.form.readButton()->click();
    QCOMPARE(wrong.asked, 1);
    QCOMPARE(readKeyring(key(server)).status, Keyring::Status::Absent);
}

// Every server has its own entry: a socket names it, never the host and port it is not used with.
void KeyringTest::keyNamesTheSocket()
{
    ConnectionSettings settings = server.operatorSettings();
    settings.user = ringUser;
    const QString tcp = keyringKey(settings);
    settings.socket = QStringLiteral("/run/mysqld/mysqld.sock");
    QCOMPARE(keyringKey(settings), QStringLiteral("%1@/run/mysqld/mysqld.sock/vkrs").arg(ringUser));
    QVERIFY(keyringKey(settings) != tcp);
}

QTEST_MAIN(KeyringTest)
#include "tst_core_keyring.moc"
