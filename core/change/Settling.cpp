#include "core/change/Settling.h"

#include "core/ErrorText.h"
#include "core/Messenger.h"
#include "core/Publication.h"
#include "core/Texts.h"
#include "core/change/ChangeShapes.h"
#include "store/DatabaseError.h"

#include <mysqld_error.h>

namespace {

void writeOwedLogRow(const ChangeContext& context, PendingChanges::Held& record, EarlierChanges& earlier)
{
    const PendingChange& pending = record.record();
    const QString change = describeLostChange(pending);
    bool already = false;
    try {
        std::optional<FetchStore::ChangeLock> lock;
        context.lockChanges(lock);
        // A log that is gone is owed nothing, nor one that has the row: a run that wrote it may have ended
        // before it could remove the record.
        if (context.store.changeLogPresence()) {
            already = context.store.readLogRow(pending.owedLogRow->changeId).has_value();
            if (!already)
                context.store.insertLogRow(changeRowOf(*pending.owedLogRow));
        }
    } catch (const std::exception& error) {
        // Until it is written, no other change goes: the log would hold them out of order.
        ++earlier.unchecked;
        context.notices.show(Texts::owedRowNotWritten.arg(change, describe(error)));
        return;
    }
    context.notices.show((already ? Texts::owedRowFound : Texts::owedRowWritten).arg(change));
    if (const QString problem = context.pending.remove(record); !problem.isEmpty())
        context.notices.show(Texts::pendingNotRemoved.arg(record.path(), problem));
}

void settle(const ChangeContext& context, PendingChanges::Held& record, EarlierChanges& earlier)
{
    const PendingChange& pending = record.record();
    if (pending.owedLogRow) {
        writeOwedLogRow(context, record, earlier);
        return;
    }
    const bool undo = pending.action == Action::Undo;
    const QString change = describeLostChange(pending);
    LostChangeView now;
    // Under the change lock: no change of another's is half made while the server is read.
    std::optional<FetchStore::ChangeLock> lock;
    try {
        context.lockChanges(lock);
        now = lookAtServer(context, pending.entries,
                           pending.loggedInTransaction ? pending.changeId : QString(), pending.logWitness);
    } catch (const std::exception& error) {
        ++earlier.unchecked;
        context.notices.show(
            (undo ? Texts::pendingUndoCheckFailed : Texts::pendingCheckFailed).arg(change, describe(error)));
        return;
    }

    const LostChangeVerdict verdict = judgeLostChange(pending, now, record.path());
    const JournalRecord line = settledRecordOf(pending, context.origin(), verdict);
    ++earlier.settled;
    QStringList problems;
    lock.reset();
    if (verdict.outcome == Outcome::Unknown) {
        // Nothing decided: kept for the operator, and never judged again.
        if (const QString problem = context.pending.keepUndecided(record); !problem.isEmpty())
            problems << Texts::pendingNotRemoved.arg(record.path(), problem);
    } else if (const QString problem = context.pending.remove(record); !problem.isEmpty()) {
        problems << Texts::pendingNotRemoved.arg(record.path(), problem);
    }
    context.writeJournal(line, problems);
    context.notices.show(line.message);
    for (const QString& problem : std::as_const(problems))
        context.notices.show(problem);
}

} // namespace

EarlierChanges settleLostChanges(const ChangeContext& context)
{
    EarlierChanges earlier;
    QStringList problems;
    for (PendingChanges::Held& record : context.pending.claimUnsettled(
             context.store.serverDescription(), context.store.serverIdentity(), problems))
        settle(context, record, earlier);
    for (const QString& problem : std::as_const(problems))
        context.notices.show(problem);
    return earlier;
}

LostChangeView lookAtServer(const ChangeContext& context, const std::vector<PendingChange::Counted>& entries,
                            const QString& loggedChange, const QString& logWitness)
{
    LostChangeView view;
    FetchStore::Transaction look(context.store);
    // Waits for a transaction the server may still be finishing: its lock is on this row. A server that
    // refuses locking reads (read_only) is read as it is.
    try {
        view.limit = context.store.lockVersionLimit(applicationId);
    } catch (const DatabaseError& error) {
        if (error.code() != ER_OPTION_PREVENTS_STATEMENT)
            throw;
        view.limit = context.store.readVersionLimit(applicationId);
    }
    std::vector<FetchEntry> counted;
    for (const PendingChange::Counted& each : entries)
        counted.push_back(each.entry);
    view.identical = context.readList(counted).identical();
    if (!loggedChange.isEmpty()) {
        try {
            LostChangeView::Log log;
            log.row = context.store.readLogRow(loggedChange);
            log.witnessFound = !logWitness.isEmpty() && context.store.readLogRow(logWitness).has_value();
            view.log = log;
        } catch (const DatabaseError& error) {
            if (error.code() != ER_NO_SUCH_TABLE)
                throw; // a log that went away leaves the counts to tell
        }
    }
    look.rollback();
    return view;
}

bool logAfterwards(const ChangeContext& context, JournalRecord record, QStringList& problems)
{
    try {
        // What the change left, as the server holds it now.
        if (!record.listAfter)
            record.listAfter = context.readList().state();
        context.store.insertLogRow(changeRowOf(record));
        return true;
    } catch (const std::exception& error) {
        problems << Texts::changeLogNotWritten.arg(context.store.changeLogName(), describe(error));
        return false;
    }
}

void oweLogRow(const ChangeContext& context, const JournalRecord& record, QStringList& problems)
{
    const PendingChange owed = owedLogRowOf(record, context.store.database());
    QString problem;
    if (context.pending.save(owed, problem))
        problems << Texts::changeLogOwed;
    else
        problems << Texts::recordNotSaved.arg(context.pending.folder(), problem);
}
