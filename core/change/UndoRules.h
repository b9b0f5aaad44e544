#pragma once

#include "core/Journal.h"
#include "core/change/Change.h"
#include "store/ListState.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Undo's rules, the same for the journal's path and the team's change log's, for both front ends: which
// change an undo takes, whether it may go, and what it takes back. Each is a function over the facts of a
// change; UndoLookup gathers them (from the team's change log where it holds the change, from this
// machine's journal where not), and the change's transaction sends what they decide.
//
// - "Undone" is known by id: a change some undo took back is never undone again, and never stands in the
//   way of another. Lines of earlier versions, which have no ids, are matched by the time they name.
// - "Later" is later in the log's order (its sequence), never just "another id".
// - An undo takes back only what the change left: the entries that stayed, and the limit only where the
//   change moved it.

// What is known of one change an undo would take back.
struct UndoFacts {
    JournalRecord change;
    QList<JournalRecord> undos; // undos that took it back and went through
    // The newest change that came after it and still stands (no undo took it back), when there is one.
    std::optional<JournalRecord> laterStanding;
};

// The undo to send, or why there is none (the operator's words).
struct UndoPlan {
    std::optional<Change> undo;
    QString refusal;
};
UndoPlan planUndo(const UndoFacts& facts, const QString& server);

// Whether undo (an undo's line or row that went through) took back change.
bool takesBack(const JournalRecord& undo, const JournalRecord& change);

// Whether a journal line or log row is a change an undo may take back at all: a publish or a release that
// went through, whole or in part.
bool mayBeUndone(const JournalRecord& record);

// This machine's journal seen by undo: the changes sent to one server that an undo may take back, newest
// first, each with the journal's undos of it and the newest of its own later changes that stands. A line is
// of the server when both name the same identity, or, where one has none (an earlier version's line), the
// same description.
std::vector<UndoFacts> journalChanges(const QList<JournalRecord>& records, const QString& server,
                                      const QString& serverIdentity);

// What the entries a change left are: those that stayed, or all of them; nothing when it was written in
// part and its line does not say what stayed.
std::optional<QList<FetchEntry>> entriesLeft(const JournalRecord& change);

// The server as an undo finds it, under the change's lock.
struct ServerNow {
    std::optional<std::int32_t> limit;
    ListState list;
    bool entryMissing = false; // fewer rows equal to an entry than the undo takes back
};
// Why the undo cannot go now: what differs from what the change it takes back left; empty when nothing does.
QString undoGuard(const Change& undo, const ServerNow& now, const QString& server);
