#include "store/MariaDb.h"

#include "platform/Platform.h"
#include "platform/Secret.h"
#include "store/ConnectionSettings.h"
#include "store/DatabaseError.h"
#include "store/Logging.h"
#include "store/ServerAddress.h"
#include "store/ServerPublicKey.h"
#include "store/TlsPin.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <errmsg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace mariadb {

namespace {

// Never a login that hands the password over as it is (mysql_clear_password, dialog). The SHA-2 logins send
// a scramble first, and the whole password only inside verified TLS, over a local socket, or encrypted with
// the key file the session names (see emptyKeyFile). MySQL 8 greets with caching_sha2_password whatever the
// account uses, so refusing it would refuse every login there.
constexpr const char* allowedAuthentication =
    "mysql_native_password,client_ed25519,caching_sha2_password,sha256_password";
// Text columns start with buffers of their declared size, within these bounds; longer values grow them.
constexpr unsigned long smallestTextBuffer = 64;
constexpr unsigned long largestFirstTextBuffer = 4096;
constexpr std::size_t maximumPacketBytes = std::size_t{64} * 1024 * 1024;

void setOption(MYSQL* handle, mysql_option option, const void* value)
{
    if (mysql_optionsv(handle, option, value) != 0)
        throw DatabaseError(mysql_errno(handle), QString::fromUtf8(mysql_error(handle)));
}

void setText(MYSQL* handle, mysql_option option, const QString& value)
{
    const QByteArray utf8 = value.toUtf8(); // the library keeps a copy
    setOption(handle, option, utf8.constData());
}

void setFlag(MYSQL* handle, mysql_option option, bool value)
{
    const my_bool flag = value ? 1 : 0;
    setOption(handle, option, &flag);
}

void setSeconds(MYSQL* handle, mysql_option option, int seconds)
{
    const auto value = static_cast<unsigned>(seconds);
    setOption(handle, option, &value);
}

// TCP for a server on the network; for one on this machine, the system's own way to reach it by name.
unsigned protocolFor(const ServerAddress& server)
{
    if (server.socket.isEmpty())
        return MYSQL_PROTOCOL_TCP;
    return platform::localTransport() == platform::LocalTransport::NamedPipe ? MYSQL_PROTOCOL_PIPE
                                                                             : MYSQL_PROTOCOL_SOCKET;
}

void configureTls(MYSQL* handle, const ConnectionSettings& settings, const ServerAddress& server,
                  const QDeadlineTimer& deadline)
{
    if (!settings.tlsRequired())
        return;
    // Refused before the login when the server offers no TLS, rather than carrying on in clear.
    setFlag(handle, MYSQL_OPT_SSL_ENFORCE, true);
    if (!settings.tlsCaFile.isEmpty()) {
        setText(handle, MYSQL_OPT_SSL_CA, settings.tlsCaFile);
        setFlag(handle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, true); // the chain and the host name
    }
    if (!settings.tlsFingerprint.isEmpty()) {
        const QByteArray pin = sha1PinFor(server, settings.tlsFingerprint, deadline);
        setOption(handle, MARIADB_OPT_TLS_PEER_FP, pin.constData());
    }
    if (!settings.tlsCertFile.isEmpty())
        setText(handle, MYSQL_OPT_SSL_CERT, settings.tlsCertFile);
    if (!settings.tlsKeyFile.isEmpty())
        setText(handle, MYSQL_OPT_SSL_KEY, settings.tlsKeyFile);
}

// The operator's pinned key as the library gets it: a private copy of what was checked, so it cannot change
// or vanish before the library reads it. Null while no key is pinned.
std::unique_ptr<QTemporaryFile> pinnedKeyCopy(const ConnectionSettings& settings)
{
    if (settings.serverPublicKeyFile.isEmpty())
        return nullptr;
    const QByteArray pem = readServerPublicKey(settings.serverPublicKeyFile);
    auto copy = std::make_unique<QTemporaryFile>();
    if (!copy->open() || copy->write(pem) != pem.size() || !copy->flush())
        throw PublicKeyFileError(PublicKeyFileError::Reason::Unreadable, settings.serverPublicKeyFile,
                                 copy->errorString());
    return copy;
}

// A file's name as the library's fopen takes it: in the system's code page, on Windows the ANSI one. A
// name it cannot hold (a temporary folder under an account whose name is outside that code page) would
// open nothing, and the library would then ask the server for its key: empty then, and whenever the name
// does not open the file through the same C runtime's fopen as the library's.
QByteArray libraryFileName(const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    const QByteArray encoded = QFile::encodeName(name);
    if (QFile::decodeName(encoded) != name)
        return {};
    std::FILE* opened = std::fopen(encoded.constData(), "r");
    if (opened == nullptr)
        return {};
    std::fclose(opened);
    return encoded;
}

// An empty regular file of the tool's own, named as the server's key: it ends a login that wants the whole
// password over plain TCP before any of it is sent (no key in it), where a file the library cannot read
// would have it ask the server for its key and encrypt with whatever came back. Not the null device: how
// the library's fopen, fseek and ftell take a device is the C runtime's affair (Windows' NUL above all),
// while an empty file reads as empty under any of them.
std::unique_ptr<QTemporaryFile> emptyKeyFile()
{
    auto empty = std::make_unique<QTemporaryFile>();
    if (!empty->open())
        throw PublicKeyFileError(PublicKeyFileError::Reason::NoEmptyFile,
                                 QDir::toNativeSeparators(QDir::tempPath()), empty->errorString());
    return empty;
}

} // namespace

Session::Session(const ConnectionSettings& settings, const ServerAddress& server,
                 const QStringList& initCommands)
    : Session(settings, settings.password, server, initCommands)
{}

Session::Session(const ConnectionSettings& settings, const QString& passwordText, const ServerAddress& server,
                 const QStringList& initCommands)
{
    static std::once_flag libraryStarted;
    std::call_once(libraryStarted, [] { mysql_library_init(0, nullptr, nullptr); });
    handle_.reset(mysql_init(nullptr));
    if (!handle_)
        throw std::bad_alloc();
    MYSQL* handle = handle_.get();
    // One connect timeout for the whole try, the pin's own handshake included.
    const QDeadlineTimer deadline{std::chrono::seconds(settings.connectTimeoutSeconds)};

    setSeconds(handle, MYSQL_OPT_READ_TIMEOUT, settings.readTimeoutSeconds);
    setSeconds(handle, MYSQL_OPT_WRITE_TIMEOUT, settings.writeTimeoutSeconds);
    setOption(handle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // A hostile server could otherwise ask for any local file with LOAD DATA LOCAL INFILE.
    const unsigned localInfile = 0;
    setOption(handle, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    setOption(handle, MARIADB_OPT_RESTRICTED_AUTH, allowedAuthentication);
    // The list needs far less; a hostile server cannot make the library take in a 1 GiB packet.
    const std::size_t maxPacket = maximumPacketBytes; // the library reads a size_t
    setOption(handle, MYSQL_OPT_MAX_ALLOWED_PACKET, &maxPacket);
    for (const QString& command : initCommands) {
        qCDebug(storeLog).noquote() << "on connecting, sends:" << command;
        setText(handle, MYSQL_INIT_COMMAND, command);
    }
    const bool local = !server.socket.isEmpty();
    // The server named is the one used: "localhost" would otherwise mean the library's default socket.
    const unsigned protocol = protocolFor(server);
    setOption(handle, MYSQL_OPT_PROTOCOL, &protocol);
    // A read on a socket can wait without blocking the thread that asked for it (the window's): the library
    // then keeps a small stack of its own for the read it suspends. A named pipe cannot.
    nonBlocking_ = protocol != MYSQL_PROTOCOL_PIPE;
    if (nonBlocking_)
        setOption(handle, MYSQL_OPT_NONBLOCK, nullptr);
    // A local socket never leaves the machine: TLS is for the network.
    if (!local)
        configureTls(handle, settings, server, deadline);
    const auto remainingMs = std::max<qint64>(deadline.remainingTime(), 0);
    setSeconds(handle, MYSQL_OPT_CONNECT_TIMEOUT,
               static_cast<int>(std::max<qint64>(1, (remainingMs + 999) / 1000)));

    const QByteArray host = local ? QByteArrayLiteral("localhost") : server.host.toUtf8();
    const QByteArray user = settings.user.toUtf8();
    QByteArray password = passwordText.toUtf8();
    const QByteArray database = settings.database.toUtf8();
    const QByteArray socket = server.socket.toUtf8();
    // Inside verified TLS the server has proved who it is, and so has the key it sends. Set last: the
    // library frees this option only below.
    const bool insideTls = !local && settings.tlsRequired();
    const std::unique_ptr<QTemporaryFile> pinnedKey = pinnedKeyCopy(settings);
    const std::unique_ptr<QTemporaryFile> noKey = pinnedKey || insideTls ? nullptr : emptyKeyFile();
    if (pinnedKey) {
        const QByteArray name = libraryFileName(pinnedKey->fileName());
        if (name.isEmpty())
            throw PublicKeyFileError(PublicKeyFileError::Reason::Unreadable, settings.serverPublicKeyFile,
                                     pinnedKey->fileName());
        setOption(handle, MYSQL_SERVER_PUBLIC_KEY, name.constData());
    } else if (noKey) {
        const QByteArray name = libraryFileName(noKey->fileName());
        if (name.isEmpty())
            throw PublicKeyFileError(PublicKeyFileError::Reason::NoEmptyFile,
                                     QDir::toNativeSeparators(QDir::tempPath()));
        setOption(handle, MYSQL_SERVER_PUBLIC_KEY, name.constData());
    }
    // The login's name and where, never its password.
    qCDebug(storeLog).noquote() << "connecting to" << server.display() << "as" << settings.user
                                << (local       ? "over the local socket"
                                    : insideTls ? "inside TLS"
                                    : pinnedKey ? "with the pinned server key"
                                                : "without TLS");
    // Found rows: an UPDATE reports the rows it matched, so rewriting the same limit still counts. Options
    // are remembered: a failed connect would otherwise drop them, and leak the key file's name (below).
    const bool connected =
        mysql_real_connect(handle, host.constData(), user.constData(), password.constData(),
                           database.isEmpty() ? nullptr : database.constData(),
                           static_cast<unsigned>(server.port), local ? socket.constData() : nullptr,
                           CLIENT_FOUND_ROWS | CLIENT_REMEMBER_OPTIONS) != nullptr;
    // The library never frees its copy of this option (mysql_close leaves it); the login is done with it.
    mysql_optionsv(handle, MYSQL_SERVER_PUBLIC_KEY, nullptr);
    // The login is over either way. An open session keeps the library's own copy for a reconnect or a
    // change of user, neither of which the tool ever asks for; a failed one has freed it.
    secret::wipe(password);
    if (connected) {
        secret::wipe(handle->passwd);
        // An interruption of a change under way cuts it, so that no wait on the server outlasts the operator.
        platform::watchSocket(static_cast<std::intptr_t>(mysql_get_socket(handle)));
    }
    if (connected)
        qCDebug(storeLog).noquote() << "connected to" << server.display() << "session"
                                    << mysql_thread_id(handle) << "server" << mysql_get_server_info(handle);
    else
        qCDebug(storeLog).noquote() << "connecting to" << server.display() << "failed:" << mysql_errno(handle)
                                    << mysql_error(handle);
    if (!connected) {
        // What a SHA-2 login reports when the key file holds no key.
        if (mysql_errno(handle) == CR_UNKNOWN_ERROR && !pinnedKey && !insideTls)
            throw UnprotectedPasswordError();
        fail();
    }
}

void Session::Close::operator()(MYSQL* handle) const
{
    // my_socket is unsigned on Windows, where the invalid one is the all-ones SOCKET.
    if (const my_socket socket = mysql_get_socket(handle);
        socket != static_cast<my_socket>(MARIADB_INVALID_SOCKET))
        platform::forgetSocket(static_cast<std::intptr_t>(socket));
    mysql_close(handle);
}

void Session::fail() const
{
    throw DatabaseError(mysql_errno(handle()), QString::fromUtf8(mysql_error(handle())));
}

bool Session::alive() const
{
    qCDebug(storeLog) << "pings the server";
    return mysql_ping(handle()) == 0;
}

void Session::execute(const QByteArray& statement)
{
    qCDebug(storeLog).noquote() << "sends:" << statement;
    if (mysql_real_query(handle(), statement.constData(), static_cast<unsigned long>(statement.size())) != 0)
        fail();
    // A statement that unexpectedly returns rows still leaves the session ready for the next one.
    if (mysql_field_count(handle()) > 0)
        mysql_free_result(mysql_store_result(handle()));
}

std::vector<QStringList> Session::rows(const QByteArray& statement)
{
    qCDebug(storeLog).noquote() << "sends:" << statement;
    if (mysql_real_query(handle(), statement.constData(), static_cast<unsigned long>(statement.size())) != 0)
        fail();
    const std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(mysql_store_result(handle()),
                                                                          &mysql_free_result);
    std::vector<QStringList> rows;
    if (!result) {
        // No rows because the statement has none, or because reading them failed (a lost connection leaves
        // no field count behind).
        if (mysql_field_count(handle()) > 0 || mysql_errno(handle()) != 0)
            fail();
        return rows;
    }
    const unsigned columns = mysql_num_fields(result.get());
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
        const unsigned long* lengths = mysql_fetch_lengths(result.get());
        QStringList values;
        for (unsigned column = 0; column < columns; ++column) {
            values << (row[column] ? QString::fromUtf8(row[column], static_cast<qsizetype>(lengths[column]))
                                   : QString());
        }
        rows.push_back(values);
    }
    if (mysql_errno(handle()) != 0)
        fail();
    return rows;
}

unsigned Session::warningCount() const
{
    return mysql_warning_count(handle());
}

std::vector<Session::Warning> Session::warnings()
{
    std::vector<Warning> result;
    for (const QStringList& row : rows(QByteArrayLiteral("SHOW WARNINGS")))
        result.push_back({row.value(1).toUInt(), row.value(2)});
    return result;
}

PreparedStatement::PreparedStatement(Session& session, QStringView namedText,
                                     const std::vector<bool>& integerColumns)
    : session_(session)
    , handle_(mysql_stmt_init(session.handle()))
    , positional_(toPositional(namedText))
    , integerColumns_(integerColumns.begin(), integerColumns.end())
{
    if (!handle_)
        session.fail();
    qCDebug(storeLog).noquote() << "prepares:" << namedText;
    if (mysql_stmt_prepare(handle_.get(), positional_.text.constData(),
                           static_cast<unsigned long>(positional_.text.size())) != 0)
        fail();
    values_.resize(static_cast<std::size_t>(positional_.names.size()));

    const std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> metadata(
        mysql_stmt_result_metadata(handle_.get()), &mysql_free_result);
    if (!metadata)
        return;
    const unsigned columns = mysql_num_fields(metadata.get());
    const MYSQL_FIELD* fields = mysql_fetch_fields(metadata.get());
    integerColumns_.resize(columns, false);
    resultBinds_.resize(columns);
    numbers_.resize(columns);
    texts_.resize(columns);
    lengths_.resize(columns);
    nulls_ = std::make_unique<my_bool[]>(columns);
    errors_ = std::make_unique<my_bool[]>(columns);
    cells_.resize(columns);
    for (unsigned column = 0; column < columns; ++column) {
        columnNames_ << QString::fromUtf8(fields[column].name, fields[column].name_length);
        MYSQL_BIND& bind = resultBinds_[column];
        bind.is_null = &nulls_[column];
        bind.error = &errors_[column];
        bind.length = &lengths_[column];
        if (integerColumns_[column]) {
            bind.buffer_type = MYSQL_TYPE_LONG;
            bind.buffer = &numbers_[column];
        } else {
            texts_[column].resize(
                std::clamp(fields[column].length, smallestTextBuffer, largestFirstTextBuffer));
            bind.buffer_type = MYSQL_TYPE_STRING;
            bind.buffer = texts_[column].data();
            bind.buffer_length = static_cast<unsigned long>(texts_[column].size());
        }
    }
}

void PreparedStatement::fail() const
{
    // An error the server sends while the rows stream in (a cluster that aborts the transaction, a subquery
    // that fails on a later row) is kept on the session, not on the statement.
    if (mysql_stmt_errno(handle_.get()) == 0 && mysql_errno(session_.handle()) != 0)
        session_.fail();
    throw DatabaseError(mysql_stmt_errno(handle_.get()), QString::fromUtf8(mysql_stmt_error(handle_.get())));
}

void PreparedStatement::bind(QStringView name, BoundValue value)
{
    const QList<int> positions = positional_.positionsOf(name);
    if (positions.isEmpty())
        throw std::logic_error("no such parameter in the statement: " + name.toString().toStdString());
    for (const int position : positions)
        values_[static_cast<std::size_t>(position)] = value;
}

void PreparedStatement::execute()
{
    std::vector<MYSQL_BIND> parameters(values_.size());
    textValues_.clear();
    textValues_.reserve(values_.size()); // the binds point into it
    for (std::size_t position = 0; position < values_.size(); ++position) {
        MYSQL_BIND& parameter = parameters[position];
        if (auto* number = std::get_if<std::int32_t>(&values_[position])) {
            parameter.buffer_type = MYSQL_TYPE_LONG;
            parameter.buffer = number;
        } else {
            const QByteArray& text = textValues_.emplace_back(std::get<QString>(values_[position]).toUtf8());
            parameter.buffer_type = MYSQL_TYPE_STRING;
            parameter.buffer = const_cast<char*>(text.constData());
            parameter.buffer_length = static_cast<unsigned long>(text.size());
        }
    }
    if (!parameters.empty() && mysql_stmt_bind_param(handle_.get(), parameters.data()) != 0)
        fail();
    // The values bound stay out of it: a statement's text is all that is told.
    qCDebug(storeLog).noquote() << "executes:" << positional_.text;
    if (mysql_stmt_execute(handle_.get()) != 0)
        fail();
}

std::uint64_t PreparedStatement::affectedRows() const
{
    return mysql_stmt_affected_rows(handle_.get());
}

void PreparedStatement::startFetching()
{
    if (mysql_stmt_bind_result(handle_.get(), resultBinds_.data()) != 0)
        fail();
}

bool PreparedStatement::fetchNext()
{
    const int status = mysql_stmt_fetch(handle_.get());
    if (status == MYSQL_NO_DATA)
        return false;
    if (status == 1)
        fail();
    if (status == MYSQL_DATA_TRUNCATED)
        fetchTruncated();
    const std::size_t columns = cells_.size();
    for (std::size_t column = 0; column < columns; ++column) {
        Cell& cell = cells_[column];
        cell.isNull = nulls_[column] != 0;
        if (integerColumns_[column])
            cell.number = numbers_[column];
        else
            cell.text = std::string_view(texts_[column].data(),
                                         std::min<std::size_t>(lengths_[column], texts_[column].size()));
    }
    return true;
}

void PreparedStatement::fetchTruncated()
{
    bool grown = false;
    for (std::size_t column = 0; column < cells_.size(); ++column) {
        if (!errors_[column])
            continue;
        if (integerColumns_[column])
            throw ValueOutOfRangeError(columnNames_[static_cast<qsizetype>(column)]);
        // Longer than any value so far: grow the buffer and fetch this value again, whole.
        std::vector<char>& text = texts_[column];
        text.resize(lengths_[column]);
        MYSQL_BIND& bind = resultBinds_[column];
        bind.buffer = text.data();
        bind.buffer_length = static_cast<unsigned long>(text.size());
        if (mysql_stmt_fetch_column(handle_.get(), &bind, static_cast<unsigned>(column), 0) != 0)
            fail();
        grown = true;
    }
    // Rebound once every long value of the row is in: binding anew resets what the library knows of the
    // row's other columns, so a second long value would read as NULL. Binding also zeroes the lengths it
    // reports (Connector/C 3.3.19 does), while this row's values are still to be read.
    if (grown) {
        const std::vector<unsigned long> rowLengths = lengths_;
        startFetching();
        std::copy(rowLengths.begin(), rowLengths.end(), lengths_.begin());
    }
}

namespace {

// A number as the text protocol writes it, when it fits 32 bits: decimal digits after an optional sign
// (leading zeros too, as a ZEROFILL column has them).
bool readInteger(const char* text, unsigned long length, std::int32_t& value)
{
    const char* at = text;
    const char* const end = text + length;
    const bool negative = at != end && *at == '-';
    if (at != end && (*at == '-' || *at == '+'))
        ++at;
    if (at == end)
        return false;
    constexpr std::int64_t beyondLowest = std::int64_t{2147483648};
    std::int64_t magnitude = 0;
    // Nine digits cannot leave 32 bits: only a longer number is checked digit by digit.
    if (end - at <= 9) {
        for (; at != end; ++at) {
            const auto digit = static_cast<unsigned>(*at - '0');
            if (digit > 9)
                return false;
            magnitude = magnitude * 10 + digit;
        }
        value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
        return true;
    }
    for (; at != end; ++at) {
        const auto digit = static_cast<unsigned>(*at - '0');
        if (digit > 9)
            return false;
        magnitude = magnitude * 10 + digit;
        if (magnitude > beyondLowest)
            return false;
    }
    if (!negative && magnitude == beyondLowest)
        return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

} // namespace

StreamedResult::StreamedResult(Session& session, const QByteArray& statement,
                               const std::vector<bool>& integerColumns)
    : session_(session)
    , integerColumns_(integerColumns.begin(), integerColumns.end())
{
    MYSQL* handle = session.handle();
    qCDebug(storeLog).noquote() << "sends, its rows read as they arrive:" << statement;
    if (mysql_real_query(handle, statement.constData(), static_cast<unsigned long>(statement.size())) != 0)
        session.fail();
    result_.reset(mysql_use_result(handle));
    if (!result_) {
        if (mysql_errno(handle) != 0)
            session.fail();
        throw std::logic_error("a statement without rows was read as rows");
    }
    const unsigned columns = mysql_num_fields(result_.get());
    const MYSQL_FIELD* fields = mysql_fetch_fields(result_.get());
    for (unsigned column = 0; column < columns; ++column)
        columnNames_ << QString::fromUtf8(fields[column].name, fields[column].name_length);
    integerColumns_.resize(columns, 0);
    cells_.resize(columns);
}

StreamedResult::~StreamedResult()
{
    // A suspended read is carried to its end before the result goes, which then drops the rows still coming.
    try {
        while (waiting_ != 0 && next() != Step::End) {
        }
    } catch (const std::exception&) {
        // The session failed: nothing is left to read.
    }
}

StreamedResult::Step StreamedResult::next()
{
    if (done_)
        return Step::End;
    while (waiting_ != 0) {
        const int waitFor = waitMs();
        const platform::SocketReady ready =
            platform::waitForSocket(socket(), waitsForRead(), waitsForWrite(), waitFor);
        const Step step = resume(ready.readable, ready.writable, !ready.readable && !ready.writable);
        if (step != Step::Wait)
            return step;
    }
    return finished(mysql_fetch_row(result_.get()));
}

StreamedResult::Step StreamedResult::tryNext()
{
    if (done_)
        return Step::End;
    if (waiting_ != 0)
        return Step::Wait;
    if (!session_.nonBlocking())
        return finished(mysql_fetch_row(result_.get()));
    MYSQL_ROW row = nullptr;
    waiting_ = mysql_fetch_row_start(&row, result_.get());
    return waiting_ != 0 ? Step::Wait : finished(row);
}

StreamedResult::Step StreamedResult::resume(bool readable, bool writable, bool timedOut)
{
    if (waiting_ == 0)
        return tryNext();
    const int events = (readable ? MYSQL_WAIT_READ : 0) | (writable ? MYSQL_WAIT_WRITE : 0) |
                       (timedOut ? MYSQL_WAIT_TIMEOUT : 0);
    MYSQL_ROW row = nullptr;
    waiting_ = mysql_fetch_row_cont(&row, result_.get(), events);
    return waiting_ != 0 ? Step::Wait : finished(row);
}

bool StreamedResult::waitsForRead() const
{
    return (waiting_ & MYSQL_WAIT_READ) != 0;
}

bool StreamedResult::waitsForWrite() const
{
    return (waiting_ & MYSQL_WAIT_WRITE) != 0;
}

int StreamedResult::waitMs() const
{
    if ((waiting_ & MYSQL_WAIT_TIMEOUT) == 0)
        return -1;
    return static_cast<int>(mysql_get_timeout_value_ms(session_.handle()));
}

std::intptr_t StreamedResult::socket() const
{
    return static_cast<std::intptr_t>(mysql_get_socket(session_.handle()));
}

StreamedResult::Step StreamedResult::finished(MYSQL_ROW row)
{
    if (!row) {
        done_ = true;
        // The end of the rows, or a read that failed on the way (a lost connection, a timeout).
        if (mysql_errno(session_.handle()) != 0)
            session_.fail();
        return Step::End;
    }
    const unsigned long* lengths = mysql_fetch_lengths(result_.get());
    const std::size_t columns = cells_.size();
    for (std::size_t column = 0; column < columns; ++column) {
        Cell& cell = cells_[column];
        const char* value = row[column];
        cell.isNull = value == nullptr;
        if (cell.isNull) {
            cell.number = 0;
            cell.text = {};
        } else if (integerColumns_[column]) {
            if (!readInteger(value, lengths[column], cell.number))
                throw ValueOutOfRangeError(columnNames_[static_cast<qsizetype>(column)]);
        } else {
            cell.text = std::string_view(value, lengths[column]);
        }
    }
    return Step::Row;
}

} // namespace mariadb
