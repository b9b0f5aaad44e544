#pragma once

#include "core/change/Change.h"
#include "core/change/ChangeContext.h"
#include "store/FetchRows.h"
#include "store/FetchStore.h"

#include <QDateTime>
#include <QStringList>

#include <cstdint>
#include <optional>

// The one transaction that sends a change, under the change lock the caller holds: the checks before the
// first write (the limit's row locked, the rights the change needs, the list read once, hazards and undo's
// rules), the record in flight written before anything is sent, the writes, the team's log row where it goes
// in the transaction, the COMMIT; and after a failure, what the server kept, read back and named.

// What the change left of the list, known without asking the server again, for the window.
struct ListLeft {
    std::int32_t versionLimit = 0;
    // The team's change log as the transaction found it: there (its newest row is read after the change) or
    // not.
    bool changeLog = false;
};
// The list the change read inside its transaction: its rows, with the columns' titles, then those the change
// added once its COMMIT was answered.
struct KeptList {
    FetchRows rows;
    QStringList columnNames;
    ListLeft left;
    bool whole = true; // false: the list outgrew what the window can hold, and is read again
};

// A change sent, with what its caller needs to finish it.
struct SentChange {
    ChangeResult result;
    // The team's change log, when the server has one, and whether the change's row went in its transaction:
    // otherwise it is written afterwards.
    std::optional<FetchStore::Rollback> changeLog;
    bool loggedInTransaction = false;
    // keepListRead asked, and the change went through on tables that roll back: the list it left.
    std::optional<KeptList> kept;
};

// Sends the change unless a hazard that is not allowed stands in its way. time: the journal's time of it,
// which its record in flight names too.
SentChange sendChange(const ChangeContext& context, const Change& change, const Hazards& allowed,
                      const QDateTime& time, bool keepListRead);
