#pragma once

#include <QString>

// The server's two tables, as the operator's texts name them: the fetch list's entries and each
// application's VersionLimit.
namespace TableNames {

inline const QString entries = QStringLiteral("velkarisfile");
inline const QString limit = QStringLiteral("velkarisver");

} // namespace TableNames
