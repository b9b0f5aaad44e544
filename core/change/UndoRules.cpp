#include "core/change/UndoRules.h"

#include "core/ChangeLog.h"
#include "core/Publication.h"
#include "core/Texts.h"
#include "core/change/ListDigest.h"

namespace {

QString number(std::int64_t value)
{
    return QString::number(value);
}

QString limitText(const std::optional<std::int32_t>& limit)
{
    return limit ? QString::number(*limit) : Texts::noValue;
}

bool sameServer(const JournalRecord& record, const QString& server, const QString& identity)
{
    if (!record.serverIdentity.isEmpty() && !identity.isEmpty())
        return record.serverIdentity == identity;
    return record.server == server;
}

} // namespace

bool mayBeUndone(const JournalRecord& record)
{
    return record.action != Action::Undo &&
           (record.outcome == Outcome::Applied || record.outcome == Outcome::PartlyWritten);
}

bool takesBack(const JournalRecord& undo, const JournalRecord& change)
{
    if (undo.action != Action::Undo || undo.outcome != Outcome::Applied)
        return false;
    if (!undo.undoesId.isEmpty() && !change.changeId.isEmpty())
        return undo.undoesId == change.changeId;
    // Lines of earlier versions name the change they take back by its time only.
    return undo.undoesId.isEmpty() && undo.undoes.isValid() && undo.undoes == change.changeTime();
}

std::optional<QList<FetchEntry>> entriesLeft(const JournalRecord& change)
{
    if (change.outcome != Outcome::PartlyWritten)
        return change.entries;
    if (change.entryStayed.size() != change.entries.size())
        return std::nullopt;
    QList<FetchEntry> left;
    for (qsizetype index = 0; index < change.entries.size(); ++index) {
        if (change.entryStayed[index])
            left << change.entries[index];
    }
    return left;
}

UndoPlan planUndo(const UndoFacts& facts, const QString& server)
{
    const JournalRecord& change = facts.change;
    UndoPlan plan;
    if (change.action == Action::Undo) {
        plan.refusal = Texts::undoOfAnUndo.arg(describeChange(change));
        return plan;
    }
    if (!facts.undos.isEmpty()) {
        plan.refusal = Texts::undoAlreadyUndone.arg(describeChange(facts.undos.constLast()));
        return plan;
    }
    if (facts.laterStanding) {
        plan.refusal = Texts::undoLaterChange.arg(server, describeChange(*facts.laterStanding));
        return plan;
    }
    if (!change.limitBefore) {
        plan.refusal = Texts::undoNoLimitBefore.arg(change.changeTime().toUTC().toString(Qt::ISODate));
        return plan;
    }
    if (!change.listAfter) {
        plan.refusal = Texts::undoListUnknown;
        return plan;
    }
    if (!isRowDigest(*change.listAfter)) {
        plan.refusal = Texts::undoListOlderGuard;
        return plan;
    }
    const std::optional<QList<FetchEntry>> left = entriesLeft(change);
    if (!left) {
        plan.refusal = Texts::undoPartUnknown;
        return plan;
    }
    if (left->isEmpty() && change.limitAfter == *change.limitBefore) {
        plan.refusal = Texts::undoLeftNothing;
        return plan;
    }
    Change undo;
    undo.action = Action::Undo;
    undo.entries = *left;
    undo.limitAfter = *change.limitBefore;
    undo.requiredLimit = change.limitAfter;
    undo.requiredList = change.listAfter;
    undo.undoes = change.changeTime();
    undo.undoesId = change.changeId;
    plan.undo = undo;
    return plan;
}

std::vector<UndoFacts> journalChanges(const QList<JournalRecord>& records, const QString& server,
                                      const QString& serverIdentity)
{
    std::vector<UndoFacts> changes;
    for (const JournalRecord& record : records) {
        if (!sameServer(record, server, serverIdentity))
            continue;
        if (mayBeUndone(record)) {
            changes.push_back({record, {}, std::nullopt});
            continue;
        }
        for (UndoFacts& facts : changes) {
            if (takesBack(record, facts.change))
                facts.undos << record;
        }
    }
    // Newest first; each with the newest of the changes after it that stands.
    std::vector<UndoFacts> newestFirst(changes.rbegin(), changes.rend());
    std::optional<JournalRecord> newestStanding;
    for (UndoFacts& facts : newestFirst) {
        facts.laterStanding = newestStanding;
        if (facts.undos.isEmpty() && !newestStanding)
            newestStanding = facts.change;
    }
    return newestFirst;
}

QString undoGuard(const Change& undo, const ServerNow& now, const QString& server)
{
    if (!undo.requiredList)
        return Texts::undoListUnknown;
    if (!isRowDigest(*undo.requiredList))
        return Texts::undoListOlderGuard;
    QStringList differences;
    if (now.limit != undo.requiredLimit)
        differences << Texts::undoLimitNow.arg(limitText(undo.requiredLimit), limitText(now.limit));
    const ListState& left = *undo.requiredList;
    const QString application = number(applicationId);
    if (now.list.count != left.count)
        differences << Texts::undoCountNow.arg(application, Texts::countOfEntries.of(now.list.count),
                                               number(left.count));
    else if (now.entryMissing)
        differences << Texts::undoEntryMissing;
    else if (now.list.digest != left.digest)
        differences << (now.list.count == 1 ? Texts::undoEntryNow.arg(application)
                                            : Texts::undoEntriesNow.arg(number(now.list.count), application));
    if (differences.isEmpty())
        return {};
    return Texts::undoChangedSince.arg(server, differences.join(QStringLiteral("; ")));
}
