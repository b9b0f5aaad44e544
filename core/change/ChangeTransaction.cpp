#include "core/change/ChangeTransaction.h"

#include "core/ErrorText.h"
#include "core/Process.h"
#include "core/Publication.h"
#include "core/Texts.h"
#include "core/change/ChangeShapes.h"
#include "core/change/HazardRules.h"
#include "core/change/ReadBack.h"
#include "core/change/Settling.h"
#include "core/change/UndoLookup.h"
#include "store/DatabaseError.h"
#include "store/FetchColumns.h"

#include <mysqld_error.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <variant>

namespace {

QString number(std::int64_t value)
{
    return QString::number(value);
}

// The entry as the list's statement delivers a row: what the server holds once it stored it unaltered.
void appendEntry(FetchRows& rows, const FetchEntry& entry)
{
    std::array<QByteArray, FetchColumns::count> texts;
    std::array<mariadb::Cell, FetchColumns::count> cells;
    for (std::size_t column = 0; column < FetchColumns::count; ++column) {
        const FetchEntry::Value value = entry.value(column);
        if (FetchColumns::integer(column)) {
            cells[column].number = std::get<std::int32_t>(value);
        } else {
            texts[column] = std::get<QString>(value).toUtf8();
            cells[column].text = std::string_view(texts[column].constData(), texts[column].size());
        }
    }
    rows.append(cells);
}

// Another value than limit, for a row that must be written even when its value stays.
std::int32_t aside(std::int32_t limit)
{
    return limit == std::numeric_limits<std::int32_t>::min() ? limit + 1 : limit - 1;
}

// Refused before anything was written, for a reason the operator can act on.
class Refusal : public Error {
public:
    Refusal(QString message, Hazards hazards = {})
        : Error(std::move(message))
        , hazards_(hazards)
    {}
    const Hazards& hazards() const { return hazards_; }

private:
    Hazards hazards_;
};

// How far a change got, for telling what the server holds when it fails.
struct Attempt {
    Attempt(const Change& what, QDateTime when)
        : change(what)
        , time(std::move(when))
    {
        for (const auto& [entry, times] : distinct(change.entries))
            counted.push_back({entry, times, 0, 0});
    }
    const Change& change;
    QDateTime time;
    struct Counted {
        FetchEntry entry;
        std::int64_t times = 0;  // how often the change adds or takes it back
        std::int64_t before = 0; // equal entries on the server before
        // The server stored it, but not as sent (a value cut or replaced): it no longer compares equal.
        bool altered = false;
    };
    std::vector<Counted> counted;
    std::optional<FetchStore::Transaction> transaction;
    std::optional<std::int32_t> limitBefore;
    // The list as the change found it, inside its transaction: what it leaves follows from it.
    std::optional<ListReading> listBefore;
    // Each table on its own: until the server says it can roll back, nothing in it counts as undone.
    FetchStore::Rollback entriesTable = FetchStore::Rollback::Unknown;
    FetchStore::Rollback limitTable = FetchStore::Rollback::Unknown;
    std::optional<PendingChanges::Held> record;
    bool writeSent = false; // from the first write on, the server may hold part of the change
    bool commitSent = false;
    bool limitAltered = false; // the limit was stored, but not as sent
    // The ROLLBACK's answer: clean (nothing was kept), some tables kept changes, or none heard.
    std::optional<bool> rolledBackCleanly;
    std::optional<ListState> listAfter;
    // For the window: the rows read in the transaction, then the ones added once the COMMIT is answered.
    bool keepListRead = false;
    std::optional<KeptList> kept;
    // Written in part: what stayed of each entry, and the limit read back.
    QList<bool> entryStayed;
    std::optional<std::int32_t> limitLeft;
    // The team's change log, when the server has one; its row goes in the change's own transaction when it
    // and both game tables roll back, and just after the change otherwise.
    std::optional<FetchStore::Rollback> changeLog;
    QString logWitness; // a row of the log that was there before the change
    bool loggedInTransaction = false;
    bool logInTransaction() const
    {
        using Rollback = FetchStore::Rollback;
        return changeLog == Rollback::Yes && entriesTable == Rollback::Yes && limitTable == Rollback::Yes;
    }

    bool undo() const { return change.action == Action::Undo; }
    std::int64_t after(const Counted& entry) const
    {
        return undo() ? entry.before - entry.times : entry.before + entry.times;
    }
    std::vector<PendingChange::Counted> expected() const
    {
        std::vector<PendingChange::Counted> all;
        for (const Counted& entry : counted)
            all.push_back({entry.entry, entry.before, after(entry)});
        return all;
    }
    std::vector<FetchEntry> countedEntries() const
    {
        std::vector<FetchEntry> entries;
        for (const Counted& entry : counted)
            entries.push_back(entry.entry);
        return entries;
    }
};

ListReading readList(const ChangeContext& context, const std::vector<FetchEntry>& counted, KeptList* kept)
{
    if (!kept)
        return context.readList(counted);
    ListReading reading(applicationId, counted);
    context.store.streamFetchEntries([&](const QStringList& names) { kept->columnNames = names; },
                                     [&](std::span<const mariadb::Cell> row) {
                                         reading.add(row);
                                         if (!kept->whole)
                                             return;
                                         try {
                                             kept->rows.append(row);
                                         } catch (const ListTooLargeError&) {
                                             // The change goes on; only the window's list is read again, and
                                             // fails there as any read of it would.
                                             kept->whole = false;
                                             kept->rows = FetchRows();
                                         }
                                     });
    return reading;
}

void checkBeforeWriting(const ChangeContext& context, Attempt& attempt, const Hazards& allowed)
{
    const Change& change = attempt.change;
    // Locks the row: changes queue here, and the limit before is exact.
    attempt.limitBefore = context.store.lockVersionLimit(applicationId);
    if (!attempt.limitBefore)
        throw Error(Texts::noApplicationRow.arg(number(applicationId)));
    const FetchStore::TableRollbacks rollbacks = context.store.tableRollbacks();
    attempt.entriesTable = rollbacks.entriesTable;
    attempt.limitTable = rollbacks.limitTable;
    attempt.changeLog = rollbacks.changeLog;
    // A change the log cannot hold is not made, nor an undo the account may not delete for: the refusal is
    // met before anything is written.
    if (attempt.changeLog)
        context.store.checkChangeLogInsert();
    if (attempt.undo())
        context.store.checkEntryDelete();
    // One pass over the list: the equal entries of each, and the list the change starts from. For the
    // window, its rows too: on tables that roll back they are the list this transaction sees and adds to,
    // listed as a reload lists them, the added rows last.
    using Rollback = FetchStore::Rollback;
    if (attempt.keepListRead && !attempt.undo() && attempt.entriesTable == Rollback::Yes &&
        attempt.limitTable == Rollback::Yes)
        attempt.kept.emplace();
    attempt.listBefore = readList(context, attempt.countedEntries(), attempt.kept ? &*attempt.kept : nullptr);
    bool entryMissing = false;
    for (std::size_t index = 0; index < attempt.counted.size(); ++index) {
        Attempt::Counted& counted = attempt.counted[index];
        counted.before = attempt.listBefore->identical()[index];
        entryMissing = entryMissing || counted.before < counted.times;
    }
    // The log's newest row before this change: while it is there, the log is the one this change wrote to.
    if (attempt.logInTransaction()) {
        const std::vector<ChangeRow> newest = context.store.readLogRows(1);
        if (!newest.empty())
            attempt.logWitness = newest.front().changeId;
    }

    if (attempt.undo()) {
        // Only while nothing at all came after it: no change of anyone's in the log, the limit it set, and
        // the list as it left it; and never twice.
        const QString server = context.store.serverDescription();
        const std::optional<UndoFacts> facts = undoFacts(context, change.undoesId, change.undoes);
        if (facts) {
            if (const QString refusal = planUndo(*facts, server).refusal; !refusal.isEmpty())
                throw Refusal(refusal);
        }
        if (const QString blocker =
                undoGuard(change, {attempt.limitBefore, attempt.listBefore->state(), entryMissing}, server);
            !blocker.isEmpty())
            throw Refusal(blocker);
    } else {
        std::vector<EntryOnServer> counted;
        for (const Attempt::Counted& each : attempt.counted)
            counted.push_back({each.entry, each.times, each.before});
        const HazardsFound found = hazardsOf(counted, *attempt.limitBefore, change.limitAfter);
        if (!found.hazards.allowedBy(allowed))
            throw Refusal(found.message(context.store.serverDescription()), found.hazards);
    }
    // Tables that may not roll back get every foreseeable failure (no row, no right to update it) tried
    // before anything is written.
    if ((attempt.entriesTable != Rollback::Yes || attempt.limitTable != Rollback::Yes) &&
        context.store.touchVersionLimit(applicationId) == 0)
        throw Error(Texts::noApplicationRow.arg(number(applicationId)));
}

void send(const ChangeContext& context, Attempt& attempt, const Hazards& allowed)
{
    const Change& change = attempt.change;
    // From here an interruption cuts the session instead of ending the run: failed(context, ) then says what
    // stayed.
    process::changeUnderWay();
    attempt.transaction.emplace(context.store);
    checkBeforeWriting(context, attempt, allowed);

    // Written down before anything is written: whatever ends the session from here on, the next connection
    // settles it. Without the record nothing is sent.
    QString problem;
    JournalRecord sending = journalRecordOf(change, context.origin(), attempt.time);
    sending.limitBefore = attempt.limitBefore;
    PendingChange record = pendingChangeOf(sending, context.store.database(), attempt.expected());
    record.loggedInTransaction = attempt.logInTransaction();
    record.logWitness = attempt.logWitness;
    attempt.record = context.pending.save(record, problem);
    if (!attempt.record)
        throw Error(Texts::recordNotSaved.arg(context.pending.folder(), problem));

    attempt.writeSent = true;
    std::vector<FetchEntry> added;
    std::vector<FetchEntry> removed;
    for (const FetchEntry& entry : change.entries) {
        Attempt::Counted& counted = *std::find_if(attempt.counted.begin(), attempt.counted.end(),
                                                  [&](const auto& each) { return each.entry == entry; });
        try {
            if (attempt.undo() && context.store.deleteOneEntry(entry) == 0)
                throw Error(Texts::undoEntryGone);
            if (!attempt.undo())
                context.store.insertFetchEntry(entry);
        } catch (const WriteWarningError&) {
            counted.altered = true;
            throw;
        }
        (attempt.undo() ? removed : added).push_back(entry);
    }
    int matched = 0;
    try {
        // On a Galera node, a change that leaves the limit where it was still writes its row, to another
        // value and back within the transaction: every change then writes that row, and of two changes
        // through two nodes the cluster lets one through and undoes the other (a row only read, or rewritten
        // unchanged, is in no node's writes).
        if (context.store.serialisation() == FetchStore::Serialisation::Cluster &&
            attempt.limitTable == FetchStore::Rollback::Yes && change.limitAfter == *attempt.limitBefore)
            context.store.updateVersionLimit(applicationId, aside(change.limitAfter));
        matched = context.store.updateVersionLimit(applicationId, change.limitAfter);
    } catch (const WriteWarningError&) {
        attempt.limitAltered = true;
        throw;
    }
    if (matched == 0)
        throw Error(Texts::applicationRowGone.arg(number(applicationId)));

    // The list as this change leaves it, before anyone else can change it: what an undo of it will require.
    attempt.listAfter = attempt.listBefore->with(added, removed);
    PendingChange withList = attempt.record->record();
    withList.listAfter = attempt.listAfter;
    // Without it the record still settles the outcome; only an undo of a lost change is then refused.
    static_cast<void>(context.pending.update(*attempt.record, withList));
    if (attempt.logInTransaction()) {
        // In the change's own transaction: the row is there exactly when the change is.
        JournalRecord done = journalRecordOf(change, context.origin(), attempt.time);
        done.limitBefore = attempt.limitBefore;
        done.listAfter = attempt.listAfter;
        done.outcome = Outcome::Applied;
        context.store.insertLogRow(changeRowOf(done));
        attempt.loggedInTransaction = true;
    }

    attempt.commitSent = true;
    attempt.transaction->commit();
    attempt.transaction.reset();
    // The COMMIT was answered: the server holds the rows read in the transaction and the ones added, the
    // limit as written, and the log as the transaction found it.
    if (attempt.kept && attempt.kept->whole) {
        try {
            for (const FetchEntry& entry : added)
                appendEntry(attempt.kept->rows, entry);
        } catch (const ListTooLargeError&) {
            attempt.kept->whole = false; // the change is made: only the window's list is read again
            attempt.kept->rows = FetchRows();
        }
        attempt.kept->left = {change.limitAfter, attempt.changeLog.has_value()};
    }
}

void forget(const ChangeContext& context, Attempt& attempt, QStringList& problems)
{
    if (!attempt.record)
        return;
    // Its outcome is known here; should the record stay, the next connection finds it and says so again.
    if (const QString problem = context.pending.remove(*attempt.record); !problem.isEmpty())
        problems << Texts::pendingNotRemoved.arg(attempt.record->path(), problem);
    attempt.record.reset();
}

Outcome readBack(const ChangeContext& context, Attempt& attempt, const QString& reason, QString& message)
{
    const Change& change = attempt.change;
    LostChangeView now;
    try {
        // Whether a transaction the server was not heard to end still holds anything is asked on a new
        // session: closing the old one makes the server end it. The new session takes the change's lock
        // again (the old one's went with it), so no other change comes between.
        if (!attempt.rolledBackCleanly) {
            context.store.startOver();
            context.store.lockChanges();
        }
        now = lookAtServer(context, attempt.expected());
    } catch (const std::exception& error) {
        message = Texts::cannotVerify.arg(reason, describe(error));
        return Outcome::Unknown;
    }
    // A value the server stored altered no longer compares equal, so it counts as kept where it may have
    // been: in a table that may not roll back, unless the server said its ROLLBACK kept nothing.
    using Rollback = FetchStore::Rollback;
    const bool nothingKept = attempt.rolledBackCleanly.value_or(false);
    ReadBackFacts facts;
    facts.action = change.action;
    facts.entries = change.entries;
    for (std::size_t index = 0; index < attempt.counted.size(); ++index) {
        const Attempt::Counted& entry = attempt.counted[index];
        facts.counted.push_back({entry.entry, entry.times, entry.before, now.identical[index],
                                 entry.altered && attempt.entriesTable != Rollback::Yes && !nothingKept});
    }
    facts.limitBefore = attempt.limitBefore;
    facts.limitNow = now.limit;
    facts.limitAfter = change.limitAfter;
    facts.limitAlteredMayStay = attempt.limitAltered && attempt.limitTable != Rollback::Yes && !nothingKept;
    ReadBackVerdict verdict = judgeReadBack(facts, reason);
    attempt.entryStayed = std::move(verdict.entryStayed);
    attempt.limitLeft = verdict.limitLeft;
    message = std::move(verdict.message);
    return verdict.outcome;
}

ChangeResult failed(const ChangeContext& context, Attempt& attempt, const std::exception& error)
{
    ChangeResult result;
    result.limitBefore = attempt.limitBefore;
    result.reachedServer = attempt.writeSent;
    const QString reason = describe(error);
    if (const auto* refusal = dynamic_cast<const Refusal*>(&error))
        result.refusedHazards = refusal->hazards();
    const auto* database = dynamic_cast<const DatabaseError*>(&error);
    const bool sessionLost = database && database->connectionLost();
    if (attempt.commitSent && sessionLost) {
        // The server may have committed before the answer was lost: the record stays for the next connection.
        attempt.transaction.reset();
        attempt.record.reset();
        result.outcome = Outcome::Unknown;
        result.message = Texts::commitOutcomeUnknown.arg(reason);
        return result;
    }
    try {
        if (attempt.transaction)
            attempt.rolledBackCleanly = attempt.transaction->rollback();
    } catch (const std::exception&) {
        // the session went with the rollback: what the server kept is read back below
    }
    attempt.transaction.reset();
    // A deadlock or a cluster conflict: the server itself undid the transaction and says so.
    const bool conflict = database && database->code() == ER_LOCK_DEADLOCK;
    // The operator interrupted the run and the session was cut before COMMIT was sent: on tables that roll
    // back, the server never keeps a transaction it was not asked to commit.
    const bool interrupted = sessionLost && !process::interruptionName().isEmpty();
    using Rollback = FetchStore::Rollback;
    const bool bothRollBack = attempt.entriesTable == Rollback::Yes && attempt.limitTable == Rollback::Yes;
    if (!attempt.writeSent ||
        (bothRollBack && (attempt.rolledBackCleanly.value_or(false) || conflict || interrupted))) {
        result.outcome = Outcome::Failed;
        result.message =
            conflict ? Texts::publishConflict.arg(reason)
            : interrupted
                ? (attempt.undo() ? Texts::interruptedNotUndone : Texts::interruptedNotPublished).arg(reason)
                : reason;
    } else {
        result.outcome = readBack(context, attempt, reason, result.message);
        result.entryStayed = attempt.entryStayed;
        result.limitLeft = attempt.limitLeft;
    }
    if (*result.outcome == Outcome::Unknown)
        attempt.record.reset(); // kept for the next connection to settle
    else
        forget(context, attempt, result.problems);
    // An unknown outcome already says what to do: wait for the next connection's check.
    if (*result.outcome != Outcome::Unknown)
        result.hint = context.hint(error);
    return result;
}

} // namespace

SentChange sendChange(const ChangeContext& context, const Change& change, const Hazards& allowed,
                      const QDateTime& time, bool keepListRead)
{
    Attempt attempt{change, time};
    attempt.keepListRead = keepListRead;
    SentChange sent;
    bool wentThrough = true;
    try {
        send(context, attempt, allowed);
    } catch (const std::exception& error) {
        sent.result = failed(context, attempt, error);
        wentThrough = false;
    }
    if (wentThrough) {
        sent.result.outcome = Outcome::Applied;
        sent.result.reachedServer = true;
        sent.result.limitBefore = attempt.limitBefore;
        sent.result.listAfter = attempt.listAfter;
        if (attempt.kept && attempt.kept->whole)
            sent.kept = std::move(attempt.kept);
        forget(context, attempt, sent.result.problems);
    }
    sent.changeLog = attempt.changeLog;
    sent.loggedInTransaction = attempt.loggedInTransaction;
    return sent;
}
