#include "core/Publisher.h"

#include "core/ChangeLog.h"
#include "core/ErrorText.h"
#include "core/Texts.h"
#include "core/change/ChangeShapes.h"
#include "core/change/ChangeTransaction.h"
#include "core/change/HazardRules.h"
#include "core/change/Settling.h"
#include "core/change/UndoLookup.h"
#include "store/DatabaseError.h"
#include "store/FetchStore.h"

#include <mysqld_error.h>

#include <limits>

Publisher::Publisher(FetchStore& store, const Journal& journal, const PendingChanges& pending,
                     Messenger& notices, QString frontEnd)
    : store_(store)
    , context_{store, journal, pending, notices, std::move(frontEnd)}
{
    fetchList_.setObjectName(QStringLiteral("ZQuery2"));
    store_.showListIn(fetchList_);
}

QString Publisher::serverDescription() const
{
    return store_.serverDescription();
}

QString Publisher::hint(const std::exception& error) const
{
    return context_.hint(error);
}

EarlierChanges Publisher::connectAndSettle()
{
    store_.connect();
    return settleLostChanges(context_);
}

std::optional<std::int32_t> Publisher::readVersionLimit()
{
    return store_.readVersionLimit(applicationId);
}

void Publisher::readFetchList()
{
    store_.listFetchEntries(fetchList_);
}

void Publisher::readFetchList(FetchStore::WhenWhole whenWhole)
{
    store_.readFetchEntries(fetchList_, std::move(whenWhole));
}

bool Publisher::listBusy() const
{
    return store_.listBusy();
}

void Publisher::dropFetchList(std::function<void()> whenDropped)
{
    store_.dropFetchEntries(std::move(whenDropped));
}

void Publisher::streamFetchList(const std::function<void(const QStringList&)>& onColumns,
                                const std::function<void(std::span<const mariadb::Cell>)>& onRow)
{
    store_.streamFetchEntries(onColumns, onRow);
}

std::optional<Publisher::ListLeft> Publisher::showListLeft()
{
    if (!listLeft_)
        return std::nullopt;
    KeptList kept = std::move(*listLeft_);
    listLeft_.reset();
    // The list shown before goes with kept: one list's memory stays.
    fetchList_.take(kept.rows, std::move(kept.columnNames));
    return kept.left;
}

ChangeResult Publisher::apply(const Change& given, const Hazards& allowed)
{
    listLeft_.reset();
    Change change = given;
    if (change.changeId.isEmpty())
        change.changeId = newChangeId();
    // One time for the journal's line and the record of a change in flight, which the settled line names.
    const QDateTime time = QDateTime::currentDateTimeUtc();
    SentChange sent;
    ChangeResult& result = sent.result;
    // One change at a time: held from the first check to the last write, the log's row written afterwards
    // included.
    std::optional<FetchStore::ChangeLock> lock;
    try {
        if (result.earlier = connectAndSettle(); result.earlier.any())
            return result;
        lock.emplace(store_);
        sent = sendChange(context_, change, allowed, time, keepListRead_);
        listLeft_ = std::move(sent.kept);
    } catch (const ChangeLockBusyError& busy) { // nothing was written
        result.outcome = Outcome::Failed;
        result.message =
            Texts::changeLockBusy.arg(store_.serverDescription(), QString::number(busy.seconds()));
    } catch (const std::exception& error) { // no session: nothing was sent
        result.outcome = Outcome::Failed;
        result.message = describe(error);
        result.hint = hint(error);
    }
    // A change refused for what the operator may still allow was never tried: the journal has nothing of it.
    if (result.refusedHazards.any())
        return result;
    result.changeId = change.changeId;
    JournalRecord record = journalRecordOf(change, context_.origin(), time, result);
    if (record.outcome == Outcome::PartlyWritten) {
        // What an undo of what stayed will require: the list as the server holds it now, under the lock.
        try {
            record.listAfter = context_.readList().state();
        } catch (const std::exception&) {
            // unknown: such a change is then not undone
        }
    }
    const bool changedSomething =
        *result.outcome == Outcome::Applied || *result.outcome == Outcome::PartlyWritten;
    if (sent.changeLog && !sent.loggedInTransaction && changedSomething &&
        !logAfterwards(context_, record, result.problems))
        oweLogRow(context_, record, result.problems);
    lock.reset();
    context_.writeJournal(record, result.problems);
    return result;
}

Preview Publisher::preview(const Change& change)
{
    Preview preview;
    preview.earlier = connectAndSettle();
    // As the change would: after any change under way, with the same checks before the first write. Each
    // check writes nothing; a refused one throws as the change would fail.
    std::optional<FetchStore::ChangeLock> lock;
    context_.lockChanges(lock);
    preview.limit = readVersionLimit();
    const FetchStore::TableRollbacks rollbacks = store_.tableRollbacks();
    if (rollbacks.changeLog)
        store_.checkChangeLogInsert();
    std::vector<FetchEntry> counted;
    std::vector<std::int64_t> times;
    for (const auto& [entry, each] : distinct(change.entries)) {
        counted.push_back(entry);
        times.push_back(each);
    }
    const ListReading list = context_.readList(counted);
    preview.list = list.state();
    if (change.action != Action::Undo) {
        std::vector<EntryOnServer> found;
        for (std::size_t index = 0; index < counted.size(); ++index)
            found.push_back({counted[index], times[index], list.identical()[index]});
        const HazardsFound hazards = hazardsOf(
            found, preview.limit.value_or(std::numeric_limits<std::int32_t>::min()), change.limitAfter);
        preview.hazards = hazards.hazards;
        if (preview.hazards.any())
            preview.hazardsMessage = hazards.message(store_.serverDescription());
        if (preview.limit) {
            store_.checkEntryInsert();
            store_.checkLimitUpdate();
        }
        return preview;
    }
    store_.checkEntryDelete();
    if (preview.limit)
        store_.checkLimitUpdate();
    const QString server = store_.serverDescription();
    if (const std::optional<UndoFacts> facts = undoFacts(context_, change.undoesId, change.undoes))
        preview.blocker = planUndo(*facts, server).refusal;
    if (preview.blocker.isEmpty()) {
        bool entryMissing = false;
        for (std::size_t index = 0; index < counted.size(); ++index)
            entryMissing = entryMissing || list.identical()[index] < times[index];
        preview.blocker = undoGuard(change, {preview.limit, preview.list, entryMissing}, server);
    }
    return preview;
}

Publisher::UndoChoice Publisher::chooseUndo(const QString& changeId)
{
    UndoChoice choice;
    choice.earlier = connectAndSettle();
    if (choice.earlier.any())
        return choice;
    const QString server = store_.serverDescription();
    const bool teamLog = store_.changeLogPresence().has_value();
    if (!changeId.isEmpty()) {
        // Anyone's change, by its id: the team's change log knows it.
        if (!teamLog) {
            choice.why = Texts::undoNoTeamLog.arg(server, store_.changeLogName());
            return choice;
        }
        if (!store_.readLogRow(changeId)) {
            choice.why = Texts::undoNoSuchChange.arg(changeId, server);
            return choice;
        }
        const std::optional<UndoFacts> facts = undoFacts(context_, changeId, {});
        const UndoPlan plan = planUndo(*facts, server);
        choice.original = facts->change;
        choice.change = plan.undo;
        choice.why = plan.refusal;
        return choice;
    }

    // This account's newest change on this server that still stands: one an undo took back (whoever took
    // it back, and however its rows came back since) is passed over, and stands in no one's way.
    for (const UndoFacts& mine :
         journalChanges(context_.journal.read().records, server, store_.serverIdentity())) {
        const UndoFacts facts = withTeamLog(context_, mine);
        if (!facts.undos.isEmpty())
            continue;
        const UndoPlan plan = planUndo(facts, server);
        choice.change = plan.undo;
        choice.why = plan.refusal;
        if (choice.change)
            choice.change->undoes = mine.change.changeTime();
        if (teamLog && !facts.change.changeId.isEmpty() && store_.readLogRow(facts.change.changeId))
            choice.original = facts.change;
        return choice;
    }
    choice.why = Texts::undoNothing.arg(server, context_.journal.path());
    return choice;
}

bool Publisher::undoAllowed()
{
    try {
        store_.checkEntryDelete();
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

std::optional<QList<JournalRecord>> Publisher::teamHistory()
{
    connectAndSettle();
    if (!store_.changeLogPresence())
        return std::nullopt;
    QList<JournalRecord> records;
    for (const ChangeRow& row : store_.readLogRows())
        records << journalRecordOf(row, store_.serverDescription());
    return records;
}

Publisher::RecentHistory Publisher::recentHistory(int count)
{
    RecentHistory recent;
    connectAndSettle();
    if (store_.changeLogPresence()) {
        recent.team = true;
        recent.source = Texts::historyTeamSource.arg(store_.changeLogName(), store_.serverDescription());
        for (const ChangeRow& row : store_.readLogRows(count))
            recent.records.prepend(journalRecordOf(row, store_.serverDescription()));
        return recent;
    }
    recent.source = context_.journal.path();
    recent.records = context_.journal.read().records;
    if (recent.records.size() > count)
        recent.records = recent.records.sliced(recent.records.size() - count);
    return recent;
}

std::optional<JournalRecord> Publisher::newestChangeOfLog()
{
    try {
        const std::vector<ChangeRow> newest = store_.readLogRows(1);
        if (newest.empty())
            return std::nullopt;
        return journalRecordOf(newest.front(), store_.serverDescription());
    } catch (const DatabaseError& error) {
        if (error.code() != ER_NO_SUCH_TABLE)
            throw;
        return std::nullopt; // gone since the change found it
    }
}

std::optional<JournalRecord> Publisher::newestChange()
{
    if (!store_.changeLogPresence())
        return std::nullopt;
    const std::vector<ChangeRow> newest = store_.readLogRows(1);
    if (newest.empty())
        return std::nullopt;
    return journalRecordOf(newest.front(), store_.serverDescription());
}
