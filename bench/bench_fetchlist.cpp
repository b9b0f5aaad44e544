// The whole fetch list into the grid: from the press of "Obtener datos" until the rows are painted, then the
// jump to the last row, through the real window. The references (the mariadb client, and a bare Connector/C
// program as the floor) are run beside it by run.sh.
//
//   bench_fetchlist PORT tool
//   prints: mode=tool rows=N load_ms=... jump_ms=... load_cpu_ms=... jump_cpu_ms=... peak_rss_kib=...
//           press_rss_kib=...
//   *_cpu_ms: this process's CPU time over the same intervals (the server's is not in it).
//   press_rss_kib: resident memory when the button is pressed (Qt, the window, no list yet), so the peak
//   splits into what any window costs and what the list adds.

#include "bench/BenchSupport.h"
#include "bench/Offscreen.h"
#include "tests/support/TestWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace {

struct Figures {
    qint64 rows = 0;
    double loadMs = 0;
    double jumpMs = 0;
    double loadCpuMs = 0;
    double jumpCpuMs = 0;
    long pressRssKib = 0;
};

// Counts paint events of the grid's viewport, where the rows are drawn: proof that a timing covers a paint.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& watched) { watched.installEventFilter(this); }
    int take() { return std::exchange(count_, 0); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count_;
        return false;
    }

private:
    int count_ = 0;
};

// Posted work (layout, header updates) first, then a synchronous paint of the rows.
void paintNow(QTableView& view)
{
    QCoreApplication::processEvents();
    view.viewport()->repaint();
}

void expectPainted(PaintCounter& counter, const char* when)
{
    if (counter.take() == 0)
        throw std::runtime_error(std::string("the rows were not painted ") + when);
}

void expectLastRowShown(const QTableView& view)
{
    const int lastRow = view.model()->rowCount() - 1;
    const int top = view.rowViewportPosition(lastRow);
    if (view.verticalScrollBar()->value() != view.verticalScrollBar()->maximum() || top < 0 ||
        top >= view.viewport()->height())
        throw std::runtime_error("the jump did not show the last row");
    if (view.model()->data(view.model()->index(lastRow, 3)).toString().isEmpty())
        throw std::runtime_error("the last row has no remote file");
}

// Times a load and a jump on a shown view; `load` fills the view's model.
template <typename Load> Figures measure(QTableView& view, Load&& load)
{
    PaintCounter painted(*view.viewport());
    const long pressRssKib = Bench::residentKib();
    QElapsedTimer clock;
    const double pressCpuMs = Bench::processCpuMs();
    clock.start();
    load();
    paintNow(view);
    const double loadMs = Bench::elapsedMs(clock);
    const double loadedCpuMs = Bench::processCpuMs();
    expectPainted(painted, "after the load");

    clock.restart();
    view.scrollToBottom();
    paintNow(view);
    const double jumpMs = Bench::elapsedMs(clock);
    const double jumpCpuMs = Bench::processCpuMs() - loadedCpuMs;
    expectPainted(painted, "after the jump");
    expectLastRowShown(view);
    return {view.model()->rowCount(), loadMs, jumpMs, loadedCpuMs - pressCpuMs, jumpCpuMs, pressRssKib};
}

Figures runTool(const ConnectionSettings& settings)
{
    RecordingMessenger messenger;
    NoFileChooser fileChooser;
    TestWindow form(settings, messenger, fileChooser);
    Bench::showExposed(form.window());
    const Figures figures = measure(*form.grid(), [&] {
        QTest::mouseClick(form.readButton(), Qt::LeftButton);
        // A failed read leaves the grid without a model: report the message, not a crash.
        Bench::expectNoMessages(messenger, "\"Obtener datos\"");
    });
    Bench::expectNoMessages(messenger, "the jump");
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    preferOffscreen();
    QApplication application(argc, argv);
    try {
        if (argc != 3)
            throw std::runtime_error("usage: bench_fetchlist PORT tool");
        const ConnectionSettings settings = Bench::operatorSettings(Bench::portArgument(argv[1]));
        const char* mode = argv[2];
        Figures figures;
        if (std::strcmp(mode, "tool") == 0)
            figures = runTool(settings);
        else
            throw std::runtime_error(std::string("unknown mode: ") + mode);
        const long peakKib = Bench::peakRssKib(); // before the count's own session adds anything

        const qint64 tableRows = Bench::countFetchEntries(settings);
        if (figures.rows != tableRows)
            throw std::runtime_error("the view shows " + std::to_string(figures.rows) +
                                     " rows, the table has " + std::to_string(tableRows));
        std::printf("mode=%s rows=%lld load_ms=%.1f jump_ms=%.2f load_cpu_ms=%.1f jump_cpu_ms=%.2f "
                    "peak_rss_kib=%ld press_rss_kib=%ld\n",
                    mode, static_cast<long long>(figures.rows), figures.loadMs, figures.jumpMs,
                    figures.loadCpuMs, figures.jumpCpuMs, peakKib, figures.pressRssKib);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_fetchlist: %s\n", error.what());
        return 1;
    }
}
