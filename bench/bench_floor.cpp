// The floor under the tool's "Obtener datos": the same SELECT through Connector/C alone, no Qt, no model.
// Connects as the operator (password from MYSQL_PWD, as the mariadb client takes it), runs the statement and
// reads every row, touching each value, keeping nothing.
//
//   bench_floor PORT [store|stream|text]
//     store  (default) prepared statement, the whole result first stored on the client
//            (mysql_stmt_store_result), each row fetched into fixed buffers
//     stream prepared statement, the rows fetched as they arrive, none stored
//     text   the text protocol, the rows read as they arrive (mysql_use_result, mysql_fetch_row): how the
//            tool reads the list, and so the floor its read is measured against
//   prints: mode=floor|floor-stream|floor-text rows=N load_ms=... first_row_ms=... cpu_ms=...
//           peak_rss_kib=...
//
// load_ms runs from before the connection until the last row is fetched, as the tool's load covers its
// connection too; cpu_ms is this process's CPU time, all of it.

#include <mysql.h>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* listStatement =
    "SELECT ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, FileSize FROM velkarisfile";
constexpr std::size_t columns = 6;
constexpr std::size_t textBufferBytes = 1024; // VARCHAR(255) in utf8mb4: no value is cut

[[noreturn]] void fail(const char* what, const char* detail)
{
    throw std::runtime_error(std::string(what) + ": " + detail);
}

bool isNumberColumn(std::size_t column)
{
    return column == 0 || column >= 4;
}

struct Result {
    std::uint64_t rows = 0;
    std::uint64_t checksum = 0; // every value touched, so no fetch is skipped as unused
    std::chrono::steady_clock::time_point firstRow;
};

Result readText(MYSQL* connection)
{
    if (mysql_real_query(connection, listStatement, static_cast<unsigned long>(std::strlen(listStatement))) !=
        0)
        fail("query", mysql_error(connection));
    const std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> rows(mysql_use_result(connection),
                                                                        &mysql_free_result);
    if (!rows)
        fail("use_result", mysql_error(connection));
    if (mysql_num_fields(rows.get()) != columns)
        fail("query", "the statement does not have six columns");
    Result result;
    while (const MYSQL_ROW row = mysql_fetch_row(rows.get())) {
        if (result.rows++ == 0)
            result.firstRow = std::chrono::steady_clock::now();
        const unsigned long* lengths = mysql_fetch_lengths(rows.get());
        for (std::size_t column = 0; column < columns; ++column)
            result.checksum +=
                lengths[column] + (row[column] ? static_cast<unsigned char>(row[column][0]) : 0u);
    }
    if (mysql_errno(connection) != 0)
        fail("fetch", mysql_error(connection));
    return result;
}

Result readList(MYSQL* connection, bool store)
{
    const std::unique_ptr<MYSQL_STMT, decltype(&mysql_stmt_close)> statement(mysql_stmt_init(connection),
                                                                             &mysql_stmt_close);
    if (!statement)
        fail("mysql_stmt_init", mysql_error(connection));
    MYSQL_STMT* handle = statement.get();
    if (mysql_stmt_prepare(handle, listStatement, static_cast<unsigned long>(std::strlen(listStatement))) !=
        0)
        fail("prepare", mysql_stmt_error(handle));
    if (mysql_stmt_field_count(handle) != columns)
        fail("prepare", "the statement does not have six columns");

    std::array<MYSQL_BIND, columns> binds{};
    std::array<std::int32_t, columns> numbers{};
    std::array<std::array<char, textBufferBytes>, columns> texts{};
    std::array<unsigned long, columns> lengths{};
    std::array<my_bool, columns> nulls{};
    for (std::size_t column = 0; column < columns; ++column) {
        MYSQL_BIND& bind = binds[column];
        bind.length = &lengths[column];
        bind.is_null = &nulls[column];
        if (isNumberColumn(column)) {
            bind.buffer_type = MYSQL_TYPE_LONG;
            bind.buffer = &numbers[column];
        } else {
            bind.buffer_type = MYSQL_TYPE_STRING;
            bind.buffer = texts[column].data();
            bind.buffer_length = textBufferBytes;
        }
    }
    if (mysql_stmt_execute(handle) != 0)
        fail("execute", mysql_stmt_error(handle));
    if (mysql_stmt_bind_result(handle, binds.data()) != 0)
        fail("bind", mysql_stmt_error(handle));
    if (store && mysql_stmt_store_result(handle) != 0)
        fail("store", mysql_stmt_error(handle));

    Result result;
    for (;;) {
        const int status = mysql_stmt_fetch(handle);
        if (status == MYSQL_NO_DATA)
            break;
        if (status == 1)
            fail("fetch", mysql_stmt_error(handle));
        if (status == MYSQL_DATA_TRUNCATED)
            fail("fetch", "a value longer than its buffer");
        if (result.rows++ == 0)
            result.firstRow = std::chrono::steady_clock::now();
        for (std::size_t column = 0; column < columns; ++column) {
            result.checksum += isNumberColumn(column)
                                   ? static_cast<std::uint32_t>(numbers[column])
                                   : lengths[column] + static_cast<unsigned char>(texts[column][0]);
        }
    }
    return result;
}

int portArgument(const char* text)
{
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || port < 1 || port > 65535)
        fail("not a port", text);
    return static_cast<int>(port);
}

} // namespace

int main(int argc, char* argv[])
{
    try {
        if (argc < 2 || argc > 3)
            throw std::runtime_error("usage: bench_floor PORT [store|stream|text]");
        const unsigned port = static_cast<unsigned>(portArgument(argv[1]));
        const std::string mode = argc == 3 ? argv[2] : "store";
        if (mode != "store" && mode != "stream" && mode != "text")
            fail("unknown mode", mode.c_str());
        const char* password = std::getenv("MYSQL_PWD");
        if (!password)
            throw std::runtime_error("MYSQL_PWD is not set");

        const auto started = std::chrono::steady_clock::now();
        mysql_library_init(0, nullptr, nullptr);
        const std::unique_ptr<MYSQL, decltype(&mysql_close)> connection(mysql_init(nullptr), &mysql_close);
        if (!connection)
            throw std::bad_alloc();
        mysql_optionsv(connection.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (!mysql_real_connect(connection.get(), "127.0.0.1", "vkop", password, "vkrs", port, nullptr, 0))
            fail("connect", mysql_error(connection.get()));
        const Result result =
            mode == "text" ? readText(connection.get()) : readList(connection.get(), mode == "store");
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
        const std::chrono::duration<double, std::milli> firstRow =
            result.rows > 0 ? result.firstRow - started : elapsed;

        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto ms = [](const timeval& time) {
            constexpr double msPerSecond = 1e3;
            return static_cast<double>(time.tv_sec) * msPerSecond +
                   static_cast<double>(time.tv_usec) / msPerSecond;
        };
        const char* name = mode == "store" ? "floor" : mode == "stream" ? "floor-stream" : "floor-text";
        std::printf(
            "mode=%s rows=%llu load_ms=%.1f first_row_ms=%.2f cpu_ms=%.1f peak_rss_kib=%ld checksum=%llu\n",
            name, static_cast<unsigned long long>(result.rows), elapsed.count(), firstRow.count(),
            ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss,
            static_cast<unsigned long long>(result.checksum));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_floor: %s\n", error.what());
        return 1;
    }
}
