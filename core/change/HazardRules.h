#pragma once

#include "core/change/Change.h"
#include "store/FetchEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

// What a change that adds entries meets on the server and asks the operator before it is sent: an entry the
// list already holds, an entry the change names more than once, a limit lower than the current one.

// Each distinct entry of a change once, in the order first named, with how many times the change names it.
std::vector<std::pair<FetchEntry, std::int64_t>> distinct(const QList<FetchEntry>& entries);

// One distinct entry of a change, with how many times the change names it and how many equal to it the server
// holds.
struct EntryOnServer {
    FetchEntry entry;
    std::int64_t times = 0;
    std::int64_t identical = 0;
};

// The hazards found, each named in the operator's words.
struct HazardsFound {
    Hazards hazards;
    QStringList named;
    // As a refused change says them, naming the server.
    QString message(const QString& server) const;
};

// The hazards of adding these entries and moving the limit from limitBefore to limitAfter.
HazardsFound hazardsOf(const std::vector<EntryOnServer>& entries, std::int32_t limitBefore,
                       std::int32_t limitAfter);
