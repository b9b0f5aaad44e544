// What undo's guard costs: the application's part of the list read as a count and a checksum, which every
// change reads inside its transaction and every undo reads again under its locks. Beside it, in the same
// session and the same run, the reload a publish already does: the whole list read into the window's compact
// list. Interleaved, each first in turn.
//
//   bench_undocheck PORT REPS
//   prints one line per measure: mode=check|reload ms=... rows=...

#include "bench/BenchSupport.h"
#include "core/Publication.h"
#include "store/FetchList.h"
#include "store/FetchStore.h"

#include <QCoreApplication>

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
        store.connect();
        for (int rep = 0; rep < reps; ++rep) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool check = (rep + turn) % 2 == 0;
                QElapsedTimer clock;
                clock.start();
                qint64 rows = 0;
                if (check) {
                    rows = store.listState(applicationId).count;
                } else {
                    store.listFetchEntries();
                    rows = store.fetchList().rowCount();
                }
                std::printf("mode=%s ms=%.1f rows=%lld\n", check ? "check" : "reload",
                            Bench::elapsedMs(clock), static_cast<long long>(rows));
            }
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_undocheck: %s\n", error.what());
        return 1;
    }
}
