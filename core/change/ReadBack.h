#pragma once

#include "core/change/Change.h"
#include "store/FetchEntry.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A change that failed after its first write, judged from what the server holds when read back: nothing
// stayed, all of it, or a part, named in the operator's words (which entries, the limit, among how many equal
// entries).

// What the read-back found, beside what the change found and sent.
struct ReadBackFacts {
    Action action = Action::Publish;
    QList<FetchEntry> entries; // as the change names them, in its order
    // Each distinct entry once, in the order first named.
    struct Counted {
        FetchEntry entry;
        std::int64_t times = 0;  // how often the change adds or takes it back
        std::int64_t before = 0; // equal entries on the server before the change
        std::int64_t now = 0;    // and when read back
        // The server stored it, but not as sent (it no longer compares equal), in a table that may not roll
        // back, and no ROLLBACK was heard to keep nothing: it counts as kept.
        bool alteredMayStay = false;
    };
    std::vector<Counted> counted;
    std::optional<std::int32_t> limitBefore;
    std::optional<std::int32_t> limitNow;
    std::int32_t limitAfter = 0;      // as sent
    bool limitAlteredMayStay = false; // the same, for the limit
};

struct ReadBackVerdict {
    Outcome outcome = Outcome::Failed; // Failed, or PartlyWritten (whole counts too: it failed all the same)
    QString message;                   // with reason, the failure's own words
    // For each of the change's entries, in its order, whether what the change did to it stayed; and the limit
    // as the server holds it.
    QList<bool> entryStayed;
    std::optional<std::int32_t> limitLeft;
};

ReadBackVerdict judgeReadBack(const ReadBackFacts& facts, const QString& reason);
