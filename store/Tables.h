#pragma once

#include <QLatin1String>

// The game's two tables, under the names the game gives them: every statement and text that names one takes
// it from here.
namespace Tables {

// The fetch list: one row per entry (FetchColumns).
inline constexpr QLatin1String fetchEntries{"velkarisfile"};
// Each application's version limit.
inline constexpr QLatin1String versionLimits{"velkarisver"};

} // namespace Tables
