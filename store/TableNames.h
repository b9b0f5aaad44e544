#pragma once

#include <QString>

// The server's two tables, under the names the game gives them: the fetch list's entries and each
// application's VersionLimit. Every statement and every text that names one takes it from here.
namespace TableNames {

inline const QString entries = QStringLiteral("velkarisfile");
inline const QString limit = QStringLiteral("velkarisver");

} // namespace TableNames
