// What undo's guard costs: application 701's part of the list read as a count and a digest (each row encoded
// and hashed by the tool), with the entries equal to the one a change adds counted in the same pass, which
// every change reads inside its transaction and every undo reads again under its lock. Beside it, in the same
// session and the same run: the same pass without hashing (what reading the rows costs), and the reload a
// publish already does, the whole list read into the window's compact list. Interleaved, each first in turn.
//
//   bench_undocheck PORT REPS
//   prints one line per measure: mode=guard|scan|reload ms=... rows=...

#include "bench/BenchSupport.h"
#include "core/Publication.h"
#include "core/change/ListDigest.h"
#include "store/FetchList.h"
#include "store/FetchStore.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <exception>
#include <stdexcept>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    try {
        if (argc != 3)
            throw std::runtime_error("usage: bench_undocheck PORT REPS");
        const ConnectionSettings settings = Bench::operatorSettings(Bench::portArgument(argv[1]));
        const int reps = QByteArray(argv[2]).toInt();
        FetchStore store(settings);
        FetchList list; // one for every read, as the window keeps its own
        store.connect();
        const FetchEntry published{applicationId,
                                   QStringLiteral("R"),
                                   QStringLiteral(".\\"),
                                   QStringLiteral("bench-guard.xfs"),
                                   1,
                                   2};
        const std::array<const char*, 3> modes{"guard", "scan", "reload"};
        for (int rep = 0; rep < reps; ++rep) {
            for (std::size_t turn = 0; turn < modes.size(); ++turn) {
                const std::string mode = modes[(static_cast<std::size_t>(rep) + turn) % modes.size()];
                QElapsedTimer clock;
                clock.start();
                qint64 rows = 0;
                if (mode == "guard") {
                    ListReading reading(applicationId, {published});
                    store.streamFetchEntries([](const QStringList&) {},
                                             [&](std::span<const mariadb::Cell> row) { reading.add(row); });
                    rows = reading.state().count;
                } else if (mode == "scan") {
                    store.streamFetchEntries([](const QStringList&) {},
                                             [&](std::span<const mariadb::Cell> row) {
                                                 rows +=
                                                     row[FetchColumns::ApplicationId].number == applicationId;
                                             });
                } else {
                    store.listFetchEntries(list);
                    rows = list.rowCount();
                }
                std::printf("mode=%s ms=%.1f rows=%lld\n", mode.c_str(), Bench::elapsedMs(clock),
                            static_cast<long long>(rows));
            }
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_undocheck: %s\n", error.what());
        return 1;
    }
}
