// "Obtener datos" through the real window: from the press until the first rows are painted, and until the
// last row is in and painted, while the event loop runs as it does for the operator; then what the operator
// does with the list. The references (the mariadb client, and bare Connector/C programs as the floors) are
// run beside it by run.sh.
//
//   bench_fetchlist PORT tool
//     first_screen_ms: the press until the grid first paints rows; press_ms: how long the press itself kept
//     the window busy (the first part of the list is read inside it); load_ms: the press until the last row
//     is in and painted; load_cpu_ms: this process's CPU time over that interval (the server's is not in it);
//     longest_gap_ms: the longest the window went without handling an event while the rest arrived;
//     jump_ms, jump_cpu_ms: scrolling to the last row and painting it; peak_rss_kib: the peak after that
//     first read, press_rss_kib: resident memory at the press (Qt, the window, no list yet);
//     reloads_peak_rss_kib: the peak after two more presses, each read whole (a reload writes over the list's
//     memory, so this stays where the first read left it)
//   bench_fetchlist PORT order
//     after a read (load_ms), each column sorted ascending then descending (sort_ms_COLUMN,
//     reverse_ms_COLUMN), the server's order back (unsort_ms), "file_99" typed into the find bar one
//     character at a time (find_ms: the slowest character; find_last_ms: the last) and the find bar closed
//     (find_clear_ms). Each is timed until the grid has painted the result.
//   bench_fetchlist PORT restart
//     a press; once the first rows are painted the operator scrolls, widens the window and presses again:
//     scroll_ms and resize_ms until each was handled and painted, restart_first_screen_ms and
//     restart_load_ms from the second press until its first and its last rows are painted.
//   Every mode checks that the grid ends with as many rows as the table holds, and that no message was shown.

#include "bench/BenchSupport.h"
#include "bench/Offscreen.h"
#include "store/FetchList.h"
#include "tests/support/TestWindow.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Watches the grid's viewport, where the rows are drawn: when it was first painted with rows since a moment,
// and whether it was painted at all.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QTableView& view)
        : view_(view)
    {
        view.viewport()->installEventFilter(this);
    }
    void restart()
    {
        clock_.start();
        firstRowsMs_.reset();
        painted_ = 0;
    }
    std::optional<double> firstRowsMs() const { return firstRowsMs_; }
    int take() { return std::exchange(painted_, 0); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++painted_;
            if (!firstRowsMs_ && view_.model() && view_.model()->rowCount() > 0)
                firstRowsMs_ = Bench::elapsedMs(clock_);
        }
        return false;
    }

private:
    QTableView& view_;
    QElapsedTimer clock_;
    std::optional<double> firstRowsMs_;
    int painted_ = 0;
};

// The longest time between two turns of the event loop while it runs: a precise 1 ms timer that notes how
// late each tick came.
class LoopGaps final {
public:
    LoopGaps()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longestMs_ = std::max(longestMs_, Bench::elapsedMs(sinceTick_));
            sinceTick_.restart();
        });
    }
    void start()
    {
        longestMs_ = 0;
        sinceTick_.start();
        timer_.start();
    }
    double stop()
    {
        timer_.stop();
        return std::max(longestMs_, Bench::elapsedMs(sinceTick_));
    }

private:
    QTimer timer_;
    QElapsedTimer sinceTick_;
    double longestMs_ = 0;
};

// Posted work (layout, header updates) first, then a synchronous paint of the rows.
void paintNow(QTableView& view)
{
    QCoreApplication::processEvents();
    view.viewport()->repaint();
}

// Runs the event loop until the list is whole; false when it does not become whole within the time.
bool waitUntilWhole(FetchList& list, int timeoutMs = 120000)
{
    if (list.holdsResult() && !list.arriving())
        return true;
    QEventLoop loop;
    const QMetaObject::Connection whole = QObject::connect(&list, &FetchList::shownChanged, &loop, [&] {
        if (list.holdsResult() && !list.arriving())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(whole);
    return list.holdsResult() && !list.arriving();
}

// Runs the event loop until the grid has painted rows since the watch restarted.
void waitForFirstRows(PaintWatch& watch)
{
    QElapsedTimer clock;
    clock.start();
    while (!watch.firstRowsMs() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (!watch.firstRowsMs())
        throw std::runtime_error("no rows were ever painted");
}

void expectPainted(PaintWatch& watch, const char* when)
{
    if (watch.take() == 0)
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

using Figures = std::map<std::string, double>;

struct Press {
    double pressMs = 0;
    double firstScreenMs = 0;
    double loadMs = 0;
    double loadCpuMs = 0;
    double longestGapMs = 0;
};

// One press of "Obtener datos", the event loop running until the last row is in and painted. With
// watchGaps, a 1 ms timer notes the longest the loop went without a turn; it costs CPU of its own, so the
// CPU time is taken without it.
Press pressRead(TestWindow& form, PaintWatch& watch, const RecordingMessenger& messenger,
                bool watchGaps = false)
{
    QTableView& view = *form.grid();
    FetchList& list = form.publisher().fetchList();
    LoopGaps gaps;
    Press press;
    watch.restart();
    QElapsedTimer clock;
    const double cpuBefore = Bench::processCpuMs();
    clock.start();
    QTest::mouseClick(form.readButton(), Qt::LeftButton);
    press.pressMs = Bench::elapsedMs(clock);
    // A failed read leaves the grid empty: report the message, not a wait for rows that never come.
    Bench::expectNoMessages(messenger, "\"Obtener datos\"");
    if (watchGaps)
        gaps.start();
    if (!waitUntilWhole(list))
        throw std::runtime_error("the list never became whole");
    if (watchGaps)
        press.longestGapMs = gaps.stop();
    paintNow(view);
    press.loadMs = Bench::elapsedMs(clock);
    press.loadCpuMs = Bench::processCpuMs() - cpuBefore;
    press.firstScreenMs = watch.firstRowsMs().value_or(press.loadMs);
    Bench::expectNoMessages(messenger, "\"Obtener datos\"");
    const int paints = watch.take();
    if (std::getenv("BENCH_PAINTS"))
        std::fprintf(stderr, "paints during the load: %d\n", paints);
    if (paints == 0)
        throw std::runtime_error("the rows were not painted after the load");
    return press;
}

Figures runTool(TestWindow& form, PaintWatch& watch, const RecordingMessenger& messenger)
{
    QTableView& view = *form.grid();
    Figures figures;
    figures["press_rss_kib"] = static_cast<double>(Bench::residentKib());
    const Press press = pressRead(form, watch, messenger);
    figures["press_ms"] = press.pressMs;
    figures["first_screen_ms"] = press.firstScreenMs;
    figures["load_ms"] = press.loadMs;
    figures["load_cpu_ms"] = press.loadCpuMs;

    QElapsedTimer clock;
    const double cpuBefore = Bench::processCpuMs();
    clock.start();
    view.scrollToBottom();
    paintNow(view);
    figures["jump_ms"] = Bench::elapsedMs(clock);
    figures["jump_cpu_ms"] = Bench::processCpuMs() - cpuBefore;
    expectPainted(watch, "after the jump");
    expectLastRowShown(view);
    figures["peak_rss_kib"] = static_cast<double>(Bench::peakRssKib());

    // Reloads write over the first read's memory; the second is also watched for the loop's gaps.
    const Press reload = pressRead(form, watch, messenger);
    figures["reload_ms"] = reload.loadMs;
    figures["reload_cpu_ms"] = reload.loadCpuMs;
    figures["longest_gap_ms"] = pressRead(form, watch, messenger, true).longestGapMs;
    figures["reloads_peak_rss_kib"] = static_cast<double>(Bench::peakRssKib());
    return figures;
}

// Times a change to the list until the grid has painted it.
template <typename Change> double timedPaint(QTableView& view, Change&& change)
{
    QElapsedTimer clock;
    clock.start();
    change();
    paintNow(view);
    return Bench::elapsedMs(clock);
}

Figures runOrder(TestWindow& form, PaintWatch& watch, const RecordingMessenger& messenger)
{
    QTableView& view = *form.grid();
    FetchList& list = form.publisher().fetchList();
    Figures figures;
    figures["load_ms"] = pressRead(form, watch, messenger).loadMs;
    const int rows = list.rowCount();
    QHeaderView& header = *view.horizontalHeader();
    for (int column = 0; column < list.columnCount(); ++column) {
        const std::string name = std::to_string(column);
        // As a title is clicked: the header's indicator, which the view passes on to the list.
        figures["sort_ms_" + name] =
            timedPaint(view, [&] { header.setSortIndicator(column, Qt::AscendingOrder); });
        figures["reverse_ms_" + name] =
            timedPaint(view, [&] { header.setSortIndicator(column, Qt::DescendingOrder); });
        if (list.sortColumn() != column || list.rowCount() != rows)
            throw std::runtime_error("a sort did not take: column " + name);
    }
    figures["unsort_ms"] = timedPaint(view, [&] { header.setSortIndicator(-1, Qt::AscendingOrder); });
    if (list.sortColumn() != -1 || list.serverRow(0) != 0)
        throw std::runtime_error("the server's order did not come back");

    // Typed into the find bar as the operator would, a character at a time.
    auto* findShortcut = form.window().findChild<QShortcut*>(QStringLiteral("findShortcut"));
    if (!findShortcut)
        throw std::runtime_error("the window has no find key");
    findShortcut->activated();
    QWidget* findField = QApplication::focusWidget();
    if (!findField)
        throw std::runtime_error("the find bar took no focus");
    double slowest = 0;
    double last = 0;
    // Every row holds the first characters: the first ones look at every row, the later at fewer.
    const QString typedText = QStringLiteral("file_99");
    for (const QChar typed : typedText) {
        last = timedPaint(view, [&] { QTest::keyClick(findField, typed.toLatin1()); });
        slowest = std::max(slowest, last);
    }
    figures["find_ms"] = slowest;
    figures["find_last_ms"] = last;
    if (list.foundText() != typedText || list.rowCount() == 0 || list.rowCount() == rows)
        throw std::runtime_error("the find bar did not find what it should: " + typedText.toStdString());
    figures["find_clear_ms"] = timedPaint(view, [&] { QTest::keyClick(findField, Qt::Key_Escape); });
    if (!list.foundText().isEmpty() || list.rowCount() != rows)
        throw std::runtime_error("closing the find bar did not show every row");
    return figures;
}

Figures runRestart(TestWindow& form, PaintWatch& watch, const RecordingMessenger& messenger)
{
    QTableView& view = *form.grid();
    FetchList& list = form.publisher().fetchList();
    Figures figures;
    watch.restart();
    QTest::mouseClick(form.readButton(), Qt::LeftButton);
    Bench::expectNoMessages(messenger, "\"Obtener datos\"");
    waitForFirstRows(watch);
    if (!list.arriving())
        throw std::runtime_error("the list was whole before the operator could do anything: use more rows");

    // The wheel, as far down as one turn goes, then the window wider and taller.
    figures["scroll_ms"] = timedPaint(view, [&] {
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() +
                                           3 * view.verticalHeader()->defaultSectionSize());
    });
    const QSize before = form.window().size();
    figures["resize_ms"] = timedPaint(view, [&] {
        form.window().resize(before + QSize(200, 100));
        QCoreApplication::processEvents();
    });
    if (view.viewport()->width() < before.width() - 100)
        throw std::runtime_error("the resize was not handled while the list arrived");
    if (!list.arriving())
        throw std::runtime_error("the list was whole before the second press: use more rows");

    watch.restart();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form.readButton(), Qt::LeftButton);
    waitForFirstRows(watch);
    figures["restart_first_screen_ms"] = *watch.firstRowsMs();
    if (!waitUntilWhole(list))
        throw std::runtime_error("the second read never became whole");
    paintNow(view);
    figures["restart_load_ms"] = Bench::elapsedMs(clock);
    Bench::expectNoMessages(messenger, "the second press");
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    preferOffscreen();
    QApplication application(argc, argv);
    try {
        if (argc != 3)
            throw std::runtime_error("usage: bench_fetchlist PORT tool|order|restart");
        const ConnectionSettings settings = Bench::operatorSettings(Bench::portArgument(argv[1]));
        const std::string mode = argv[2];
        RecordingMessenger messenger;
        NoFileChooser fileChooser;
        TestWindow form(settings, messenger, fileChooser);
        Bench::showExposed(form.window());
        PaintWatch watch(*form.grid());
        Figures figures;
        if (mode == "tool")
            figures = runTool(form, watch, messenger);
        else if (mode == "order")
            figures = runOrder(form, watch, messenger);
        else if (mode == "restart")
            figures = runRestart(form, watch, messenger);
        else
            throw std::runtime_error("unknown mode: " + mode);

        const qint64 shown = form.grid()->model()->rowCount();
        const qint64 tableRows = Bench::countFetchEntries(settings);
        if (shown != tableRows)
            throw std::runtime_error("the view shows " + std::to_string(shown) + " rows, the table has " +
                                     std::to_string(tableRows));
        std::printf("mode=%s rows=%lld", mode.c_str(), static_cast<long long>(shown));
        for (const auto& [name, value] : figures)
            std::printf(" %s=%.2f", name.c_str(), value);
        std::printf("\n");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_fetchlist: %s\n", error.what());
        return 1;
    }
}
