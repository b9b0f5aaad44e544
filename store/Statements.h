#pragma once

#include <QString>

// The statements the tool sends, with named parameters bound as typed values.
namespace Statements {

// Bound to one application: the table may hold rows of other applications.
inline const QString readVersionLimit =
    QStringLiteral("SELECT VersionLimit FROM velkarisver WHERE ApplicationId = :ApplicationId LIMIT 1");

inline const QString listFetchEntries = QStringLiteral(
    "SELECT ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, FileSize FROM velkarisfile");

inline const QString insertFetchEntry =
    QStringLiteral("INSERT INTO velkarisfile (ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, "
                   "FileSize) VALUES (:ApplicationId, :Verb, :LocalFileOrDir, :RemoteFile, :FileVersion, "
                   ":FileSize)");

inline const QString updateVersionLimit = QStringLiteral(
    "UPDATE velkarisver SET VersionLimit = :VersionLimit WHERE ApplicationId = :ApplicationId");

// Writes nothing: proves, before a publish on tables that cannot roll back, that the application has a row
// and that the account may update it.
inline const QString touchVersionLimit =
    QStringLiteral("UPDATE velkarisver SET VersionLimit = VersionLimit WHERE ApplicationId = :ApplicationId");

// Inside a publish: the limit before it, with the row locked so concurrent publishes queue behind it.
inline const QString lockVersionLimit = QStringLiteral(
    "SELECT VersionLimit FROM velkarisver WHERE ApplicationId = :ApplicationId LIMIT 1 FOR UPDATE");

// One entry byte for byte, whatever the columns' collation or character set: the hazard check counts these
// and undo deletes one of them. CAST(... AS BINARY) rather than the BINARY operator, which MySQL 8.0
// deprecates with a warning.
inline const QString sameEntry = QStringLiteral(
    "ApplicationId = :ApplicationId "
    "AND CAST(CONVERT(Verb USING utf8mb4) AS BINARY) = CAST(:Verb AS BINARY) "
    "AND CAST(CONVERT(LocalFileOrDir USING utf8mb4) AS BINARY) = CAST(:LocalFileOrDir AS BINARY) "
    "AND CAST(CONVERT(RemoteFile USING utf8mb4) AS BINARY) = CAST(:RemoteFile AS BINARY) "
    "AND FileVersion = :FileVersion AND FileSize = :FileSize");

// Whether a table can roll back, as the server says at this moment: 'YES' or 'NO' from its engine, 'VIEW' for
// a view, nothing when the account cannot see it. A table's engine may change while a session lasts.
inline QString tableRollbackOf(const char* table)
{
    return QStringLiteral(
               "(SELECT MAX(COALESCE(e.TRANSACTIONS, t.TABLE_TYPE)) FROM information_schema.TABLES t "
               "LEFT JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE WHERE t.TABLE_SCHEMA = "
               "DATABASE() AND t.TABLE_NAME = '%1')")
        .arg(QLatin1String(table));
}

// Entries equal to one: a publish adds exactly one more of them. Beside it, whether each of the two tables
// can roll back, so that a failure is judged table by table.
inline const QString countIdenticalEntries =
    QStringLiteral("SELECT COUNT(*), ") + tableRollbackOf("velkarisfile") + QStringLiteral(", ") +
    tableRollbackOf("velkarisver") + QStringLiteral(" FROM velkarisfile WHERE ") + sameEntry;

// Takes back one entry equal to one that was published, whichever of its equals it is: never two.
inline const QString deleteOneEntry =
    QStringLiteral("DELETE FROM velkarisfile WHERE ") + sameEntry + QStringLiteral(" LIMIT 1");

// The application's part of the list in two numbers: how many entries, and the sum of a checksum of each. Any
// entry added, removed or changed moves one of them (a row with a NULL adds nothing to the sum, which its
// change then moves). Asked inside a change's transaction, it is the list as the change leaves it; undo
// compares it with the list it finds. CHAR(31) separates the values, so no two rows run together.
inline const QString listState = QStringLiteral(
    "SELECT COUNT(*), COALESCE(SUM(CRC32(CONCAT(Verb, CHAR(31), LocalFileOrDir, CHAR(31), RemoteFile, "
    "CHAR(31), FileVersion, CHAR(31), FileSize))), 0) FROM velkarisfile WHERE ApplicationId = "
    ":ApplicationId");

// What a view is defined as, when the account may see it (SHOW VIEW): the base table under it, for whether it
// can roll back.
inline const QString viewDefinition =
    QStringLiteral("SELECT VIEW_DEFINITION FROM information_schema.VIEWS WHERE TABLE_SCHEMA = :Schema "
                   "AND TABLE_NAME = :TableName");
inline const QString tableRollback = QStringLiteral(
    "SELECT COALESCE(e.TRANSACTIONS, t.TABLE_TYPE), t.ENGINE FROM information_schema.TABLES t "
    "LEFT JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE WHERE t.TABLE_SCHEMA = :Schema "
    "AND t.TABLE_NAME = :TableName");

// Whether the server takes writes, and whether it is a Galera node. SHOW is what every server answers: MySQL
// 8 has no information_schema.GLOBAL_VARIABLES, and knows no wsrep_* variable without Galera.
inline const QString serverVariables = QStringLiteral(
    "SHOW GLOBAL VARIABLES WHERE Variable_name IN ('read_only', 'wsrep_on', 'wsrep_reject_queries')");

// Asked of a Galera node only: whether it is in the primary component and ready.
inline const QString clusterStatus =
    QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN ('wsrep_ready', 'wsrep_cluster_status')");

// Which of the two tables cannot roll back (MyISAM, Aria...), their engines, and which is a view.
inline const QString tableEngines = QStringLiteral(
    "SELECT t.TABLE_NAME, COALESCE(e.TRANSACTIONS, t.TABLE_TYPE), t.ENGINE FROM information_schema.TABLES t "
    "LEFT JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE WHERE t.TABLE_SCHEMA = DATABASE() "
    "AND t.TABLE_NAME IN ('velkarisfile', 'velkarisver')");

// For a report: the account the server matched the login to, its grants as the server words them, and the
// size of the fetch list. None needs a privilege beyond the login (SHOW GRANTS without FOR is the current
// account's own).
inline const QString currentAccount = QStringLiteral("SELECT CURRENT_USER()");
inline const QString accountGrants = QStringLiteral("SHOW GRANTS");
inline const QString countFetchEntries = QStringLiteral("SELECT COUNT(*) FROM velkarisfile");

} // namespace Statements
