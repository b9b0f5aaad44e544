#include "store/ListReader.h"

#include "platform/Platform.h"
#include "store/DatabaseError.h"
#include "store/FetchColumns.h"
#include "store/Statements.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

// How long the list's read goes on before the event loop gets its turn: the window answers within about this.
constexpr std::chrono::milliseconds listSlice{8};
// How often views are told of rows that came in meanwhile: not more often than the first, not less than the
// second.
constexpr std::chrono::milliseconds listShowEvery{250};
constexpr std::chrono::milliseconds listShowAtLeast{1000};

} // namespace

// The list's read while it is under way: the list it fills, the result, and what wakes it while the event
// loop runs (a timer for the next slice, the socket's readiness, the library's own time limit on a wait).
struct ListReader::Read {
    explicit Read(FetchList& into)
        : list(&into)
    {
        // A list that goes while its rows arrive is dropped, as if asked: the rest are read and thrown away.
        QObject::connect(&into, &QObject::destroyed, &slice, [this] {
            list = nullptr;
            dropping = true;
            whenWhole = nullptr;
        });
    }
    FetchList* list; // not owned; nothing once it has gone
    std::unique_ptr<mariadb::StreamedResult> result;
    WhenWhole whenWhole;
    std::function<void()> whenDropped;
    bool dropping = false;
    QTimer slice;
    QTimer timeout;
    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QSocketNotifier> writable;
    std::chrono::steady_clock::time_point shown = std::chrono::steady_clock::now(); // views last told of rows
};

ListReader::ListReader(StoreSession& session)
    : session_(session)
{}

ListReader::~ListReader() = default;

std::unique_ptr<mariadb::StreamedResult> ListReader::startResult()
{
    // The list's statement has no parameters: its rows come in the text protocol, which costs the client
    // least, one by one as the server sends them.
    static const QByteArray statement = Statements::listFetchEntries.toUtf8();
    return std::make_unique<mariadb::StreamedResult>(session_.session(), statement,
                                                     FetchColumns::integerColumns());
}

void ListReader::readWhole(FetchList& list)
{
    list.clear();
    session_.guarded([&] {
        try {
            const std::unique_ptr<mariadb::StreamedResult> result = startResult();
            list.begin(result->columnNames());
            while (result->next() == mariadb::StreamedResult::Step::Row)
                list.append(result->cells());
            list.end();
        } catch (...) {
            list.clear();
            throw;
        }
    });
}

void ListReader::stream(const std::function<void(const QStringList&)>& onColumns,
                        const std::function<void(std::span<const mariadb::Cell>)>& onRow)
{
    session_.guarded([&] {
        const std::unique_ptr<mariadb::StreamedResult> result = startResult();
        onColumns(result->columnNames());
        while (result->next() == mariadb::StreamedResult::Step::Row)
            onRow(result->cells());
    });
}

void ListReader::readArriving(FetchList& list, int firstRows, WhenWhole whenWhole)
{
    list.clear();
    bool whole = false;
    session_.guarded([&] {
        try {
            auto read = std::make_unique<Read>(list);
            read->result = startResult();
            list.begin(read->result->columnNames());
            read_ = std::move(read);
            whole = readBlocking(firstRows);
        } catch (...) {
            read_.reset();
            list.clear();
            throw;
        }
    });
    if (whole) {
        read_.reset();
        list.end();
        if (whenWhole)
            whenWhole(nullptr);
        return;
    }
    list.showArrived();
    Read& read = *read_;
    read.whenWhole = std::move(whenWhole);
    read.slice.setSingleShot(true);
    read.slice.setInterval(0);
    QObject::connect(&read.slice, &QTimer::timeout, &read.slice, [this] { pump(Wake::Slice); });
    read.timeout.setSingleShot(true);
    QObject::connect(&read.timeout, &QTimer::timeout, &read.timeout, [this] { pump(Wake::Timeout); });
    read.slice.start();
}

bool ListReader::readBlocking(int rows)
{
    Read& read = *read_;
    for (int row = 0; rows < 0 || row < rows; ++row) {
        if (read.result->next() == mariadb::StreamedResult::Step::End)
            return true;
        if (!read.dropping)
            read.list->append(read.result->cells());
    }
    return false;
}

bool ListReader::arriving() const
{
    return read_ && !read_->dropping;
}

void ListReader::drop(std::function<void()> whenDropped)
{
    if (!read_) {
        if (whenDropped)
            whenDropped();
        return;
    }
    read_->dropping = true;
    read_->whenWhole = nullptr;
    read_->whenDropped = std::move(whenDropped);
    if (read_->list)
        read_->list->clear();
}

void ListReader::finish()
{
    // A whenWhole or whenDropped may start another read: that one is ended too.
    while (read_) {
        bool ended = false;
        try {
            Read& read = *read_;
            read.slice.stop();
            read.timeout.stop();
            read.readable.reset();
            read.writable.reset();
            ended = readBlocking(-1);
        } catch (...) {
            failed(std::current_exception());
            continue;
        }
        if (ended)
            end(nullptr);
    }
}

void ListReader::pump(Wake wake)
{
    if (!read_)
        return;
    using Step = mariadb::StreamedResult::Step;
    Read& read = *read_;
    mariadb::StreamedResult& result = *read.result;
    read.timeout.stop();
    if (read.readable)
        read.readable->setEnabled(false);
    if (read.writable)
        read.writable->setEnabled(false);
    const auto deadline = std::chrono::steady_clock::now() + listSlice;
    bool ended = false;
    try {
        Step step = Step::Wait;
        if (wake == Wake::Slice)
            step = result.tryNext();
        else if (wake == Wake::Timeout)
            step = result.resume(false, false, true);
        else
            step = result.resume(result.waitsForRead(), result.waitsForWrite(), false);
        for (int row = 0;; ++row) {
            if (step == Step::Row) {
                if (!read.dropping)
                    read.list->append(result.cells());
                // The clock is read now and then: a row costs far less than reading it.
                if (row % 64 == 63 && std::chrono::steady_clock::now() >= deadline) {
                    showArrivedRows();
                    read.slice.start();
                    return;
                }
                step = result.tryNext();
                continue;
            }
            if (step == Step::End) {
                ended = true;
                break;
            }
            // The server has not sent the next row yet. It usually follows within microseconds: the slice
            // waits for it here while it has time left, and only then hands the wait to the event loop.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            const int limit = result.waitMs();
            const int waitMs =
                limit < 0 ? static_cast<int>(left.count()) : std::min(limit, static_cast<int>(left.count()));
            const platform::SocketReady ready = platform::waitForSocket(
                result.socket(), result.waitsForRead(), result.waitsForWrite(), waitMs);
            if (ready.readable || ready.writable)
                step = result.resume(ready.readable, ready.writable, false);
            else if (waitMs == limit)
                step = result.resume(false, false, true); // the library's own time limit has passed
            else
                break;
        }
        if (!ended) {
            // The server is slower than the slice: what came is shown before waiting for more.
            if (read.list)
                read.list->showArrived();
            read_->shown = std::chrono::steady_clock::now();
            waitForRows();
        }
    } catch (...) {
        failed(std::current_exception());
        return;
    }
    if (ended)
        end(nullptr);
}

void ListReader::showArrivedRows()
{
    // Views are told of new rows at most every quarter of a second, and then only when they add a quarter to
    // what views have or a second has passed: each time costs a view a walk over every row it has (the grid's
    // row positions), so a million rows are told in a few steps, and a slow server's still show each second.
    Read& read = *read_;
    const auto since = std::chrono::steady_clock::now() - read.shown;
    if (!read.list || since < listShowEvery ||
        (4 * read.list->pendingRows() < read.list->heldRows() && since < listShowAtLeast))
        return;
    read.list->showArrived();
    read.shown = std::chrono::steady_clock::now();
}

void ListReader::waitForRows()
{
    Read& read = *read_;
    mariadb::StreamedResult& result = *read.result;
    const auto notifier = [&](std::unique_ptr<QSocketNotifier>& held, QSocketNotifier::Type type) {
        if (!held) {
            held = std::make_unique<QSocketNotifier>(static_cast<qintptr>(result.socket()), type);
            QObject::connect(held.get(), &QSocketNotifier::activated, held.get(),
                             [this] { pump(Wake::Socket); });
        }
        held->setEnabled(true);
    };
    if (result.waitsForRead())
        notifier(read.readable, QSocketNotifier::Read);
    if (result.waitsForWrite())
        notifier(read.writable, QSocketNotifier::Write);
    if (const int limit = result.waitMs(); limit >= 0)
        read.timeout.start(limit);
}

void ListReader::end(std::exception_ptr failure)
{
    const std::unique_ptr<Read> read = std::move(read_);
    read->result.reset();
    if (read->dropping) {
        if (read->whenDropped)
            read->whenDropped();
        return;
    }
    if (failure)
        read->list->clear();
    else
        read->list->end();
    if (read->whenWhole)
        read->whenWhole(failure);
}

void ListReader::failed(std::exception_ptr failure)
{
    // As any operation's failure: a lost session is not used again.
    try {
        std::rethrow_exception(failure);
    } catch (const DatabaseError& error) {
        if (StoreSession::lost(error)) {
            // The result goes with its session, without reading what cannot come.
            if (read_)
                read_->result.reset();
            session_.close();
        }
    } catch (...) {
    }
    if (read_)
        end(failure);
}
