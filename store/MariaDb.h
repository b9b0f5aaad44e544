#pragma once

#include "store/NamedParameters.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <mysql.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

struct ConnectionSettings;
struct ServerAddress;

// RAII owners over MariaDB Connector/C. Every failure throws DatabaseError with the library's or the
// server's own text and number.
namespace mariadb {

// One session with the server.
class Session {
public:
    // Opens the session on the server's host and port, or its socket; the settings give the login, timeouts,
    // TLS and the server's pinned key. initCommands run on the server before anything else.
    Session(const ConnectionSettings& settings, const ServerAddress& server,
            const QStringList& initCommands = {});
    // The same with a password of the caller's in place of the settings' one. No copy of it outlives the
    // login: the library's own is overwritten once the session is open.
    Session(const ConnectionSettings& settings, const QString& password, const ServerAddress& server,
            const QStringList& initCommands = {});

    MYSQL* handle() const { return handle_.get(); }
    // Whether its reads can be suspended and resumed (a TCP or Unix socket; not a Windows named pipe).
    bool nonBlocking() const { return nonBlocking_; }

    // Asks the server whether the session is still there; false when it is not.
    bool alive() const;
    // A statement without parameters or rows (SET, BEGIN, COMMIT...).
    void execute(const QByteArray& statement);
    // The rows of a statement without parameters, every value as text (NULL as a null QString).
    std::vector<QStringList> rows(const QByteArray& statement);
    // Warnings the last statement left: the count costs nothing, the texts cost a round trip.
    unsigned warningCount() const;
    struct Warning {
        unsigned code;
        QString message;
    };
    std::vector<Warning> warnings();

    [[noreturn]] void fail() const;

private:
    struct Close {
        void operator()(MYSQL* handle) const;
    };
    std::unique_ptr<MYSQL, Close> handle_;
    bool nonBlocking_ = false;
};

// A value bound to a marker.
using BoundValue = std::variant<std::int32_t, QString>;

// One column of a result row as the statement delivers it.
struct Cell {
    bool isNull = false;
    std::int32_t number = 0; // integer columns
    std::string_view text;   // text columns, UTF-8; valid until the next row
};

// A text column's value; a null QString for NULL.
inline QString textOf(const Cell& cell)
{
    return cell.isNull ? QString()
                       : QString::fromUtf8(cell.text.data(), static_cast<qsizetype>(cell.text.size()));
}

// A statement prepared once on a session and executed as often as needed; it belongs to that session and
// must go before it.
class PreparedStatement {
public:
    // integerColumns: which result columns are read as 32-bit integers; the others are read as text.
    PreparedStatement(Session& session, QStringView namedText, const std::vector<bool>& integerColumns = {});

    void bind(QStringView name, BoundValue value);
    // Runs the statement with the values bound. A statement with rows must then have them read by
    // forEachRow before it runs again.
    void execute();
    std::uint64_t affectedRows() const;

    // Streams the rows of the last execution one by one, none kept: onRow gets one Cell per column.
    // A number that does not fit 32 bits throws ValueOutOfRangeError.
    template <typename OnRow> void forEachRow(OnRow&& onRow)
    {
        startFetching();
        try {
            while (fetchNext())
                onRow(std::span<const Cell>(cells_));
        } catch (...) {
            discardRows();
            throw;
        }
    }
    QStringList columnNames() const { return columnNames_; }

private:
    struct Close {
        void operator()(MYSQL_STMT* statement) const { mysql_stmt_close(statement); }
    };
    [[noreturn]] void fail() const;
    void startFetching();
    // Reads and drops what is left of a result, so the statement can run again.
    void discardRows() { mysql_stmt_free_result(handle_.get()); }
    bool fetchNext();
    // A value longer than its buffer, or a number that does not fit: the row is read again whole, or refused.
    void fetchTruncated();

    Session& session_;
    std::unique_ptr<MYSQL_STMT, Close> handle_;
    PositionalStatement positional_;
    std::vector<BoundValue> values_;
    std::vector<QByteArray> textValues_; // UTF-8 of the text values, alive while bound
    std::vector<char> integerColumns_;   // not vector<bool>: read for every cell of every row
    QStringList columnNames_;

    // Result buffers, one per column.
    std::vector<MYSQL_BIND> resultBinds_;
    std::vector<std::int32_t> numbers_;
    std::vector<std::vector<char>> texts_;
    std::vector<unsigned long> lengths_;
    std::unique_ptr<my_bool[]> nulls_;
    std::unique_ptr<my_bool[]> errors_;
    std::vector<Cell> cells_;
};

// The rows of a statement without parameters in the text protocol, one by one as the server sends them, none
// kept by the library (mysql_use_result): what reading a large result costs least. Nothing else can run on
// the session until the last row is read or the result goes, which reads and drops what is left.
class StreamedResult {
public:
    // Sends the statement and reads its column titles. integerColumns: which columns are read as 32-bit
    // integers; the others are text.
    StreamedResult(Session& session, const QByteArray& statement, const std::vector<bool>& integerColumns);
    ~StreamedResult();
    StreamedResult(const StreamedResult&) = delete;
    StreamedResult& operator=(const StreamedResult&) = delete;

    const QStringList& columnNames() const { return columnNames_; }

    enum class Step {
        Row,  // cells() holds it
        End,  // every row was read, and the session is free again
        Wait, // the server has not sent it yet: resume() once the socket is ready (socket(), waitsFor...)
    };
    // The next row, waiting for it as long as the session's read timeout allows.
    Step next();
    // The next row if it can be had without waiting (always, on a session that cannot suspend a read).
    Step tryNext();
    // After a Wait: goes on now that the socket is ready, or the time waitMs() named has passed.
    Step resume(bool readable, bool writable, bool timedOut);
    bool waitsForRead() const;
    bool waitsForWrite() const;
    // How long the library waits at most before the read counts as failed; -1: no limit.
    int waitMs() const;
    std::intptr_t socket() const;

    // The last row read, a cell per column; valid until the next step. A number that does not fit 32 bits
    // throws ValueOutOfRangeError.
    std::span<const Cell> cells() const { return cells_; }

private:
    struct Free {
        void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
    };
    Step finished(MYSQL_ROW row);

    Session& session_;
    std::unique_ptr<MYSQL_RES, Free> result_;
    std::vector<char> integerColumns_;
    QStringList columnNames_;
    std::vector<Cell> cells_;
    int waiting_ = 0; // what the suspended read waits for (MYSQL_WAIT_*); 0: none is suspended
    bool done_ = false;
};

} // namespace mariadb
