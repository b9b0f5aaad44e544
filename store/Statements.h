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

// Entries byte for byte equal to one, whatever the columns' collation or character set: a publish adds
// exactly one more of them. Beside it, how many of the two tables can roll back right now (2 for both): a
// table's engine may change while a session lasts, and a view names none. CAST(... AS BINARY) rather than
// the BINARY operator, which MySQL 8.0 deprecates with a warning.
inline const QString countIdenticalEntries = QStringLiteral(
    "SELECT COUNT(*), (SELECT COUNT(*) FROM information_schema.TABLES t "
    "JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE WHERE t.TABLE_SCHEMA = DATABASE() "
    "AND t.TABLE_NAME IN ('velkarisfile', 'velkarisver') AND e.TRANSACTIONS = 'YES') "
    "FROM velkarisfile WHERE ApplicationId = :ApplicationId "
    "AND CAST(CONVERT(Verb USING utf8mb4) AS BINARY) = CAST(:Verb AS BINARY) "
    "AND CAST(CONVERT(LocalFileOrDir USING utf8mb4) AS BINARY) = CAST(:LocalFileOrDir AS BINARY) "
    "AND CAST(CONVERT(RemoteFile USING utf8mb4) AS BINARY) = CAST(:RemoteFile AS BINARY) "
    "AND FileVersion = :FileVersion AND FileSize = :FileSize");

// Takes back one entry byte for byte equal to one that was published, whichever of its equals it is.
inline const QString deleteOneEntry = QStringLiteral(
    "DELETE FROM velkarisfile WHERE ApplicationId = :ApplicationId "
    "AND CAST(CONVERT(Verb USING utf8mb4) AS BINARY) = CAST(:Verb AS BINARY) "
    "AND CAST(CONVERT(LocalFileOrDir USING utf8mb4) AS BINARY) = CAST(:LocalFileOrDir AS BINARY) "
    "AND CAST(CONVERT(RemoteFile USING utf8mb4) AS BINARY) = CAST(:RemoteFile AS BINARY) "
    "AND FileVersion = :FileVersion AND FileSize = :FileSize LIMIT 1");

// Whether the server takes writes, and whether it is a Galera node. SHOW is what every server answers: MySQL
// 8 has no information_schema.GLOBAL_VARIABLES, and knows no wsrep_* variable without Galera.
inline const QString serverVariables = QStringLiteral(
    "SHOW GLOBAL VARIABLES WHERE Variable_name IN ('read_only', 'wsrep_on', 'wsrep_reject_queries')");

// Asked of a Galera node only: whether it is in the primary component and ready.
inline const QString clusterStatus =
    QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN ('wsrep_ready', 'wsrep_cluster_status')");

// Which of the two tables cannot roll back (MyISAM, Aria...).
inline const QString tableEngines = QStringLiteral(
    "SELECT t.TABLE_NAME, e.TRANSACTIONS FROM information_schema.TABLES t "
    "JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE WHERE t.TABLE_SCHEMA = DATABASE() "
    "AND t.TABLE_NAME IN ('velkarisfile', 'velkarisver')");

} // namespace Statements
