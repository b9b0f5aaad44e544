/*
 * Controls server processes on a POSIX machine and connects a TestServer to its server. The script
 * starts and stops a server, while kill, freeze and thaw signal the process whose id pidOf reads
 * from the folder. A signal takes effect in its own time, so kill and freeze then poll /proc. For
 * connections, the operator gets a TCP port, through a proxy if the environment asks for one, and
 * the administrator the Unix socket.
 */
#include "tests/support/TestServer.h"

#include "store/Error.h"
#include "store/ServerAddress.h"
#include "tests/support/MySqlProxy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace {

void runScript(const QStringList& arguments, const QString& serverFlags = {})
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set even when empty, so that a value inherited from the test's own environment does not
    // reach the script.
    environment.insert(QStringLiteral("FETCH_PUBLISHER_SERVER_FLAGS"), serverFlags);
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/scripts/mariadb-server.sh"), arguments);
    constexpr int scriptTimeoutMs = 60000;
    if (!script.waitForFinished(scriptTimeoutMs) || script.exitCode() != 0)
        TestServer::fail(QStringLiteral("mariadb-server.sh ") + arguments.join(u' '), script.errorString());
}

} // namespace

QString TestServer::privateDirectory(const QString& name)
{
    const QString directory = QStringLiteral(FETCH_PUBLISHER_PRIVATE_SERVERS_DIR "/") + name;
    // The server has to stop before its files are removed under it. If the script fails, stop
    // throws and the folder is not removed.
    stop(directory);
    QDir(directory).removeRecursively();
    return directory;
}

void TestServer::start(const QString& directory, const QString& serverFlags)
{
    runScript({QStringLiteral("start"), directory}, serverFlags);
}

void TestServer::stop(const QString& directory)
{
    runScript({QStringLiteral("stop"), directory});
}

qint64 TestServer::pidOf(const QString& directory)
{
    QFile pidFile(directory + QStringLiteral("/mysqld.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        fail(QStringLiteral("pid"), QStringLiteral("no pid file in ") + directory);
    return pidFile.readAll().trimmed().toLongLong();
}

// ::kill is the system call; a bare kill would name this method. Signal 0 delivers nothing and
// only tells whether the pid exists. A zombie still answers it, hence the look at its state in
// /proc. The wait lasts at most 500 rounds of 10 ms, about 5 s.
void TestServer::kill(const QString& directory)
{
    const auto pid = static_cast<pid_t>(pidOf(directory));
    ::kill(pid, SIGKILL);
    // Wait until the process is gone or a zombie nobody has reaped yet: either way it holds no port.
    for (int waited = 0; waited < 500 && ::kill(pid, 0) == 0; ++waited) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "))
            break;
        QThread::msleep(10);
    }
}

void TestServer::freeze(const QString& directory)
{
    const auto pid = static_cast<pid_t>(pidOf(directory));
    ::kill(pid, SIGSTOP);
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (int waited = 0;; ++waited) {
        bool allStopped = true;
        // The threads are listed afresh in each round and must all be stopped in the same one, so
        // a thread started since the last round is checked too.
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
            // The state follows the name in parentheses: T once the thread has stopped.
            const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray(") T");
            // A name may itself hold a parenthesis, so the last one counts: in "812 (a) b) T 1"
            // two places past it is the T. A thread that ended after the listing has no file to
            // open, and the substitute ") T" lets it pass as stopped.
            allStopped = allStopped && line.mid(line.lastIndexOf(')') + 2, 1) == "T";
        }
        if (allStopped)
            return;
        if (waited > 5000)
            fail(QStringLiteral("SIGSTOP"), QStringLiteral("threads of %1 still running after 5 s").arg(pid));
        QThread::msleep(1);
    }
}

void TestServer::thaw(const QString& directory)
{
    ::kill(static_cast<pid_t>(pidOf(directory)), SIGCONT);
}

int TestServer::port() const
{
    const int listening = serverPort();
    const QString refusalLog = qEnvironmentVariable("FETCH_PUBLISHER_TEST_AS_MYSQL");
    return refusalLog.isEmpty() ? listening : MySqlProxy::inFrontOf(listening, refusalLog).port();
}

void TestServer::reconnect()
{
    // The old session goes before the new one is opened. If opening fails, admin_ stays empty, and
    // no SQL can be run until a later reconnect succeeds.
    admin_.reset();
    ConnectionSettings root;
    root.user = QStringLiteral("root");
    root.connectTimeoutSeconds = 10;
    try {
        admin_ = std::make_unique<mariadb::Session>(
            root, ServerAddress::localSocket(directory_ + QStringLiteral("/mysqld.sock")));
    } catch (const Error& error) {
        fail(QStringLiteral("administrator session on ") + directory_, error.message());
    }
}
