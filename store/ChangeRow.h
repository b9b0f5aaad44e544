#pragma once

#include "store/ListState.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// One row of the team's change log: a change as the server recorded it, in the change's own transaction
// where the game's tables take transactions, or just after it where they do not.
struct ChangeRow {
    QString changeId;     // made by the tool, unique
    QDateTime time;       // the server's clock, UTC
    QString account;      // the database account, CURRENT_USER()
    QString operatorName; // the operator's login on their machine
    QString machine;
    QString frontEnd; // "window" or "command line"
    QString action;   // "publish", "release" or "undo"
    QString entries;  // the entries added or taken back, as a JSON array
    std::optional<std::int32_t> limitBefore;
    std::int32_t limitAfter = 0;
    QString undoes;      // an undo: the change it takes back
    ListState listAfter; // application 701's part of the list as the change left it
    QString outcome;     // "published", or "partly written" (tables without transactions)
};
