#pragma once

#include <array>
#include <cstddef>
#include <vector>

// The fetch list's six columns in statement order, as every reader of the list takes them: three 32-bit
// integers and three texts.
namespace FetchColumns {

enum Column { ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, FileSize };
inline constexpr std::size_t count = 6;

inline constexpr std::array<bool, count> isInteger{true, false, false, false, true, true};

inline bool integer(std::size_t column)
{
    return column < count && isInteger[column];
}

// Which result columns a statement reading the list takes as integers.
inline std::vector<bool> integerColumns()
{
    return std::vector<bool>(isInteger.begin(), isInteger.end());
}

} // namespace FetchColumns
