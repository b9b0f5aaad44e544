#pragma once

#include "core/Journal.h"
#include "core/change/ChangeShapes.h"
#include "core/change/ListDigest.h"
#include "core/change/PendingChange.h"
#include "store/FetchStore.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <vector>

class Messenger;

// Where changes are made and recorded: the session's store, this machine's journal and records of changes in
// flight, the operator's notices, and the front end that makes them.
struct ChangeContext {
    FetchStore& store;
    const Journal& journal;
    const PendingChanges& pending;
    Messenger& notices;
    QString frontEnd;

    // Who makes the changes, and the server of the session.
    ChangeOrigin origin() const;
    // Appends a line to the journal; why it could not be, or a line an earlier write cut short, go into
    // problems.
    void writeJournal(const JournalRecord& record, QStringList& problems) const;
    // One pass over the whole list: the application's count and digest, and the rows equal to each entry.
    ListReading readList(const std::vector<FetchEntry>& counted = {}) const;
    // What the operator can do about a failure of the store, naming the server (hintFor).
    QString hint(const std::exception& error) const;
    // Takes the change lock into lock, after any change under way. Throws Error when another change kept it
    // longer than the lock wait, in the operator's words; nothing was written.
    void lockChanges(std::optional<FetchStore::ChangeLock>& lock) const;
};
