#pragma once

#include "core/Journal.h"
#include "core/change/PendingChange.h"
#include "store/ChangeRow.h"
#include "store/ListState.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A change whose COMMIT went unanswered, judged at a later connection from what the server shows. A verdict
// is given only where the server's facts decide it; otherwise the operator is told what is there, and the
// record is kept.
//
// - Its row in the team's change log, written in the change's own transaction, is there exactly when the
//   change is: found, it went through. Missing, it did not, provided the log is the one the change wrote to:
//   a row that was there before the change (the record's witness) is still there.
// - Otherwise the counts of equal entries and the limit decide only that it did not go through (all as
//   before). All as after is what the change would leave, but also what another change just like it would:
//   that is said, not decided.

// What a session finds on the server of one such change.
struct LostChangeView {
    std::vector<std::int64_t> identical; // rows equal to each of the record's entries
    std::optional<std::int32_t> limit;
    // The team's change log, asked where the change's row went in its own transaction; nothing when it was
    // not asked or the log is gone.
    struct Log {
        std::optional<ChangeRow> row; // the change's own row
        bool witnessFound = false;    // the row the record names as there before it
    };
    std::optional<Log> log;
};

struct LostChangeVerdict {
    Outcome outcome = Outcome::Unknown; // Published or Failed where decided
    QString message;
    std::optional<ListState> listAfter; // when it went through: the list as it left it
};

// recordPath: where the record is kept, for the operator, when nothing is decided.
LostChangeVerdict judgeLostChange(const PendingChange& record, const LostChangeView& now,
                                  const QString& recordPath);

// The change as the operator reads it: its first file (and how many more), its limit and when.
QString describeLostChange(const PendingChange& record);
