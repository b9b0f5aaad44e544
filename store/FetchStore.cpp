#include "store/FetchStore.h"

#include "platform/Platform.h"
#include "platform/Secret.h"
#include "store/ChangeLogColumns.h"
#include "store/DatabaseError.h"
#include "store/FetchColumns.h"
#include "store/ServerIdentity.h"
#include "store/Statements.h"
#include "store/Tables.h"

#include <mysqld_error.h>

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimeZone>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <tuple>
#include <variant>

namespace {

// Every session is strict, whatever the server's default: a value the table would cut or replace is
// refused whole instead of stored altered. Lock waits end well before the read timeout, with the
// server's own lock message rather than a lost connection.
int lockWaitSeconds(const ConnectionSettings& settings)
{
    return std::max(1, settings.readTimeoutSeconds / 2);
}

QString sessionSetUp(const ConnectionSettings& settings)
{
    const int lockWaitSeconds = ::lockWaitSeconds(settings);
    return QStringLiteral("SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), "
                          "'STRICT_ALL_TABLES'), SESSION innodb_lock_wait_timeout = %1, "
                          "SESSION lock_wait_timeout = %1")
        .arg(lockWaitSeconds);
}

bool isOn(const QString& value)
{
    return value.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
}

// How long the list's read goes on before the event loop gets its turn: the window answers within about this.
constexpr std::chrono::milliseconds listSlice{8};
// How often views are told of rows that came in meanwhile: not more often than the first, not less than the
// second.
constexpr std::chrono::milliseconds listShowEvery{250};
constexpr std::chrono::milliseconds listShowAtLeast{1000};

} // namespace

// The list's read while it is under way: the result, and what wakes it while the event loop runs (a timer for
// the next slice, the socket's readiness, the library's own time limit on a wait).
struct FetchStore::ListRead {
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

FetchStore::FetchStore(const ConnectionSettings& settings)
    : settings_(settings)
    , changeLog_(settings.logTable)
    , servers_(settings.socket.isEmpty()
                   ? parseServerList(settings.host, settings.port)
                   : std::vector<ServerAddress>{ServerAddress::localSocket(settings.socket)})
{
    fetchList_.setObjectName(QStringLiteral("ZQuery2"));
}

FetchStore::~FetchStore() = default;

ServerAddress FetchStore::server() const
{
    return serverInUse_.value_or(servers_.front());
}

QString FetchStore::serverDescription() const
{
    return server().display() + u'/' + settings_.database;
}

QString FetchStore::serverIdentity() const
{
    return identity_.isEmpty() ? QString() : identity_ + QStringLiteral(", database ") + settings_.database;
}

bool FetchStore::describesOneOfMine(const QString& description) const
{
    return std::any_of(servers_.cbegin(), servers_.cend(), [&](const ServerAddress& server) {
        return server.display() + u'/' + settings_.database == description;
    });
}

template <typename Operation> decltype(auto) FetchStore::guarded(Operation&& operation)
{
    finishFetchEntries();
    if (!session_) {
        // A transaction ends with its session: its statements never carry on in a new one.
        if (transactionOpen_)
            throw std::logic_error("a statement of a transaction whose session was lost");
        openSession();
    }
    try {
        return operation();
    } catch (const DatabaseError& error) {
        // A cluster node that left the primary component refuses every statement: the next command
        // starts again from the top of the list.
        if (error.connectionLost() || error.code() == ER_UNKNOWN_COM_ERROR)
            dropSession();
        throw;
    }
}

void FetchStore::connect()
{
    finishFetchEntries();
    if (session_) {
        const auto started = std::chrono::steady_clock::now();
        std::optional<DatabaseError> failure;
        try {
            // A cluster node can answer a ping while outside the primary component: it is asked instead.
            if (galera_ ? !refusalOf(*serverInUse_, stateOf(*session_)) : session_->alive())
                return;
        } catch (const DatabaseError& error) {
            failure = error;
        }
        if (!failure && !galera_)
            failure.emplace(mysql_errno(session_->handle()),
                            QString::fromUtf8(mysql_error(session_->handle())));
        dropSession();
        // A killed session fails its check at once. One that failed slowly met a server that stopped
        // answering, which would keep a new session waiting as long: this command ends here, and the next
        // one starts again from the top of the list.
        const auto waited = std::chrono::steady_clock::now() - started;
        const auto slow = std::chrono::milliseconds(500 * settings_.readTimeoutSeconds);
        if (failure && (transactionOpen_ || waited >= slow))
            throw *failure;
    }
    openSession();
}

void FetchStore::takePasswordsFrom(PasswordSource& source)
{
    passwordSource_ = &source;
    secret::wipe(settings_.password);
}

void FetchStore::openSession()
{
    std::vector<ServerRefusal> refusals;
    for (;;) {
        QString password = passwordSource_ ? passwordSource_->password() : settings_.password;
        bool opened = false;
        try {
            opened = tryEveryServer(password, refusals);
        } catch (...) {
            secret::wipe(password);
            throw;
        }
        secret::wipe(password);
        if (opened) {
            if (passwordSource_)
                passwordSource_->accepted();
            return;
        }
        const bool wrongPassword =
            std::any_of(refusals.cbegin(), refusals.cend(), [](const ServerRefusal& refusal) {
                return refusal.reason == ServerRefusal::Reason::Failed &&
                       (refusal.code == ER_ACCESS_DENIED_ERROR ||
                        refusal.code == ER_ACCESS_DENIED_NO_PASSWORD_ERROR);
            });
        if (!wrongPassword || !passwordSource_ || !passwordSource_->refused())
            break;
        refusals.clear();
    }
    // With one server there is nothing to compare: its own refusal, as the library words it.
    if (servers_.size() == 1 && refusals.front().reason == ServerRefusal::Reason::Failed)
        throw DatabaseError(refusals.front().code, refusals.front().detail);
    if (servers_.size() == 1 && refusals.front().reason == ServerRefusal::Reason::UnprotectedPassword)
        throw UnprotectedPasswordError();
    throw NoServerError(std::move(refusals));
}

bool FetchStore::tryEveryServer(const QString& password, std::vector<ServerRefusal>& refusals)
{
    const auto tell = [this](ConnectStep step, const ServerAddress& server) {
        if (watcher_)
            watcher_(step, server);
    };
    for (const ServerAddress& server : servers_) {
        lastServer_ = server;
        tell(ConnectStep::Trying, server);
        bool opened = false;
        try {
            opened = openOn(server, password, refusals);
        } catch (...) {
            tell(ConnectStep::Failed, server);
            throw;
        }
        if (opened) {
            serverInUse_ = server;
            tell(ConnectStep::Opened, server);
            return true;
        }
        tell(ConnectStep::Failed, server);
    }
    return false;
}

FetchStore::ServerState FetchStore::stateOf(mariadb::Session& session) const
{
    QHash<QString, QString> values;
    const auto read = [&](const QString& statement) {
        for (const QStringList& row : session.rows(statement.toUtf8()))
            values.insert(row.value(0).toLower(), row.value(1));
    };
    read(Statements::serverVariables);
    ServerState state;
    state.galera = isOn(values.value(QStringLiteral("wsrep_on")));
    state.readOnly = isOn(values.value(QStringLiteral("read_only")));
    if (!state.galera) {
        state.identity = serverIdentityOf(values);
        return state;
    }
    read(Statements::clusterStatus);
    state.identity = serverIdentityOf(values);
    state.clusterStatus = values.value(QStringLiteral("wsrep_cluster_status"));
    // A Galera release without wsrep_reject_queries cannot reject them.
    state.ready =
        isOn(values.value(QStringLiteral("wsrep_ready"))) &&
        values.value(QStringLiteral("wsrep_reject_queries"), QStringLiteral("NONE")) == QLatin1String("NONE");
    return state;
}

std::optional<ServerRefusal> FetchStore::refusalOf(const ServerAddress& server,
                                                   const ServerState& state) const
{
    using Reason = ServerRefusal::Reason;
    // One server is used as it is: its reads still work, and a write meets the server's own refusal.
    if (servers_.size() == 1)
        return std::nullopt;
    if (state.galera && state.clusterStatus != QLatin1String("Primary"))
        return ServerRefusal{server, Reason::NotPrimary, state.clusterStatus};
    if (state.galera && !state.ready)
        return ServerRefusal{server, Reason::NotReady, QStringLiteral("wsrep_ready")};
    if (state.readOnly)
        return ServerRefusal{server, Reason::ReadOnly, {}};
    return std::nullopt;
}

bool FetchStore::openOn(const ServerAddress& server, const QString& password,
                        std::vector<ServerRefusal>& refusals)
{
    using Reason = ServerRefusal::Reason;
    try {
        auto session = std::make_unique<mariadb::Session>(settings_, password, server,
                                                          QStringList{sessionSetUp(settings_)});
        ServerState state;
        try {
            state = stateOf(*session);
            if (const std::optional<ServerRefusal> refusal = refusalOf(server, state)) {
                refusals.push_back(*refusal);
                return false;
            }
        } catch (const DatabaseError& error) {
            if (error.connectionLost())
                throw;
            // Every server answers these: one that refuses them is not used, and nothing more is sent to it.
            refusals.push_back({server, Reason::StateUnreadable, error.message(), error.code()});
            return false;
        }
        // Reads on a cluster node wait until it has applied every write committed anywhere, so a publish
        // is seen whole on whichever node the next session lands.
        if (state.galera)
            session->execute(QByteArrayLiteral("SET SESSION wsrep_sync_wait = 1"));
        session_ = std::move(session);
        galera_ = state.galera;
        identity_ = state.identity;
        return true;
    } catch (const DatabaseError& error) {
        refusals.push_back({server, Reason::Failed, error.message(), error.code()});
        return false;
    } catch (const UnprotectedPasswordError&) {
        refusals.push_back({server, Reason::UnprotectedPassword, {}});
        return false;
    } catch (const TlsPinUncheckedError& error) {
        if (servers_.size() == 1)
            throw;
        refusals.push_back({server, ServerRefusal::Reason::PinUnchecked, error.detail(), 0});
        return false;
    }
}

void FetchStore::startOver()
{
    finishFetchEntries();
    dropSession();
    connect();
}

void FetchStore::dropSession()
{
    for (auto& statement : statements_)
        statement.reset();
    session_.reset();
    serverInUse_.reset();
    galera_ = false;
    identity_.clear();
    changeLogInsertAllowed_ = false;
    entryDeleteAllowed_ = false;
    entryDeleteRefused_.reset();
    entryInsertAllowed_ = false;
    limitUpdateAllowed_ = false;
    changesLocked_ = false; // the server lets it go with the session
}

mariadb::PreparedStatement& FetchStore::prepared(Query query)
{
    // Each query's text and which of its result columns are integers; in the order of Query.
    struct Prepared {
        QString text;
        std::vector<bool> integerColumns;
    };
    const std::array<Prepared, queryCount> queries{{
        {Statements::readVersionLimit, {true}},
        {Statements::insertFetchEntry, {}},
        {Statements::updateVersionLimit, {}},
        {Statements::lockVersionLimit, {true}},
        {Statements::tableRollbacks(settings_.logTable), {false, false, false}},
        {Statements::touchVersionLimit, {}},
        {Statements::deleteOneEntry, {}},
        {Statements::deleteAllowed, {}},
        {Statements::insertAllowed, {}},
        {Statements::updateAllowed, {}},
        {Statements::takeChangeLock, {false}},
        {Statements::releaseChangeLock, {false}},
        {changeLog_.insert, {}},
        {changeLog_.insertAllowed, {}},
        {changeLog_.byId, Statements::ChangeLog::integerColumns()},
        {changeLog_.newestStanding, Statements::ChangeLog::integerColumns()},
        {changeLog_.standingAfter, Statements::ChangeLog::integerColumns()},
        {changeLog_.undosOf, Statements::ChangeLog::integerColumns()},
        {changeLog_.newest, Statements::ChangeLog::integerColumns()},
        {changeLog_.all, Statements::ChangeLog::integerColumns()},
        {changeLog_.presence, {false}},
        {changeLog_.accountProbe, {}},
    }};
    auto& statement = statements_[static_cast<std::size_t>(query)];
    if (!statement) {
        const Prepared& prepared = queries[static_cast<std::size_t>(query)];
        statement =
            std::make_unique<mariadb::PreparedStatement>(*session_, prepared.text, prepared.integerColumns);
    }
    return *statement;
}

void FetchStore::throwOnWarnings()
{
    if (session_->warningCount() == 0)
        return;
    const std::vector<mariadb::Session::Warning> warnings = session_->warnings();
    if (warnings.empty())
        throw WriteWarningError(0, QString());
    throw WriteWarningError(warnings.front().code, warnings.front().message);
}

namespace {

std::optional<std::int32_t> firstNumber(mariadb::PreparedStatement& statement)
{
    std::optional<std::int32_t> number;
    statement.forEachRow([&](std::span<const mariadb::Cell> cells) {
        if (!number && !cells[0].isNull)
            number = cells[0].number;
    });
    return number;
}

QString textOf(const mariadb::Cell& cell)
{
    return cell.isNull ? QString()
                       : QString::fromUtf8(cell.text.data(), static_cast<qsizetype>(cell.text.size()));
}

// The one table a view selects from, as the server writes a view's definition (select ... from
// `schema`.`table`, perhaps with a where clause): nothing for a join, a union, a subquery or a hidden
// definition.
std::optional<std::pair<QString, QString>> singleTableUnder(const QString& definition)
{
    static const QRegularExpression single(
        QStringLiteral(R"(\sfrom\s+`((?:[^`]|``)+)`\.`((?:[^`]|``)+)`\s*(?:where\s.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression more(QStringLiteral(R"(\(\s*select\s|\sunion\s)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = single.match(definition);
    if (!match.hasMatch() || definition.contains(more))
        return std::nullopt;
    const auto unquoted = [](QString name) {
        return name.replace(QStringLiteral("``"), QStringLiteral("`"));
    };
    return std::pair{unquoted(match.captured(1)), unquoted(match.captured(2))};
}

// Each value under the marker its column names.
void bindEntry(mariadb::PreparedStatement& statement, const FetchEntry& entry)
{
    for (std::size_t column = 0; column < FetchColumns::count; ++column)
        std::visit([&](const auto& value) { statement.bind(FetchColumns::name(column), value); },
                   entry.value(column));
}

// What a change's row binds to a column's marker; the server sets the columns that have none.
mariadb::BoundValue boundValue(const ChangeRow& row, ChangeLogColumns::Column column)
{
    using namespace ChangeLogColumns;
    switch (column) {
    case ChangeId:
        return row.changeId;
    case ChangedAt:
    case DbAccount:
        break;
    case Operator:
        return row.operatorName;
    case Machine:
        return row.machine;
    case FrontEnd:
        return row.frontEnd;
    case Action:
        return row.action;
    case Entries:
        return row.entries;
    case LimitBefore:
        return row.limitBefore ? QString::number(*row.limitBefore) : QString();
    case LimitAfter:
        return row.limitAfter;
    case Undoes:
        return row.undoes;
    // Beyond 32 bits: as decimal text, which the server takes for its BIGINT columns.
    case ListCount:
        return QString::number(row.listAfter.count);
    case ListDigest:
        return QString::number(row.listAfter.digest);
    case Outcome:
        return row.outcome;
    }
    return QString();
}

} // namespace

std::optional<std::int32_t> FetchStore::readVersionLimit(std::int32_t applicationId)
{
    return guarded([&] {
        mariadb::PreparedStatement& statement = prepared(Query::ReadVersionLimit);
        statement.bind(u"ApplicationId", applicationId);
        statement.execute();
        return firstNumber(statement);
    });
}

std::unique_ptr<mariadb::StreamedResult> FetchStore::startListResult()
{
    // The list's statement has no parameters: its rows come in the text protocol, which costs the client
    // least, one by one as the server sends them.
    static const QByteArray statement = Statements::listFetchEntries.toUtf8();
    return std::make_unique<mariadb::StreamedResult>(*session_, statement, FetchColumns::integerColumns());
}

void FetchStore::listFetchEntries()
{
    fetchList_.clear();
    guarded([&] {
        try {
            const std::unique_ptr<mariadb::StreamedResult> result = startListResult();
            fetchList_.begin(result->columnNames());
            while (result->next() == mariadb::StreamedResult::Step::Row)
                fetchList_.append(result->cells());
            fetchList_.end();
        } catch (...) {
            fetchList_.clear();
            throw;
        }
    });
}

void FetchStore::streamFetchEntries(const std::function<void(const QStringList&)>& onColumns,
                                    const std::function<void(std::span<const mariadb::Cell>)>& onRow)
{
    guarded([&] {
        const std::unique_ptr<mariadb::StreamedResult> result = startListResult();
        onColumns(result->columnNames());
        while (result->next() == mariadb::StreamedResult::Step::Row)
            onRow(result->cells());
    });
}

void FetchStore::readFetchEntries(WhenWhole whenWhole)
{
    fetchList_.clear();
    bool whole = false;
    guarded([&] {
        try {
            auto read = std::make_unique<ListRead>();
            read->result = startListResult();
            fetchList_.begin(read->result->columnNames());
            listRead_ = std::move(read);
            whole = readListBlocking(firstListRows);
        } catch (...) {
            listRead_.reset();
            fetchList_.clear();
            throw;
        }
    });
    if (whole) {
        listRead_.reset();
        fetchList_.end();
        if (whenWhole)
            whenWhole(nullptr);
        return;
    }
    fetchList_.showArrived();
    ListRead& read = *listRead_;
    read.whenWhole = std::move(whenWhole);
    read.slice.setSingleShot(true);
    read.slice.setInterval(0);
    QObject::connect(&read.slice, &QTimer::timeout, &read.slice, [this] { pumpList(Wake::Slice); });
    read.timeout.setSingleShot(true);
    QObject::connect(&read.timeout, &QTimer::timeout, &read.timeout, [this] { pumpList(Wake::Timeout); });
    read.slice.start();
}

bool FetchStore::readListBlocking(int rows)
{
    ListRead& read = *listRead_;
    for (int row = 0; rows < 0 || row < rows; ++row) {
        if (read.result->next() == mariadb::StreamedResult::Step::End)
            return true;
        if (!read.dropping)
            fetchList_.append(read.result->cells());
    }
    return false;
}

bool FetchStore::listArriving() const
{
    return listRead_ && !listRead_->dropping;
}

void FetchStore::dropFetchEntries(std::function<void()> whenDropped)
{
    if (!listRead_) {
        if (whenDropped)
            whenDropped();
        return;
    }
    listRead_->dropping = true;
    listRead_->whenWhole = nullptr;
    listRead_->whenDropped = std::move(whenDropped);
    fetchList_.clear();
}

void FetchStore::finishFetchEntries()
{
    // A whenWhole or whenDropped may start another read: that one is ended too.
    while (listRead_) {
        bool ended = false;
        try {
            ListRead& read = *listRead_;
            read.slice.stop();
            read.timeout.stop();
            read.readable.reset();
            read.writable.reset();
            ended = readListBlocking(-1);
        } catch (...) {
            failedListRead(std::current_exception());
            continue;
        }
        if (ended)
            endListRead(nullptr);
    }
}

void FetchStore::pumpList(Wake wake)
{
    if (!listRead_)
        return;
    using Step = mariadb::StreamedResult::Step;
    ListRead& read = *listRead_;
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
                    fetchList_.append(result.cells());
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
            fetchList_.showArrived();
            listRead_->shown = std::chrono::steady_clock::now();
            waitForListRows();
        }
    } catch (...) {
        failedListRead(std::current_exception());
        return;
    }
    if (ended)
        endListRead(nullptr);
}

void FetchStore::showArrivedRows()
{
    // Views are told of new rows at most every quarter of a second, and then only when they add a quarter to
    // what views have or a second has passed: each time costs a view a walk over every row it has (the grid's
    // row positions), so a million rows are told in a few steps, and a slow server's still show each second.
    ListRead& read = *listRead_;
    const auto since = std::chrono::steady_clock::now() - read.shown;
    if (since < listShowEvery ||
        (4 * fetchList_.pendingRows() < fetchList_.heldRows() && since < listShowAtLeast))
        return;
    fetchList_.showArrived();
    read.shown = std::chrono::steady_clock::now();
}

void FetchStore::waitForListRows()
{
    ListRead& read = *listRead_;
    mariadb::StreamedResult& result = *read.result;
    const auto notifier = [&](std::unique_ptr<QSocketNotifier>& held, QSocketNotifier::Type type) {
        if (!held) {
            held = std::make_unique<QSocketNotifier>(static_cast<qintptr>(result.socket()), type);
            QObject::connect(held.get(), &QSocketNotifier::activated, held.get(),
                             [this] { pumpList(Wake::Socket); });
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

void FetchStore::endListRead(std::exception_ptr failure)
{
    const std::unique_ptr<ListRead> read = std::move(listRead_);
    read->result.reset();
    if (read->dropping) {
        if (read->whenDropped)
            read->whenDropped();
        return;
    }
    if (failure)
        fetchList_.clear();
    else
        fetchList_.end();
    if (read->whenWhole)
        read->whenWhole(failure);
}

void FetchStore::failedListRead(std::exception_ptr failure)
{
    // As any operation's failure: a lost session is not used again.
    try {
        std::rethrow_exception(failure);
    } catch (const DatabaseError& error) {
        if (error.connectionLost() || error.code() == ER_UNKNOWN_COM_ERROR) {
            // The result goes with its session, without reading what cannot come.
            if (listRead_)
                listRead_->result.reset();
            std::unique_ptr<ListRead> read = std::move(listRead_);
            dropSession();
            listRead_ = std::move(read);
        }
    } catch (...) {
    }
    if (listRead_)
        endListRead(failure);
}

void FetchStore::insertFetchEntry(const FetchEntry& entry)
{
    guarded([&] {
        mariadb::PreparedStatement& statement = prepared(Query::InsertFetchEntry);
        bindEntry(statement, entry);
        statement.execute();
        throwOnWarnings();
    });
}

int FetchStore::deleteOneEntry(const FetchEntry& entry)
{
    return guarded([&] {
        mariadb::PreparedStatement& statement = prepared(Query::DeleteOneEntry);
        bindEntry(statement, entry);
        statement.execute();
        const auto deleted = static_cast<int>(statement.affectedRows());
        throwOnWarnings();
        return deleted;
    });
}

int FetchStore::updateVersionLimit(std::int32_t applicationId, std::int32_t versionLimit)
{
    fetchList_.clear();
    return guarded([&] {
        mariadb::PreparedStatement& statement = prepared(Query::UpdateVersionLimit);
        statement.bind(u"VersionLimit", versionLimit);
        statement.bind(u"ApplicationId", applicationId);
        statement.execute();
        const auto matched = static_cast<int>(statement.affectedRows());
        throwOnWarnings();
        return matched;
    });
}

int FetchStore::touchVersionLimit(std::int32_t applicationId)
{
    return guarded([&] {
        mariadb::PreparedStatement& statement = prepared(Query::TouchVersionLimit);
        statement.bind(u"ApplicationId", applicationId);
        statement.execute();
        return static_cast<int>(statement.affectedRows());
    });
}

std::optional<std::int32_t> FetchStore::lockVersionLimit(std::int32_t applicationId)
{
    return guarded([&] {
        mariadb::PreparedStatement& statement = prepared(Query::LockVersionLimit);
        statement.bind(u"ApplicationId", applicationId);
        waitingFor(statement, {});
        return firstNumber(statement);
    });
}

void FetchStore::waitingFor(mariadb::PreparedStatement& statement, const QString& changeLock)
{
    if (lockWatcher_) {
        MYSQL* handle = session_->handle();
        const QString version = QString::fromUtf8(mysql_get_server_info(handle));
        lockWatcher_(true,
                     {server(), mysql_thread_id(handle),
                      !version.contains(QLatin1String("MariaDB")) && version.section(u'.', 0, 0).toInt() >= 8,
                      changeLock});
    }
    const auto waited = qScopeGuard([&] {
        if (lockWatcher_)
            lockWatcher_(false, {});
    });
    statement.execute();
}

FetchStore::TableRollbacks FetchStore::tableRollbacks()
{
    return guarded([&] {
        mariadb::PreparedStatement& statement = prepared(Query::TableRollbacks);
        statement.execute();
        QString entriesTable;
        QString limitTable;
        QString changeLog;
        statement.forEachRow([&](std::span<const mariadb::Cell> cells) {
            entriesTable = textOf(cells[0]);
            limitTable = textOf(cells[1]);
            changeLog = textOf(cells[2]);
        });
        TableRollbacks rollbacks;
        rollbacks.entriesTable = rollbackOf(entriesTable, Tables::fetchEntries);
        rollbacks.limitTable = rollbackOf(limitTable, Tables::versionLimits);
        if (!changeLog.isEmpty())
            rollbacks.changeLog = rollbackOf(changeLog, settings_.logTable);
        return rollbacks;
    });
}

void FetchStore::checkEntryDelete()
{
    if (entryDeleteAllowed_)
        return;
    if (entryDeleteRefused_)
        throw *entryDeleteRefused_;
    try {
        guarded([&] { prepared(Query::DeleteAllowed).execute(); });
    } catch (const DatabaseError& error) {
        if (session_ && error.code() == ER_TABLEACCESS_DENIED_ERROR)
            entryDeleteRefused_ = error;
        throw;
    }
    entryDeleteAllowed_ = true;
}

void FetchStore::checkEntryInsert()
{
    if (entryInsertAllowed_)
        return;
    guarded([&] { prepared(Query::InsertAllowed).execute(); });
    entryInsertAllowed_ = true;
}

void FetchStore::checkLimitUpdate()
{
    if (limitUpdateAllowed_)
        return;
    guarded([&] { prepared(Query::UpdateAllowed).execute(); });
    limitUpdateAllowed_ = true;
}

QString FetchStore::changeLockName() const
{
    // A name is at most 64 characters on MySQL 5.7 and later: a long database name is named by its hash.
    const QString prefix = QStringLiteral("fetch_publisher:");
    if (prefix.size() + settings_.database.size() <= 64)
        return prefix + settings_.database;
    return prefix + QString::fromLatin1(
                        QCryptographicHash::hash(settings_.database.toUtf8(), QCryptographicHash::Sha256)
                            .toHex()
                            .left(32));
}

std::optional<bool> FetchStore::changeLockFree()
{
    return guarded([&]() -> std::optional<bool> {
        if (galera_)
            return std::nullopt;
        mariadb::PreparedStatement& statement = prepared(Query::TakeChangeLock);
        statement.bind(u"Name", changeLockName());
        statement.bind(u"Seconds", 0);
        statement.execute();
        QString got;
        statement.forEachRow([&](std::span<const mariadb::Cell> cells) { got = textOf(cells[0]); });
        if (got != QLatin1String("1"))
            return false;
        changesLocked_ = true;
        unlockChanges();
        return true;
    });
}

void FetchStore::lockChanges()
{
    guarded([&] {
        if (galera_ || changesLocked_)
            return;
        mariadb::PreparedStatement& statement = prepared(Query::TakeChangeLock);
        const int seconds = lockWaitSeconds(settings_);
        statement.bind(u"Name", changeLockName());
        statement.bind(u"Seconds", seconds);
        waitingFor(statement, changeLockName());
        QString got;
        statement.forEachRow([&](std::span<const mariadb::Cell> cells) { got = textOf(cells[0]); });
        // 0: another session held it all the while; NULL: the wait ended otherwise (the session was killed).
        if (got != QLatin1String("1"))
            throw ChangeLockBusyError(changeLockName(), seconds);
        changesLocked_ = true;
    });
}

void FetchStore::unlockChanges() noexcept
{
    if (!changesLocked_ || !session_)
        return;
    changesLocked_ = false;
    try {
        mariadb::PreparedStatement& statement = prepared(Query::ReleaseChangeLock);
        statement.bind(u"Name", changeLockName());
        statement.execute();
        statement.forEachRow([](std::span<const mariadb::Cell>) {});
    } catch (const std::exception&) {
        // A session that cannot release it has gone, and the server let the lock go with it.
        dropSession();
    }
}

FetchStore::Rollback FetchStore::rollbackOf(const QString& said, const QString& table, TableFacts* facts)
{
    // A view over a view is followed a few levels down, no further.
    constexpr int deepest = 4;
    QString kind = said;
    QString schema = settings_.database;
    QString name = table;
    for (int depth = 0; depth <= deepest; ++depth) {
        if (kind == QLatin1String("YES"))
            return Rollback::Yes;
        if (kind == QLatin1String("NO"))
            return Rollback::No;
        if (kind != QLatin1String("VIEW") || depth == deepest)
            return Rollback::Unknown;
        mariadb::PreparedStatement definition(*session_, Statements::viewDefinition);
        definition.bind(u"Schema", schema);
        definition.bind(u"TableName", name);
        definition.execute();
        QString text;
        definition.forEachRow([&](std::span<const mariadb::Cell> cells) { text = textOf(cells[0]); });
        const std::optional<std::pair<QString, QString>> base = singleTableUnder(text);
        if (!base)
            return Rollback::Unknown; // the definition is hidden (no SHOW VIEW) or not over one table
        std::tie(schema, name) = *base;
        mariadb::PreparedStatement under(*session_, Statements::tableRollback);
        under.bind(u"Schema", schema);
        under.bind(u"TableName", name);
        under.execute();
        kind.clear();
        QString engine;
        under.forEachRow([&](std::span<const mariadb::Cell> cells) {
            kind = textOf(cells[0]);
            engine = textOf(cells[1]);
        });
        if (facts && depth == 0)
            facts->baseTable = schema + u'.' + name;
        if (facts)
            facts->engine = engine;
    }
    return Rollback::Unknown;
}

std::optional<FetchStore::Rollback> FetchStore::changeLogPresence()
{
    return guarded([&]() -> std::optional<Rollback> {
        mariadb::PreparedStatement& statement = prepared(Query::ChangeLogPresence);
        statement.execute();
        QString said;
        statement.forEachRow([&](std::span<const mariadb::Cell> cells) { said = textOf(cells[0]); });
        if (said.isEmpty())
            return std::nullopt;
        return rollbackOf(said, settings_.logTable);
    });
}

void FetchStore::checkChangeLogInsert()
{
    if (changeLogInsertAllowed_)
        return;
    guarded([&] { prepared(Query::ChangeLogInsertAllowed).execute(); });
    changeLogInsertAllowed_ = true;
}

void FetchStore::insertChange(const ChangeRow& row)
{
    guarded([&] {
        mariadb::PreparedStatement& statement = prepared(Query::InsertChange);
        for (const ChangeLogColumns::Description& column : ChangeLogColumns::all)
            if (column.parameter)
                statement.bind(QString::fromLatin1(column.parameter), boundValue(row, column.column));
        statement.execute();
        throwOnWarnings();
    });
}

std::optional<FetchStore::LogAccount> FetchStore::changeLogAccount()
{
    if (changeLogPresence() != Rollback::Yes)
        return std::nullopt;
    const QString probe = QUuid::createUuid().toString(QUuid::Id128);
    Transaction transaction(*this);
    guarded([&] {
        mariadb::PreparedStatement& statement = prepared(Query::AccountProbe);
        statement.bind(u"ChangeId", probe);
        statement.execute();
    });
    const std::optional<ChangeRow> row = change(probe);
    const QString login = guarded([&] {
        const std::vector<QStringList> rows = session_->rows(Statements::sessionLogin.toUtf8());
        return rows.empty() ? QString() : rows.front().value(0);
    });
    transaction.rollback();
    if (!row || row->account == Statements::ChangeLog::accountProbeValue)
        return LogAccount::Client;
    return row->account == login ? LogAccount::Server : LogAccount::Other;
}

std::optional<ChangeRow> FetchStore::change(const QString& changeId)
{
    return oneChange(Query::ChangeById, changeId);
}

std::optional<ChangeRow> FetchStore::newestStandingChange()
{
    return oneChange(Query::NewestStandingChange);
}

std::optional<ChangeRow> FetchStore::standingChangeAfter(const QString& changeId)
{
    return oneChange(Query::StandingChangeAfter, changeId);
}

std::vector<ChangeRow> FetchStore::undosOf(const QString& changeId)
{
    return guarded([&] {
        mariadb::PreparedStatement& statement = prepared(Query::UndosOf);
        statement.bind(u"ChangeId", changeId);
        statement.execute();
        return readChanges(statement);
    });
}

std::vector<ChangeRow> FetchStore::changes(std::optional<int> count)
{
    return guarded([&] {
        mariadb::PreparedStatement& statement = prepared(count ? Query::NewestChanges : Query::AllChanges);
        if (count)
            statement.bind(u"Count", *count);
        statement.execute();
        return readChanges(statement);
    });
}

std::optional<ChangeRow> FetchStore::oneChange(Query query, const QString& changeId)
{
    return guarded([&]() -> std::optional<ChangeRow> {
        mariadb::PreparedStatement& statement = prepared(query);
        if (query == Query::ChangeById || query == Query::StandingChangeAfter)
            statement.bind(u"ChangeId", changeId);
        statement.execute();
        std::vector<ChangeRow> rows = readChanges(statement);
        if (rows.empty())
            return std::nullopt;
        return rows.front();
    });
}

std::vector<ChangeRow> FetchStore::readChanges(mariadb::PreparedStatement& statement)
{
    std::vector<ChangeRow> rows;
    statement.forEachRow([&](std::span<const mariadb::Cell> cells) {
        using namespace ChangeLogColumns;
        ChangeRow row;
        row.changeId = textOf(cells[ChangeId]);
        // Milliseconds are what the column keeps; the server writes microseconds.
        row.time = QDateTime::fromString(textOf(cells[ChangedAt]).left(23),
                                         QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        row.time.setTimeZone(QTimeZone::utc());
        row.account = textOf(cells[DbAccount]);
        row.operatorName = textOf(cells[Operator]);
        row.machine = textOf(cells[Machine]);
        row.frontEnd = textOf(cells[FrontEnd]);
        row.action = textOf(cells[Action]);
        row.entries = textOf(cells[Entries]);
        if (!cells[LimitBefore].isNull)
            row.limitBefore = cells[LimitBefore].number;
        row.limitAfter = cells[LimitAfter].number;
        row.undoes = textOf(cells[Undoes]);
        row.listAfter = {textOf(cells[ListCount]).toLongLong(), textOf(cells[ListDigest]).toLongLong()};
        row.outcome = textOf(cells[Outcome]);
        rows.push_back(row);
    });
    return rows;
}

FetchStore::SessionFacts FetchStore::sessionFacts()
{
    return guarded([&] {
        SessionFacts facts;
        MYSQL* handle = session_->handle();
        facts.serverVersion = QString::fromUtf8(mysql_get_server_info(handle));
        const ServerState state = stateOf(*session_);
        facts.identity = state.identity;
        facts.galera = state.galera;
        facts.readOnly = state.readOnly;
        facts.ready = state.ready;
        facts.clusterStatus = state.clusterStatus;
        if (const char* cipher = mysql_get_ssl_cipher(handle)) {
            facts.tlsCipher = QString::fromLatin1(cipher);
            const char* version = nullptr;
            if (mariadb_get_infov(handle, MARIADB_CONNECTION_TLS_VERSION, &version) == 0 && version)
                facts.tlsVersion = QString::fromLatin1(version);
        }
        for (const QStringList& row : session_->rows(Statements::currentAccount.toUtf8()))
            facts.account = row.value(0);
        for (const QStringList& row : session_->rows(Statements::accountGrants.toUtf8()))
            facts.grants << row.value(0);
        return facts;
    });
}

std::vector<FetchStore::TableFacts> FetchStore::tableFacts()
{
    return guarded([&] {
        std::vector<TableFacts> tables;
        for (const QStringList& row : session_->rows(Statements::tableEngines.toUtf8())) {
            TableFacts facts{row.value(0), row.value(2), Rollback::Unknown, row.value(1) == u"VIEW", {}};
            facts.rollback = rollbackOf(row.value(1), facts.name, &facts);
            tables.push_back(facts);
        }
        return tables;
    });
}

std::int64_t FetchStore::countFetchEntries()
{
    return guarded([&] {
        const std::vector<QStringList> rows = session_->rows(Statements::countFetchEntries.toUtf8());
        return rows.empty() ? std::int64_t{0} : rows.front().value(0).toLongLong();
    });
}

FetchStore::Transaction::Transaction(FetchStore& store)
    : store_(store)
{
    store_.guarded([&] { store_.session_->execute(QByteArrayLiteral("START TRANSACTION")); });
    store_.transactionOpen_ = true;
}

FetchStore::Transaction::~Transaction()
{
    if (!finished_) {
        try {
            rollback();
        } catch (const std::exception&) {
            // The session is gone, and the server rolled back what it could with it.
        }
    }
    store_.transactionOpen_ = false;
}

void FetchStore::Transaction::commit()
{
    store_.guarded([&] { store_.session_->execute(QByteArrayLiteral("COMMIT")); });
    finished_ = true;
}

bool FetchStore::Transaction::rollback()
{
    finished_ = true;
    if (!store_.session_)
        return false;
    return store_.guarded([&] {
        store_.session_->execute(QByteArrayLiteral("ROLLBACK"));
        if (store_.session_->warningCount() == 0)
            return true;
        const auto warnings = store_.session_->warnings();
        return std::none_of(warnings.begin(), warnings.end(), [](const mariadb::Session::Warning& warning) {
            return warning.code == ER_WARNING_NOT_COMPLETE_ROLLBACK;
        });
    });
}
