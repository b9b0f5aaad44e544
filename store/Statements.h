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

} // namespace Statements
