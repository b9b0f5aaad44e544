#include "store/LockWait.h"

#include "store/MariaDb.h"

#include <QStringList>

#include <algorithm>
#include <exception>

namespace {

// Where each server lists a session's waits: InnoDB's own tables (MariaDB, MySQL before 8.0), or the
// performance schema (MySQL 8.0 on, which removed the former). The holder's account and address come from
// the process list, which shows this account's own sessions, and everyone's with PROCESS.
QString holderQuestion(const LockWait& wait)
{
    if (wait.mysql8)
        return QStringLiteral(
                   "SELECT b.PROCESSLIST_ID, b.PROCESSLIST_USER, b.PROCESSLIST_HOST, b.PROCESSLIST_TIME "
                   "FROM performance_schema.data_lock_waits w "
                   "JOIN performance_schema.threads r ON r.THREAD_ID = w.REQUESTING_THREAD_ID "
                   "JOIN performance_schema.threads b ON b.THREAD_ID = w.BLOCKING_THREAD_ID "
                   "WHERE r.PROCESSLIST_ID = %1 LIMIT 1")
            .arg(wait.sessionId);
    return QStringLiteral("SELECT b.trx_mysql_thread_id, p.USER, p.HOST, p.TIME "
                          "FROM information_schema.INNODB_LOCK_WAITS w "
                          "JOIN information_schema.INNODB_TRX r ON r.trx_id = w.requesting_trx_id "
                          "JOIN information_schema.INNODB_TRX b ON b.trx_id = w.blocking_trx_id "
                          "LEFT JOIN information_schema.PROCESSLIST p ON p.ID = b.trx_mysql_thread_id "
                          "WHERE r.trx_mysql_thread_id = %1 LIMIT 1")
        .arg(wait.sessionId);
}

// A named lock's holder is told to every account; its account and address, from the process list, to this
// account's own sessions, and everyone's with PROCESS. Every server of the range has both.
const QString changeLockHolder =
    QStringLiteral("SELECT h.id, p.USER, p.HOST, p.TIME FROM (SELECT IS_USED_LOCK(:Name) AS id) h "
                   "LEFT JOIN information_schema.PROCESSLIST p ON p.ID = h.id");

QStringList holderRow(mariadb::Session& session, const LockWait& wait)
{
    if (wait.changeLock.isEmpty()) {
        const std::vector<QStringList> rows = session.rows(holderQuestion(wait).toUtf8());
        return rows.empty() ? QStringList() : rows.front();
    }
    mariadb::PreparedStatement statement(session, changeLockHolder);
    statement.bind(u"Name", wait.changeLock);
    statement.execute();
    QStringList row;
    statement.forEachRow([&](std::span<const mariadb::Cell> cells) {
        for (const mariadb::Cell& cell : cells)
            row << (cell.isNull
                        ? QString()
                        : QString::fromUtf8(cell.text.data(), static_cast<qsizetype>(cell.text.size())));
    });
    return row;
}

} // namespace

std::optional<LockHolder> lockHolder(ConnectionSettings settings, const QString& password,
                                     const LockWait& wait)
{
    // An addition to a notice must never keep the command waiting for long.
    constexpr int patienceSeconds = 2;
    settings.connectTimeoutSeconds = std::min(settings.connectTimeoutSeconds, patienceSeconds);
    settings.readTimeoutSeconds = std::min(settings.readTimeoutSeconds, patienceSeconds);
    settings.writeTimeoutSeconds = std::min(settings.writeTimeoutSeconds, patienceSeconds);
    try {
        mariadb::Session session(settings, password, wait.server);
        const QStringList row = holderRow(session, wait);
        if (row.value(0).isEmpty())
            return std::nullopt;
        bool isNumber = false;
        const qint64 seconds = row.value(3).toLongLong(&isNumber);
        return LockHolder{row.value(0).toULongLong(), row.value(1), row.value(2), isNumber ? seconds : -1};
    } catch (const std::exception&) {
        return std::nullopt; // refused, off, or gone: the notice says what it knows without it
    }
}
