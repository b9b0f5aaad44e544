#pragma once

#include "store/FetchList.h"
#include "store/MariaDb.h"
#include "store/StoreSession.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <span>

// The fetch list's reads: whole into a list, streamed row by row without holding it, or into a list as its
// rows arrive while the event loop runs. The list read into is the caller's; the reader only fills it.
class ListReader {
public:
    explicit ListReader(StoreSession& session);
    ~ListReader();
    ListReader(const ListReader&) = delete;
    ListReader& operator=(const ListReader&) = delete;

    // Reads the whole list into list; it empties first, and stays empty on failure.
    void readWhole(FetchList& list);
    // Streams the list row by row without holding it: onColumns gets the titles, then onRow each row.
    void stream(const std::function<void(const QStringList&)>& onColumns,
                const std::function<void(std::span<const mariadb::Cell>)>& onRow);

    // Reads the list into list as readWhole() does, but only its first firstRows rows before returning: the
    // rest come in while the event loop runs. whenWhole is called once the last row is in (with nothing) or
    // the read failed (with the failure; list is then empty). A failure to start throws, and whenWhole is
    // not called. list must outlive the read.
    using WhenWhole = std::function<void(std::exception_ptr failure)>;
    void readArriving(FetchList& list, int firstRows, WhenWhole whenWhole);
    // A read is under way (or being dropped): the session serves nothing else meanwhile.
    bool busy() const { return read_ != nullptr; }
    bool arriving() const;
    // Stops the list that is arriving: it empties at once, and the rows still on their way are read and
    // thrown away while the event loop runs; then whenDropped is called (its whenWhole never is).
    void drop(std::function<void()> whenDropped);
    // Ends the read under way now, waiting for the server, until the session is free.
    void finish();

private:
    struct Read;
    std::unique_ptr<mariadb::StreamedResult> startResult();
    bool readBlocking(int rows); // true: the last row was read
    enum class Wake { Slice, Socket, Timeout };
    void pump(Wake wake);
    void showArrivedRows();
    void waitForRows();
    void end(std::exception_ptr failure);
    void failed(std::exception_ptr failure);

    StoreSession& session_;
    std::unique_ptr<Read> read_;
};
