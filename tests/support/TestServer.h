#pragma once

#include "store/ConnectionSettings.h"
#include "store/MariaDb.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// A private MariaDB seen from a test: the operator's settings, and an administrator session that sets up and
// inspects the tables independently of the code under test. By default it is the server the CTest fixture
// started; a test that stops or kills its server starts one of its own in a folder of its own.
// The server always runs on the build machine. A test built for Windows runs under Wine and reaches it as a
// Windows program would: the administrator over loopback TCP, and no control of the server's process.
// What differs lives in TestServerPosix.cpp and TestServerWindows.cpp.
class TestServer {
public:
    explicit TestServer(QString directory = fixtureDirectory());
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    static QString fixtureDirectory();
    // The fixture server set up as old game databases are: no strict mode, MyISAM, latin1, short columns.
    static QString legacyDirectory();
    // Node 1, 2 or 3 of the fixture's Galera cluster.
    static QString clusterNodeDirectory(int node);
    // A fresh folder for a server of the test's own, named after it; whatever an earlier run left there
    // is stopped and removed first.
    static QString privateDirectory(const QString& name);
    // A loopback port with nothing listening: connections are refused at once.
    static int closedPort();

    // Server control through scripts/mariadb-server.sh, POSIX only; start creates the folder's server when
    // new. serverFlags go to mariadbd as they are (for instance its TLS files).
    static void start(const QString& directory, const QString& serverFlags = {});
    static void stop(const QString& directory);
    static qint64 pidOf(const QString& directory);
    // SIGKILL, as a crash or power loss would; the server recovers its tables on the next start.
    static void kill(const QString& directory);
    // SIGSTOP, as a server that stops answering: returns once every thread of it has stopped (a stop reaches
    // each thread in its own time, and a running one may answer one more request meanwhile). thaw: SIGCONT.
    static void freeze(const QString& directory);
    static void thaw(const QString& directory);

    // The port the operator reaches this server on. With FETCH_PUBLISHER_TEST_AS_MYSQL set (to the file
    // that logs what it refused), that is a MySqlProxy in front of the server, one for the whole process.
    int port() const;
    // The port the server itself listens on.
    int serverPort() const;
    // The operator account with the shipped settings and short timeouts, on this server's port.
    ConnectionSettings operatorSettings() const;
    // A second operator's account, with the same grants as the first and DELETE for undo, made on first use:
    // another person, or a build pipeline, publishing to the same server.
    ConnectionSettings secondOperatorSettings();
    // Opens the administrator session again after a restart.
    void reconnect();

    // Run as administrator in database vkrs; throw std::runtime_error on error.
    void exec(const QString& sql);
    QVariant scalar(const QString& sql);
    std::vector<QStringList> rows(const QString& sql);

    // A global status counter (Com_stmt_execute, Connections...).
    qint64 statusCounter(const QString& name);
    // Empty fetch list, one version row 701 with the given limit.
    void resetTables(int versionLimit = 100);
    // Kills every session of the operator accounts, as a server restart or an idle timeout would, and waits
    // until the server has let them go.
    void killOperatorSessions();

    // Throws std::runtime_error "what: why".
    [[noreturn]] static void fail(const QString& what, const QString& why);

private:
    QString directory_;
    std::unique_ptr<mariadb::Session> admin_;
};
