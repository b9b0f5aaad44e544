#include "core/change/UndoLookup.h"

#include "core/change/ChangeShapes.h"

std::optional<UndoFacts> undoFacts(const ChangeContext& context, const QString& changeId,
                                   const QDateTime& time)
{
    const QString server = context.store.serverDescription();
    const bool teamLog = context.store.changeLogPresence().has_value();
    if (teamLog && !changeId.isEmpty()) {
        if (const std::optional<ChangeRow> row = context.store.readLogRow(changeId)) {
            UndoFacts facts;
            facts.change = journalRecordOf(*row, server);
            for (const ChangeRow& undo : context.store.undosOf(changeId))
                facts.undos << journalRecordOf(undo, server);
            if (const std::optional<ChangeRow> later = context.store.standingChangeAfter(changeId))
                facts.laterStanding = journalRecordOf(*later, server);
            // An undo the journal holds and the log does not (the log came later) counts too.
            for (const UndoFacts& mine :
                 journalChanges(context.journal.read().records, server, context.store.serverIdentity())) {
                if (mine.change.changeId == changeId)
                    facts.undos << mine.undos;
            }
            return facts;
        }
    }
    for (const UndoFacts& mine :
         journalChanges(context.journal.read().records, server, context.store.serverIdentity())) {
        const bool named = !changeId.isEmpty()
                               ? mine.change.changeId == changeId
                               : mine.change.changeId.isEmpty() && mine.change.changeTime() == time;
        if (named)
            return withTeamLog(context, mine);
    }
    return std::nullopt;
}

UndoFacts withTeamLog(const ChangeContext& context, UndoFacts facts)
{
    if (!context.store.changeLogPresence())
        return facts;
    const QString server = context.store.serverDescription();
    if (!facts.change.changeId.isEmpty()) {
        if (context.store.readLogRow(facts.change.changeId)) {
            // What the log holds is what everyone else sees.
            std::optional<UndoFacts> logged =
                undoFacts(context, facts.change.changeId, facts.change.changeTime());
            if (logged) {
                logged->change.undoes = facts.change.undoes;
                return *logged;
            }
        }
    }
    // A change the log does not hold (made before it existed) is followed only by rows younger than it.
    if (!facts.laterStanding) {
        if (const std::optional<ChangeRow> newest = context.store.newestStandingChange();
            newest && newest->time > facts.change.changeTime())
            facts.laterStanding = journalRecordOf(*newest, server);
    }
    return facts;
}
