#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <vector>

// The fetch list's six columns, in the order every statement, listing and record takes them: their names,
// and which are 32-bit integers (the others are texts). Everything that names the columns is made from this.
namespace FetchColumns {

enum Column { ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, FileSize };
inline constexpr std::size_t count = 6;

struct Description {
    const char* name;
    bool integer;
};
inline constexpr std::array<Description, count> all{{
    {"ApplicationId", true},
    {"Verb", false},
    {"LocalFileOrDir", false},
    {"RemoteFile", false},
    {"FileVersion", true},
    {"FileSize", true},
}};

inline bool integer(std::size_t column)
{
    return column < count && all[column].integer;
}

inline QString name(std::size_t column)
{
    return QLatin1String(all[column].name);
}

inline QStringList names()
{
    QStringList names;
    for (const Description& column : all)
        names << QLatin1String(column.name);
    return names;
}

// Which result columns a statement reading the list takes as integers.
inline std::vector<bool> integerColumns()
{
    std::vector<bool> integers;
    for (const Description& column : all)
        integers.push_back(column.integer);
    return integers;
}

// The names joined by separator, each after prefix: "ApplicationId, Verb, …", ":ApplicationId, :Verb, …".
inline QString joined(const QString& separator = QStringLiteral(", "), const QString& prefix = {})
{
    QStringList parts;
    for (const Description& column : all)
        parts << prefix + QLatin1String(column.name);
    return parts.join(separator);
}

} // namespace FetchColumns
