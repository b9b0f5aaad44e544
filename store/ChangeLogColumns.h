#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <vector>

// The team's change log's columns after its seq, in the order its CREATE, its INSERT and its reads take them:
// how each is declared, written and read. Everything that names the log's columns is made from this.
namespace ChangeLogColumns {

enum Column {
    ChangeId,
    ChangedAt,
    DbAccount,
    Operator,
    Machine,
    FrontEnd,
    Action,
    Entries,
    LimitBefore,
    LimitAfter,
    Undoes,
    ListCount,
    ListDigest,
    Outcome
};

struct Description {
    Column column;
    const char* name;
    const char* type;      // as the CREATE declares it
    const char* parameter; // the marker its value is bound to; nullptr: the server sets it
    const char* value;     // what the INSERT writes
    const char* probe;     // what the account probe writes; nullptr: its account
    const char* read;      // what a read selects
    bool integer;          // read as a 32-bit integer (the limits; the counts are BIGINT)
};

inline constexpr std::array all{
    Description{ChangeId, "change_id", "CHAR(32) CHARACTER SET ascii NOT NULL", "ChangeId", ":ChangeId",
                ":ChangeId", "change_id", false},
    Description{ChangedAt, "changed_at", "DATETIME(3) NOT NULL", nullptr, "UTC_TIMESTAMP(3)",
                "UTC_TIMESTAMP(3)", "DATE_FORMAT(changed_at, '%Y-%m-%dT%H:%i:%s.%f')", false},
    // The server, not the client, says who added the row (USER(); the account trigger does the same).
    Description{DbAccount, "db_account", "VARCHAR(300) NOT NULL", nullptr, "USER()", nullptr, "db_account",
                false},
    Description{Operator, "operator", "VARCHAR(255) NOT NULL", "Operator", ":Operator", "'check'", "operator",
                false},
    Description{Machine, "machine", "VARCHAR(255) NOT NULL", "Machine", ":Machine", "'check'", "machine",
                false},
    Description{FrontEnd, "front_end", "VARCHAR(32) NOT NULL", "FrontEnd", ":FrontEnd", "'check'",
                "front_end", false},
    Description{Action, "action", "VARCHAR(16) NOT NULL", "Action", ":Action", "'check'", "action", false},
    Description{Entries, "entries", "TEXT NOT NULL", "Entries", ":Entries", "'[]'", "entries", false},
    // Nothing (an empty text) is NULL: no limit before, no change undone.
    Description{LimitBefore, "limit_before", "INT NULL", "LimitBefore", "NULLIF(:LimitBefore, '')", "NULL",
                "limit_before", true},
    Description{LimitAfter, "limit_after", "INT NOT NULL", "LimitAfter", ":LimitAfter", "0", "limit_after",
                true},
    Description{Undoes, "undoes", "CHAR(32) CHARACTER SET ascii NULL", "Undoes", "NULLIF(:Undoes, '')",
                "NULL", "undoes", false},
    Description{ListCount, "list_count", "BIGINT NOT NULL", "ListCount", ":ListCount", "0", "list_count",
                false},
    Description{ListDigest, "list_digest", "BIGINT NOT NULL", "ListDigest", ":ListDigest", "0", "list_digest",
                false},
    Description{Outcome, "outcome", "VARCHAR(16) NOT NULL", "Outcome", ":Outcome", "'check'", "outcome",
                false},
};
inline constexpr std::size_t count = all.size();

constexpr bool inColumnOrder()
{
    for (std::size_t column = 0; column < count; ++column)
        if (all[column].column != static_cast<Column>(column))
            return false;
    return all.back().column == Outcome;
}
static_assert(inColumnOrder(), "each column's description at its own position, every column described");

// One field of every column's description, joined by ", "; a field left out (nullptr) gives instead.
inline QString joined(const char* Description::*field, const QString& instead = {})
{
    QStringList parts;
    for (const Description& column : all)
        parts << (column.*field ? QLatin1String(column.*field) : instead);
    return parts.join(QStringLiteral(", "));
}

// Which result columns a read of rows takes as integers.
inline std::vector<bool> integerColumns()
{
    std::vector<bool> integers;
    for (const Description& column : all)
        integers.push_back(column.integer);
    return integers;
}

} // namespace ChangeLogColumns
