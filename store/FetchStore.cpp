#include "store/FetchStore.h"

#include "store/DatabaseError.h"
#include "store/FetchColumns.h"
#include "store/Logging.h"
#include "store/Statements.h"

#include <mysqld_error.h>

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QUuid>

#include <chrono>
#include <stdexcept>

using mariadb::textOf;

namespace {

// Gives nothing both for no row and for NULL. Later rows are still visited but do not change the
// answer.
std::optional<std::int32_t> firstNumber(mariadb::PreparedStatement& statement)
{
    std::optional<std::int32_t> number;
    statement.forEachRow([&](std::span<const mariadb::Cell> cells) {
        if (!number && !cells[0].isNull)
            number = cells[0].number;
    });
    return number;
}

// Each value under the marker its column names.
void bindEntry(mariadb::PreparedStatement& statement, const FetchEntry& entry)
{
    // visit() hands bind() the integer or the text that the column holds, so one loop serves all
    // six columns.
    for (std::size_t column = 0; column < FetchColumns::count; ++column)
        std::visit([&](const auto& value) { statement.bind(FetchColumns::name(column), value); },
                   entry.value(column));
}

} // namespace

FetchStore::FetchStore(const ConnectionSettings& settings)
    : servers_(settings)
    , session_(servers_)
    , changeLog_(session_, settings.logTable)
    , facts_(session_, servers_, changeLog_.statements())
    , listReader_(session_)
{
    session_.doFirst([this] { listReader_.finish(); });
    session_.whenClosed([this] {
        entryDeleteAllowed_ = false;
        entryDeleteRefused_.reset();
        entryInsertAllowed_ = false;
        limitUpdateAllowed_ = false;
        changesLocked_ = false; // the server lets it go with the session
    });
}

FetchStore::~FetchStore() = default;

QString FetchStore::serverIdentity() const
{
    return session_.identity().isEmpty() ? QString()
                                         : session_.identity() + QStringLiteral(", database ") + database();
}

void FetchStore::connect()
{
    session_.connect();
}

void FetchStore::startOver()
{
    listReader_.finish();
    session_.close();
    session_.connect();
}

std::optional<std::int32_t> FetchStore::readVersionLimit(std::int32_t applicationId)
{
    return session_.guarded([&] {
        mariadb::PreparedStatement& statement = session_.prepared(Statements::readVersionLimit);
        statement.bind(u"ApplicationId", applicationId);
        statement.execute();
        return firstNumber(statement);
    });
}

void FetchStore::listFetchEntries(FetchList& list)
{
    lastList_ = &list;
    listReader_.readWhole(list);
}

void FetchStore::streamFetchEntries(const std::function<void(const QStringList&)>& onColumns,
                                    const std::function<void(std::span<const mariadb::Cell>)>& onRow)
{
    listReader_.stream(onColumns, onRow);
}

void FetchStore::readFetchEntries(FetchList& list, WhenWhole whenWhole)
{
    lastList_ = &list;
    listReader_.readArriving(list, firstListRows, std::move(whenWhole));
}

void FetchStore::insertFetchEntry(const FetchEntry& entry)
{
    session_.guarded([&] {
        mariadb::PreparedStatement& statement = session_.prepared(Statements::insertFetchEntry);
        bindEntry(statement, entry);
        statement.execute();
        session_.throwOnWarnings();
    });
}

int FetchStore::deleteOneEntry(const FetchEntry& entry)
{
    return session_.guarded([&] {
        mariadb::PreparedStatement& statement = session_.prepared(Statements::deleteOneEntry);
        bindEntry(statement, entry);
        statement.execute();
        const auto deleted = static_cast<int>(statement.affectedRows());
        session_.throwOnWarnings();
        return deleted;
    });
}

int FetchStore::updateVersionLimit(std::int32_t applicationId, std::int32_t versionLimit)
{
    if (lastList_)
        lastList_->clear();
    return session_.guarded([&] {
        mariadb::PreparedStatement& statement = session_.prepared(Statements::updateVersionLimit);
        statement.bind(u"VersionLimit", versionLimit);
        statement.bind(u"ApplicationId", applicationId);
        statement.execute();
        const auto matched = static_cast<int>(statement.affectedRows());
        session_.throwOnWarnings();
        return matched;
    });
}

int FetchStore::touchVersionLimit(std::int32_t applicationId)
{
    return session_.guarded([&] {
        mariadb::PreparedStatement& statement = session_.prepared(Statements::touchVersionLimit);
        statement.bind(u"ApplicationId", applicationId);
        statement.execute();
        return static_cast<int>(statement.affectedRows());
    });
}

std::optional<std::int32_t> FetchStore::lockVersionLimit(std::int32_t applicationId)
{
    return session_.guarded([&] {
        mariadb::PreparedStatement& statement = session_.prepared(Statements::lockVersionLimit);
        statement.bind(u"ApplicationId", applicationId);
        waitingFor(statement, {});
        return firstNumber(statement);
    });
}

void FetchStore::waitingFor(mariadb::PreparedStatement& statement, const QString& changeLock)
{
    qCDebug(storeLog).noquote() << "may wait for"
                                << (changeLock.isEmpty() ? QStringLiteral("the limit's row")
                                                         : QStringLiteral("the change lock ") + changeLock)
                                << "on" << server().display() << "session"
                                << mysql_thread_id(session_.session().handle());
    const auto started = std::chrono::steady_clock::now();
    const auto logged = qScopeGuard([&] {
        qCDebug(storeLog) << "waited"
                          << std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - started)
                                 .count()
                          << "ms";
    });
    if (lockWatcher_) {
        MYSQL* handle = session_.session().handle();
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

void FetchStore::checkEntryDelete()
{
    if (entryDeleteAllowed_)
        return;
    if (entryDeleteRefused_)
        throw *entryDeleteRefused_;
    try {
        session_.guarded([&] { session_.prepared(Statements::deleteAllowed).execute(); });
    } catch (const DatabaseError& error) {
        if (session_.isOpen() && error.code() == ER_TABLEACCESS_DENIED_ERROR)
            entryDeleteRefused_ = error;
        throw;
    }
    entryDeleteAllowed_ = true;
}

void FetchStore::checkEntryInsert()
{
    if (entryInsertAllowed_)
        return;
    session_.guarded([&] { session_.prepared(Statements::insertAllowed).execute(); });
    entryInsertAllowed_ = true;
}

void FetchStore::checkLimitUpdate()
{
    if (limitUpdateAllowed_)
        return;
    session_.guarded([&] { session_.prepared(Statements::updateAllowed).execute(); });
    limitUpdateAllowed_ = true;
}

QString FetchStore::changeLockName() const
{
    // A name is at most 64 characters on MySQL 5.7 and later: a long database name is named by its hash.
    const QString prefix = QStringLiteral("fetch_publisher:");
    if (prefix.size() + database().size() <= 64)
        return prefix + database();
    return prefix +
           QString::fromLatin1(
               QCryptographicHash::hash(database().toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

std::optional<bool> FetchStore::changeLockFree()
{
    return session_.guarded([&]() -> std::optional<bool> {
        if (session_.galera())
            return std::nullopt;
        mariadb::PreparedStatement& statement = session_.prepared(Statements::takeChangeLock);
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
    session_.guarded([&] {
        if (session_.galera() || changesLocked_)
            return;
        mariadb::PreparedStatement& statement = session_.prepared(Statements::takeChangeLock);
        const int seconds = servers_.lockWaitSeconds();
        statement.bind(u"Name", changeLockName());
        statement.bind(u"Seconds", seconds);
        waitingFor(statement, changeLockName());
        QString got;
        statement.forEachRow([&](std::span<const mariadb::Cell> cells) { got = textOf(cells[0]); });
        if (got == QLatin1String("1"))
            qCDebug(storeLog).noquote() << "the change lock" << changeLockName() << "is taken";
        else
            qCDebug(storeLog).noquote()
                << "the change lock" << changeLockName() << "is not taken, GET_LOCK gave"
                << (got.isNull() ? QStringLiteral("NULL") : got);
        // 0: another session held it all the while; NULL: the wait ended otherwise (the session was killed).
        if (got != QLatin1String("1"))
            throw ChangeLockBusyError(changeLockName(), seconds);
        changesLocked_ = true;
    });
}

void FetchStore::unlockChanges() noexcept
{
    if (!changesLocked_ || !session_.isOpen())
        return;
    changesLocked_ = false;
    try {
        mariadb::PreparedStatement& statement = session_.prepared(Statements::releaseChangeLock);
        statement.bind(u"Name", changeLockName());
        statement.execute();
        statement.forEachRow([](std::span<const mariadb::Cell>) {});
    } catch (const std::exception&) {
        // A session that cannot release it has gone, and the server let the lock go with it.
        session_.close();
    }
}

std::optional<FetchStore::LogAccount> FetchStore::changeLogAccount()
{
    if (changeLogPresence() != Rollback::Yes)
        return std::nullopt;
    const QString probe = QUuid::createUuid().toString(QUuid::Id128);
    Transaction transaction(*this);
    session_.guarded([&] {
        mariadb::PreparedStatement& statement = session_.prepared(changeLog_.statements().accountProbe);
        statement.bind(u"ChangeId", probe);
        statement.execute();
    });
    const std::optional<ChangeRow> row = readLogRow(probe);
    const QString login = facts_.sessionLogin();
    transaction.rollback();
    if (!row || row->account == Statements::ChangeLog::accountProbeValue)
        return LogAccount::Client;
    return row->account == login ? LogAccount::Server : LogAccount::Other;
}

FetchStore::Transaction::Transaction(FetchStore& store)
    : store_(store)
{
    store_.session_.begin();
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
    store_.session_.transactionOver();
}

void FetchStore::Transaction::commit()
{
    store_.session_.commit();
    finished_ = true;
}

bool FetchStore::Transaction::rollback()
{
    finished_ = true;
    return store_.session_.rollback();
}
