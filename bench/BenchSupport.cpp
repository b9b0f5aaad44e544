/*
 * Helpers for the benchmarks: database sessions apart from the tool's own, memory and time
 * readings, and checks on the window and its messages. Failures become std::runtime_error through
 * fail, so a benchmark stops instead of reporting figures from a broken run.
 */
#include "bench/BenchSupport.h"

#include "store/Error.h"
#include "store/ServerAddress.h"

#include <QSettings>
#include <QTest>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

namespace {

// Being noreturn, it can end a catch block in a function that must return a value.
[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

} // namespace

BenchConnection::BenchConnection(const QString& socketPath)
    : socketPath_(socketPath)
{}

// Must succeed before scalar or pairs is called, since both use session_, which is null until
// then.
void BenchConnection::open()
{
    ConnectionSettings root;
    root.user = QStringLiteral("root");
    try {
        session_ = std::make_unique<mariadb::Session>(root, ServerAddress::localSocket(socketPath_));
    } catch (const Error& error) {
        fail(QStringLiteral("cannot open a session as root: %1").arg(error.message()));
    }
}

// The variant holds the column's text, so a caller wanting a number converts it.
QVariant BenchConnection::scalar(const QString& sql)
{
    const auto rows = pairs(sql);
    if (rows.empty())
        fail(QStringLiteral("%1: no row").arg(sql));
    return rows.front().first;
}

std::vector<std::pair<QString, QVariant>> BenchConnection::pairs(const QString& sql)
{
    std::vector<std::pair<QString, QVariant>> result;
    try {
        // QStringList::value gives an empty string for a missing column, so a one-column statement
        // is accepted.
        for (const QStringList& row : session_->rows(sql.toUtf8()))
            result.emplace_back(row.value(0), row.value(1));
    } catch (const Error& error) {
        fail(QStringLiteral("%1: %2").arg(sql, error.message()));
    }
    return result;
}

namespace Bench {

int portArgument(const char* text)
{
    bool ok = false;
    const int port = QString::fromLocal8Bit(text).toInt(&ok);
    constexpr int highestPort = 65535;
    // 1 and 65535 pass; 0, 65536 and text that is not a number are refused.
    if (!ok || port < 1 || port > highestPort)
        fail(QStringLiteral("not a port: %1").arg(QString::fromLocal8Bit(text)));
    return port;
}

// The settings path is fixed at compile time by a macro. A missing file or key reads as an empty
// password and is refused here, before any login is tried.
ConnectionSettings operatorSettings(int port)
{
    const QSettings shipped(QStringLiteral(FETCH_PUBLISHER_SETTINGS_SOURCE), QSettings::IniFormat);
    ConnectionSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.password = shipped.value(QStringLiteral("connection/password")).toString();
    if (settings.password.isEmpty())
        fail(QStringLiteral("no password in %1").arg(shipped.fileName()));
    return settings;
}

// Opens and closes a session on every call, so its cost includes a login.
qint64 countFetchEntries(const ConnectionSettings& settings)
{
    try {
        mariadb::Session session(settings, ServerAddress{settings.host, settings.port});
        return session.rows(QByteArrayLiteral("SELECT COUNT(*) FROM velkarisfile"))
            .at(0)
            .value(0)
            .toLongLong();
    } catch (const Error& error) {
        fail(QStringLiteral("counting the fetch list: %1").arg(error.message()));
    }
}

long peakRssKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // KiB on Linux
}

// The first two fields of statm are the total and resident sizes, counted in pages. The file is
// closed before the result is checked, so the failure path does not leak it.
long residentKib()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        fail(QStringLiteral("cannot read /proc/self/statm"));
    long sizePages = 0;
    long residentPages = 0;
    const int read = std::fscanf(statm, "%ld %ld", &sizePages, &residentPages);
    std::fclose(statm);
    if (read != 2)
        fail(QStringLiteral("cannot read /proc/self/statm"));
    // With 4096-byte pages the factor is 4, so 1000 resident pages give 4000 KiB.
    return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

// Works from nanoseconds to keep fractions: 1500000 ns gives 1.5 ms.
double elapsedMs(const QElapsedTimer& clock)
{
    constexpr double nanosecondsPerMs = 1e6;
    return static_cast<double>(clock.nsecsElapsed()) / nanosecondsPerMs;
}

// Joins the clock's two parts: 2 s and 500000000 ns give 2500 ms. Only the difference between two
// readings measures a piece of work.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    constexpr double msPerSecond = 1e3;
    constexpr double nanosecondsPerMs = 1e6;
    return static_cast<double>(now.tv_sec) * msPerSecond +
           static_cast<double>(now.tv_nsec) / nanosecondsPerMs;
}

void showExposed(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        fail(QStringLiteral("the window %1 was never exposed").arg(window.objectName()));
}

// The text in when opens the error, telling which step produced the messages.
void expectNoMessages(const RecordingMessenger& messenger, const char* when)
{
    if (!messenger.messages.isEmpty())
        fail(QStringLiteral("%1 showed: %2")
                 .arg(QString::fromLatin1(when), messenger.messages.join(QStringLiteral(" | "))));
}

} // namespace Bench
