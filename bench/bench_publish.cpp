// Server round trips of a publish and the reload that follows it, read from the server's global status
// through a root session of the benchmark's own. The window is connected first by "Obtener datos", as the
// operator's would be, so the figures are the publishes' alone. Two publishes in the same session: the
// first also prepares the statements a publish needs, the second finds them prepared.
//
//   bench_publish PORT SOCKET [PAIRS]
//   prints one line per publish: publish=first|second rows_before=N round_trips=... <status deltas>
//
// Then PAIRS times a publish and "Obtener datos" in the same window, interleaved (each goes first in turn):
// the publish until its list is whole in the grid, the reload until its list is, and how long the publish
// held the limit's row locked, from its locking read to its COMMIT as the server's general log timed them
// (switched on for these alone):
//   pair=N rows_before=N publish_ms=... reload_ms=... row_locked_ms=...

#include "bench/BenchSupport.h"
#include "bench/Offscreen.h"
#include "core/Publication.h"
#include "core/Texts.h"
#include "store/FetchStore.h"
#include "tests/support/TestWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Questions counts every command but COM_STMT_PREPARE, _RESET, _CLOSE and COM_PING. Prepare, reset and
// ping (counted in Com_admin_commands) wait for an answer too; close does not.
constexpr std::array statusNames{
    "Questions",         "Com_stmt_prepare",   "Com_stmt_execute", "Com_stmt_reset", "Com_stmt_fetch",
    "Com_stmt_close",    "Com_admin_commands", "Com_begin",        "Com_commit",     "Com_rollback",
    "Com_show_warnings", "Connections",        "Bytes_sent",       "Bytes_received",
};

using Status = std::map<std::string, long long>;

Status readStatus(BenchConnection& administrator)
{
    QStringList quoted;
    for (const char* name : statusNames)
        quoted << QStringLiteral("'%1'").arg(QString::fromLatin1(name));
    Status status;
    for (const auto& [name, value] : administrator.pairs(
             QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN (%1)").arg(quoted.join(u','))))
        status[name.toStdString()] = value.toLongLong();
    if (status.size() != statusNames.size())
        throw std::runtime_error("the server lacks some of the status counters");
    return status;
}

Status operator-(Status later, const Status& earlier)
{
    for (auto& [name, value] : later)
        value -= earlier.at(name);
    return later;
}

void fillEntry(TestWindow& form, const QString& remoteFile, qint64 versionLimit)
{
    form.verbEdit()->setText(QStringLiteral("R"));
    form.localFileEdit()->setText(QStringLiteral(".\\"));
    form.remoteFileEdit()->setText(remoteFile);
    form.fileVersionEdit()->setText(QStringLiteral("1"));
    form.fileSizeEdit()->setText(QStringLiteral("2"));
    form.versionLimitEdit()->setText(QString::number(versionLimit));
}

} // namespace

int main(int argc, char* argv[])
{
    preferOffscreen();
    QApplication application(argc, argv);
    try {
        if (argc != 3 && argc != 4)
            throw std::runtime_error("usage: bench_publish PORT SOCKET [PAIRS]");
        const int pairCount = argc == 4 ? std::atoi(argv[3]) : 0;
        const ConnectionSettings settings = Bench::operatorSettings(Bench::portArgument(argv[1]));
        BenchConnection administrator(QString::fromLocal8Bit(argv[2]));
        administrator.open();
        const auto count = [&] {
            return administrator.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile")).toLongLong();
        };
        const qint64 versionLimit =
            administrator
                .scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver WHERE ApplicationId = %1")
                            .arg(applicationId))
                .toLongLong();

        RecordingMessenger messenger;
        NoFileChooser fileChooser;
        TestWindow form(settings, messenger, fileChooser);
        Bench::showExposed(form.window());
        // A long list's rows come in after the press, while the event loop runs: a read ends there.
        const auto untilWhole = [&form] {
            QElapsedTimer clock;
            clock.start();
            while (form.store().listBusy() && clock.elapsed() < 120000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            if (form.store().listBusy())
                throw std::runtime_error("the list never became whole");
        };
        form.readButton()->click();
        untilWhole();
        Bench::expectNoMessages(messenger, "\"Obtener datos\"");
        if (form.versionLimitEdit()->text() != QString::number(versionLimit))
            throw std::runtime_error("the read showed a limit other than the table's");

        // Two readings back to back cost what the root session's own status query costs.
        const Status first = readStatus(administrator);
        const Status second = readStatus(administrator);
        const Status own = second - first;

        for (const char* publish : {"first", "second"}) {
            fillEntry(form, QStringLiteral("bench-%1.xfs").arg(QString::fromLatin1(publish)), versionLimit);
            messenger.messages.clear();
            const long long rowsBefore = count();
            const Status before = readStatus(administrator);
            QElapsedTimer clock;
            clock.start();
            form.publishButton()->click();
            untilWhole(); // the reload is part of a publish
            const double publishMs = Bench::elapsedMs(clock);
            const Status after = readStatus(administrator);
            Status delta = (after - before) - own;

            const QStringList expected{Texts::inserted, Texts::limitUpdated};
            if (messenger.messages != expected)
                throw std::runtime_error("the publish showed: " +
                                         messenger.messages.join(QStringLiteral(" | ")).toStdString());
            const long long rowsAfter = count();
            if (rowsAfter != rowsBefore + 1 || form.grid()->model()->rowCount() != rowsAfter)
                throw std::runtime_error("the reload does not show the published row");

            const long long roundTrips = delta["Questions"] + delta["Com_stmt_prepare"] +
                                         delta["Com_stmt_reset"] + delta["Com_admin_commands"];
            std::printf("publish=%s rows_before=%lld publish_ms=%.1f round_trips=%lld", publish, rowsBefore,
                        publishMs, roundTrips);
            for (const auto& [name, value] : delta)
                std::printf(" %s=%lld", QString::fromStdString(name).toLower().toStdString().c_str(), value);
            std::printf("\n");
        }
        for (int pair = 0; pair < pairCount; ++pair) {
            const long long rowsBefore = count();
            double publishMs = 0;
            double reloadMs = 0;
            const auto publishOnce = [&] {
                fillEntry(form, QStringLiteral("bench-pair-%1.xfs").arg(pair), versionLimit);
                messenger.messages.clear();
                administrator.pairs(QStringLiteral("TRUNCATE TABLE mysql.general_log"));
                administrator.pairs(QStringLiteral("SET GLOBAL general_log = 1"));
                QElapsedTimer clock;
                clock.start();
                form.publishButton()->click();
                untilWhole();
                publishMs = Bench::elapsedMs(clock);
                administrator.pairs(QStringLiteral("SET GLOBAL general_log = 0"));
                if (messenger.messages != QStringList{Texts::inserted, Texts::limitUpdated})
                    throw std::runtime_error("the publish showed: " +
                                             messenger.messages.join(QStringLiteral(" | ")).toStdString());
            };
            const auto reloadOnce = [&] {
                messenger.messages.clear();
                QElapsedTimer clock;
                clock.start();
                form.readButton()->click();
                untilWhole();
                reloadMs = Bench::elapsedMs(clock);
                Bench::expectNoMessages(messenger, "\"Obtener datos\"");
            };
            if (pair % 2 == 0) {
                publishOnce();
                reloadOnce();
            } else {
                reloadOnce();
                publishOnce();
            }
            if (form.grid()->model()->rowCount() != rowsBefore + 1)
                throw std::runtime_error("the grid does not show the published row");
            const double lockedMs =
                administrator
                    .scalar(QStringLiteral(
                        "SELECT TIMESTAMPDIFF(MICROSECOND, MIN(IF(argument LIKE '%FOR UPDATE', event_time, "
                        "NULL)), "
                        "MAX(IF(argument = 'COMMIT', event_time, NULL))) / 1000 FROM mysql.general_log"))
                    .toDouble();
            std::printf("pair=%d rows_before=%lld publish_ms=%.1f reload_ms=%.1f row_locked_ms=%.1f\n", pair,
                        rowsBefore, publishMs, reloadMs, lockedMs);
        }
        // The change lock every publish takes and lets go (GET_LOCK, RELEASE_LOCK), alone, in a session of
        // its own: its share of a publish.
        FetchStore locking(settings);
        locking.connect();
        std::vector<double> pairs;
        for (int pair = 0; pair < 51; ++pair) {
            QElapsedTimer clock;
            clock.start();
            locking.lockChanges();
            locking.unlockChanges();
            pairs.push_back(Bench::elapsedMs(clock));
        }
        std::sort(pairs.begin(), pairs.end());
        std::printf("lock pairs=%zu median_ms=%.3f\n", pairs.size(), pairs[pairs.size() / 2]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_publish: %s\n", error.what());
        return 1;
    }
}
