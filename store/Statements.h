#pragma once

#include "store/ChangeLogColumns.h"
#include "store/FetchColumns.h"
#include "store/TableNames.h"

#include <QString>

#include <utility>
#include <vector>

// The statements the tool sends, with named parameters bound as typed values.
namespace Statements {

// A statement prepared once per session (StatementCache): its text, and which of its result columns are read
// as 32-bit integers.
struct Prepared {
    Prepared(QString statement, std::vector<bool> integers = {})
        : text(std::move(statement))
        , integerColumns(std::move(integers))
    {}
    QString text;
    std::vector<bool> integerColumns;
};

// Bound to one application: the table may hold rows of other applications.
inline const Prepared readVersionLimit{QStringLiteral("SELECT VersionLimit FROM ") + TableNames::limit +
                                           QStringLiteral(" WHERE ApplicationId = :ApplicationId LIMIT 1"),
                                       {true}};

// The columns in FetchColumns' order, under their own names.
inline const QString listFetchEntries =
    QStringLiteral("SELECT ") + FetchColumns::joined() + QStringLiteral(" FROM ") + TableNames::entries;

// Each value under the marker of its column's name.
inline const Prepared insertFetchEntry{
    QStringLiteral("INSERT INTO ") + TableNames::entries + QStringLiteral(" (") + FetchColumns::joined() +
    QStringLiteral(") VALUES (") + FetchColumns::joined(QStringLiteral(", "), QStringLiteral(":")) +
    QStringLiteral(")")};

inline const Prepared updateVersionLimit{
    QStringLiteral("UPDATE ") + TableNames::limit +
    QStringLiteral(" SET VersionLimit = :VersionLimit WHERE ApplicationId = :ApplicationId")};

// Writes nothing: proves, before a publish on tables that cannot roll back, that the application has a row
// and that the account may update it.
inline const Prepared touchVersionLimit{
    QStringLiteral("UPDATE ") + TableNames::limit +
    QStringLiteral(" SET VersionLimit = VersionLimit WHERE ApplicationId = :ApplicationId")};

// Inside a publish: the limit before it, with the row locked so concurrent publishes queue behind it.
inline const Prepared lockVersionLimit{
    QStringLiteral("SELECT VersionLimit FROM ") + TableNames::limit +
        QStringLiteral(" WHERE ApplicationId = :ApplicationId LIMIT 1 FOR UPDATE"),
    {true}};

// One entry byte for byte, whatever the columns' collation or character set: the hazard check counts these
// and undo deletes one of them. A text compares as its UTF-8 bytes; CAST(... AS BINARY) rather than the
// BINARY operator, which MySQL 8.0 deprecates with a warning.
inline QString sameEntryPredicate()
{
    QStringList parts;
    for (std::size_t column = 0; column < FetchColumns::count; ++column) {
        const QString name = FetchColumns::name(column);
        parts << (FetchColumns::integer(column)
                      ? QStringLiteral("%1 = :%1").arg(name)
                      : QStringLiteral("CAST(CONVERT(%1 USING utf8mb4) AS BINARY) = CAST(:%1 AS BINARY)")
                            .arg(name));
    }
    return parts.join(QStringLiteral(" AND "));
}
inline const QString sameEntry = sameEntryPredicate();

// A table's engine beside it (t, e): 'YES' or 'NO' from whether the engine has transactions, 'VIEW' for a
// view, which has no engine. Every question about whether a table can roll back is asked through these.
inline const QString rollbackOfTable = QStringLiteral("COALESCE(e.TRANSACTIONS, t.TABLE_TYPE)");
inline QString tablesWithEngines(const QString& columns, const QString& where)
{
    return QStringLiteral("SELECT ") + columns +
           QStringLiteral(" FROM information_schema.TABLES t LEFT JOIN information_schema.ENGINES e ON "
                          "e.ENGINE = t.ENGINE WHERE ") +
           where;
}

// Whether a table can roll back, as the server says at this moment: 'YES' or 'NO' from its engine, 'VIEW' for
// a view, nothing when the account cannot see it. A table's engine may change while a session lasts.
inline QString tableRollbackOf(const QString& table)
{
    return QStringLiteral("(") +
           tablesWithEngines(
               QStringLiteral("MAX(") + rollbackOfTable + QStringLiteral(")"),
               QStringLiteral("t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME = '%1'").arg(table)) +
           QStringLiteral(")");
}

// Whether each of the two tables can roll back, so that a failure is judged table by table, and whether the
// team's change log is there: asked inside each change's transaction.
inline QString tableRollbacks(const QString& changeLog)
{
    return QStringLiteral("SELECT ") + tableRollbackOf(TableNames::entries) + QStringLiteral(", ") +
           tableRollbackOf(TableNames::limit) + QStringLiteral(", ") + tableRollbackOf(changeLog);
}

// Takes back one entry equal to one that was published, whichever of its equals it is: never two.
inline const Prepared deleteOneEntry{QStringLiteral("DELETE FROM ") + TableNames::entries +
                                     QStringLiteral(" WHERE ") + sameEntry + QStringLiteral(" LIMIT 1")};
// Inserts nothing, and is refused all the same to an account that may not insert: a dry run meets the
// refusal a publish would meet.
inline const Prepared insertAllowed{
    QStringLiteral("INSERT INTO ") + TableNames::entries + QStringLiteral(" (") + FetchColumns::joined() +
    QStringLiteral(") SELECT ") + FetchColumns::joined() + QStringLiteral(" FROM ") + TableNames::entries +
    QStringLiteral(" WHERE FALSE")};
inline const Prepared updateAllowed{QStringLiteral("UPDATE ") + TableNames::limit +
                                    QStringLiteral(" SET VersionLimit = VersionLimit WHERE FALSE")};
// Deletes nothing, and is refused all the same to an account that may not delete: an undo and its dry run
// meet the refusal before anything is written.
inline const Prepared deleteAllowed{QStringLiteral("DELETE FROM ") + TableNames::entries +
                                    QStringLiteral(" WHERE FALSE")};

// One change at a time on the database's fetch list, whatever the tables' engine: a change holds this named
// lock from its first check to its last write. Named locks are the server's, not the tables', so they hold
// on tables without transactions too. A session of MySQL before 5.7 holds one named lock at a time, and the
// tool never asks for a second.
inline const Prepared takeChangeLock{QStringLiteral("SELECT GET_LOCK(:Name, :Seconds)"), {false}};
inline const Prepared releaseChangeLock{QStringLiteral("SELECT RELEASE_LOCK(:Name)"), {false}};

// What a view is defined as, when the account may see it (SHOW VIEW): the base table under it, for whether it
// can roll back.
inline const QString viewDefinition =
    QStringLiteral("SELECT VIEW_DEFINITION FROM information_schema.VIEWS WHERE TABLE_SCHEMA = :Schema "
                   "AND TABLE_NAME = :TableName");
inline const QString tableRollback =
    tablesWithEngines(rollbackOfTable + QStringLiteral(", t.ENGINE"),
                      QStringLiteral("t.TABLE_SCHEMA = :Schema AND t.TABLE_NAME = :TableName"));

// Whether the server takes writes, and whether it is a Galera node. SHOW is what every server answers: MySQL
// 8 has no information_schema.GLOBAL_VARIABLES, and knows no wsrep_* variable without Galera.
// Beside them, what the server says of itself (ServerIdentity): a variable a server lacks is simply no row.
inline const QString serverVariables = QStringLiteral(
    "SHOW GLOBAL VARIABLES WHERE Variable_name IN ('read_only', 'wsrep_on', 'wsrep_reject_queries', "
    "'server_uuid', 'hostname', 'port', 'datadir', 'server_id')");

// Asked of a Galera node only: whether it is in the primary component and ready, and which cluster it is.
inline const QString clusterStatus =
    QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN ('wsrep_ready', "
                   "'wsrep_cluster_status', 'wsrep_cluster_state_uuid')");

// Which of the two tables cannot roll back (MyISAM, Aria...), their engines, and which is a view.
inline const QString tableEngines =
    tablesWithEngines(QStringLiteral("t.TABLE_NAME, ") + rollbackOfTable + QStringLiteral(", t.ENGINE"),
                      QStringLiteral("t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME IN ('%1', '%2')")
                          .arg(TableNames::entries, TableNames::limit));

// For a report: the account the server matched the login to, its grants as the server words them, and the
// size of the fetch list. None needs a privilege beyond the login (SHOW GRANTS without FOR is the current
// account's own).
inline const QString currentAccount = QStringLiteral("SELECT CURRENT_USER()");
inline const QString sessionLogin = QStringLiteral("SELECT USER()");
inline const QString accountGrants = QStringLiteral("SHOW GRANTS");
inline const QString countFetchEntries = QStringLiteral("SELECT COUNT(*) FROM ") + TableNames::entries;

// The team's change log. Its name is a setting of letters, digits and underscores only (checked when the
// settings are read), quoted here all the same.
struct ChangeLog {
    explicit ChangeLog(const QString& name)
        : table(QLatin1Char('`') + name + QLatin1Char('`'))
        , tableRollbacks{Statements::tableRollbacks(name), {false, false, false}}
        , presence{QStringLiteral("SELECT ") + tableRollbackOf(name), {false}}
        , insert{QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, ChangeLogColumns::joined(&ChangeLogColumns::Description::name),
                          ChangeLogColumns::joined(&ChangeLogColumns::Description::value))}
        // Inserts nothing, and is refused all the same to an account that may not insert: asked before
        // anything is written.
        , insertAllowed{QStringLiteral("INSERT INTO %1 SELECT * FROM %1 WHERE FALSE").arg(table)}
        // A row no change wrote, in an account no server would set: check adds it inside a transaction it
        // rolls back, to see whether the server puts its own account in its place.
        , accountProbe{QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, ChangeLogColumns::joined(&ChangeLogColumns::Description::name),
                                ChangeLogColumns::joined(&ChangeLogColumns::Description::probe,
                                                         u'\'' + accountProbeValue + u'\''))}
        , byId{rows(QStringLiteral(" WHERE change_id = :ChangeId"))}
        // The newest change that is not an undo and that no undo has taken back: what an undo may take back.
        , newestStanding{rows(QStringLiteral(" l WHERE l.action <> 'undo' AND NOT EXISTS (SELECT 1 FROM %1 u "
                                             "WHERE u.undoes = l.change_id) ORDER BY l.seq DESC LIMIT 1")
                                  .arg(table))} // The same, after a given change in the log's order.
        , standingAfter{rows(
              QStringLiteral(" l WHERE l.seq > (SELECT o.seq FROM %1 o WHERE o.change_id = :ChangeId) "
                             "AND l.action <> 'undo' AND NOT EXISTS (SELECT 1 FROM %1 u WHERE "
                             "u.undoes = l.change_id) ORDER BY l.seq DESC LIMIT 1")
                  .arg(table))}
        , undosOf{rows(QStringLiteral(" WHERE undoes = :ChangeId ORDER BY seq"))}
        , newest{rows(QStringLiteral(" ORDER BY seq DESC LIMIT :Count"))}
        , all{rows(QStringLiteral(" ORDER BY seq"))}
    {}

    // The table as the database's administrator creates it (the tool never does): types every server of the
    // range takes (TEXT, not JSON; DATETIME(3)), a primary key as Galera requires, InnoDB so that a change's
    // row goes with the change's own transaction.
    QString createTable() const
    {
        QString columns;
        for (const ChangeLogColumns::Description& column : ChangeLogColumns::all)
            columns +=
                QStringLiteral("  %1 %2,\n").arg(QLatin1String(column.name), QLatin1String(column.type));
        return QStringLiteral("CREATE TABLE %1 (\n"
                              "  seq BIGINT UNSIGNED NOT NULL AUTO_INCREMENT,\n"
                              "%2"
                              "  PRIMARY KEY (seq),\n"
                              "  UNIQUE KEY change_id (change_id),\n"
                              "  KEY undoes (undoes)\n"
                              ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")
            .arg(table, columns);
    }
    // Reading and adding rows only: no account of the tool's may rewrite the history. The database and the
    // account come quoted.
    QString grantTo(const QString& database, const QString& account) const
    {
        return QStringLiteral("GRANT SELECT, INSERT ON %1.%2 TO %3").arg(database, table, account);
    }
    // The server, not the client, says who added each row: the login and the host it came from (USER();
    // inside a trigger CURRENT_USER() is the trigger's definer). Its name, for check to recognise it by.
    QString accountTrigger() const
    {
        return QStringLiteral(
                   "CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW SET NEW.db_account = USER()")
            .arg(accountTriggerName, table);
    }
    inline static const QString accountTriggerName = QStringLiteral("`fetch_publisher_log_account`");
    inline static const QString accountProbeValue = QStringLiteral("fetch-publisher check");

    const QString table;
    const Prepared tableRollbacks;
    const Prepared presence; // 'YES' or 'NO' (its engine's transactions), nothing when the account sees none
    const Prepared insert;
    const Prepared insertAllowed;
    const Prepared accountProbe;
    // Reads of rows, each column as ChangeLogColumns reads it.
    const Prepared byId;
    const Prepared newestStanding;
    const Prepared standingAfter;
    const Prepared undosOf;
    const Prepared newest;
    const Prepared all;

private:
    Prepared rows(const QString& rest) const
    {
        return {QStringLiteral("SELECT %1 FROM %2")
                        .arg(ChangeLogColumns::joined(&ChangeLogColumns::Description::read), table) +
                    rest,
                ChangeLogColumns::integerColumns()};
    }
};

} // namespace Statements
