#include "core/Publisher.h"

#include "core/Process.h"

#include "core/ChangeLog.h"
#include "core/ErrorText.h"
#include "core/Messenger.h"
#include "core/Texts.h"
#include "platform/Platform.h"
#include "store/DatabaseError.h"
#include "store/FetchColumns.h"
#include "store/FetchStore.h"

#include <mysqld_error.h>

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <tuple>
#include <variant>

namespace {

QString number(std::int64_t value)
{
    return QString::number(value);
}

QString limitText(const std::optional<std::int32_t>& limit)
{
    return limit ? QString::number(*limit) : Texts::noValue;
}

// Each distinct entry of a change once, in the order first named, with how many times the change names it.
std::vector<std::pair<FetchEntry, std::int64_t>> distinct(const QList<FetchEntry>& entries)
{
    std::vector<std::pair<FetchEntry, std::int64_t>> counted;
    for (const FetchEntry& entry : entries) {
        const auto known = std::find_if(counted.begin(), counted.end(),
                                        [&](const auto& each) { return each.first == entry; });
        if (known == counted.end())
            counted.emplace_back(entry, 1);
        else
            ++known->second;
    }
    return counted;
}

QStringList remoteFiles(const QList<FetchEntry>& entries)
{
    QStringList names;
    for (const FetchEntry& entry : entries)
        names << entry.remoteFile;
    return names;
}

// The hazards of adding these entries (each with how many times the change names it and how many equal
// ones the server holds) and moving the limit from limitBefore, each named in named.
Hazards hazardsOf(const std::vector<std::tuple<FetchEntry, std::int64_t, std::int64_t>>& entries,
                  std::int32_t limitBefore, std::int32_t versionLimit, QStringList& named)
{
    Hazards found;
    for (const auto& [entry, times, identical] : entries) {
        if (identical > 0)
            named << Texts::hazardDuplicateEntry.arg(entry.remoteFile, Texts::countOfIdentical.of(identical));
        if (times > 1)
            named << Texts::hazardRepeatedEntry.arg(entry.remoteFile, number(times));
        found.duplicateEntry = found.duplicateEntry || identical > 0 || times > 1;
    }
    if (versionLimit < limitBefore) {
        found.lowerLimit = true;
        named << Texts::hazardLowerLimit.arg(number(limitBefore), number(versionLimit));
    }
    return found;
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

// A change whose outcome was lost, as its record kept it: settled, it is journaled as any other.
Change changeOf(const PendingPublish& pending)
{
    Change change;
    change.action = pending.action;
    change.entries = pending.journalEntries();
    change.versionLimit = pending.limitAfter;
    change.undoes = pending.undoes;
    change.undoesId = pending.undoesId;
    change.changeId = pending.changeId;
    return change;
}

} // namespace

// How far a change got, for telling what the server holds when it fails.
struct Publisher::Attempt {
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
    std::optional<PendingPublishes::Held> record;
    bool writeSent = false; // from the first write on, the server may hold part of the change
    bool commitSent = false;
    bool limitAltered = false; // the limit was stored, but not as sent
    // The ROLLBACK's answer: clean (nothing was kept), some tables kept changes, or none heard.
    std::optional<bool> rolledBackCleanly;
    std::optional<ListState> listAfter;
    // For the window: the rows read in the transaction, then the ones added once the COMMIT is answered.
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
    std::vector<PendingPublish::Counted> expected() const
    {
        std::vector<PendingPublish::Counted> all;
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

Publisher::Publisher(FetchStore& store, const Journal& journal, const PendingPublishes& pending,
                     Messenger& notices, QString frontEnd)
    : store_(store)
    , journal_(journal)
    , pending_(pending)
    , notices_(notices)
    , frontEnd_(std::move(frontEnd))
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
    return hintFor(error, store_.lastServer().display(), store_.database(), store_.passwordPlace());
}

EarlierPublishes Publisher::connect()
{
    store_.connect();
    EarlierPublishes earlier;
    QStringList problems;
    for (PendingPublishes::Held& record :
         pending_.claimUnsettled(store_.serverDescription(), store_.serverIdentity(), problems))
        settle(record, earlier);
    for (const QString& problem : std::as_const(problems))
        notices_.show(problem);
    return earlier;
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

ListReading Publisher::readList(const std::vector<FetchEntry>& counted, KeptList* kept)
{
    ListReading reading(applicationId, counted);
    if (!kept) {
        store_.streamFetchEntries([](const QStringList&) {},
                                  [&](std::span<const mariadb::Cell> row) { reading.add(row); });
        return reading;
    }
    store_.streamFetchEntries([&](const QStringList& names) { kept->columnNames = names; },
                              [&](std::span<const mariadb::Cell> row) {
                                  reading.add(row);
                                  if (!kept->whole)
                                      return;
                                  try {
                                      kept->rows.append(row);
                                  } catch (const ListTooLargeError&) {
                                      // The change goes on; only the window's list is read again, and fails
                                      // there as any read of it would.
                                      kept->whole = false;
                                      kept->rows = FetchRows();
                                  }
                              });
    return reading;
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

PublishResult Publisher::apply(const Change& given, const Hazards& allowed)
{
    listLeft_.reset();
    Change change = given;
    if (change.changeId.isEmpty())
        change.changeId = newChangeId();
    // One time for the journal's line and the record of a change in flight, which the settled line names.
    const QDateTime time = QDateTime::currentDateTimeUtc();
    PublishResult result;
    bool loggedInTransaction = false;
    std::optional<FetchStore::Rollback> changeLog;
    // One change at a time: held from the first check to the last write, the log's row written afterwards
    // included.
    std::optional<FetchStore::ChangeLock> lock;
    try {
        if (result.earlier = connect(); result.earlier.any())
            return result;
        lock.emplace(store_);
        result = write(change, allowed, time, loggedInTransaction, changeLog);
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
    JournalRecord record = recordOf(change);
    record.time = time;
    record.limitBefore = result.limitBefore;
    record.listAfter = result.listAfter;
    record.outcome = *result.outcome;
    record.message = result.message;
    if (record.outcome == Outcome::PartlyWritten) {
        record.entryStayed = result.entryStayed;
        if (result.limitLeft)
            record.limitAfter = *result.limitLeft;
        // What an undo of what stayed will require: the list as the server holds it now, under the lock.
        try {
            record.listAfter = readList().state();
        } catch (const std::exception&) {
            // unknown: such a change is then not undone
        }
    }
    const bool changedSomething =
        *result.outcome == Outcome::Published || *result.outcome == Outcome::PartlyWritten;
    if (changeLog && !loggedInTransaction && changedSomething && !logAfterwards(record, result.problems))
        oweLogRow(record, result.problems);
    lock.reset();
    journal(record, result.problems);
    return result;
}

bool Publisher::logAfterwards(JournalRecord record, QStringList& problems)
{
    try {
        // What the change left, as the server holds it now.
        if (!record.listAfter)
            record.listAfter = readList().state();
        store_.insertLogRow(changeRowOf(record));
        return true;
    } catch (const std::exception& error) {
        problems << Texts::changeLogNotWritten.arg(store_.changeLogName(), describe(error));
        return false;
    }
}

void Publisher::oweLogRow(const JournalRecord& record, QStringList& problems)
{
    PendingPublish owed;
    owed.time = record.time;
    owed.frontEnd = record.frontEnd;
    owed.server = record.server;
    owed.database = store_.database();
    owed.action = record.action;
    owed.undoes = record.undoes;
    for (const auto& [entry, times] : distinct(record.entries))
        owed.entries.push_back({entry, 0, times});
    owed.limitBefore = record.limitBefore.value_or(0);
    owed.limitAfter = record.limitAfter;
    owed.listAfter = record.listAfter;
    owed.changeId = record.changeId;
    owed.undoesId = record.undoesId;
    owed.serverIdentity = record.serverIdentity;
    owed.owedLogRow = record;
    QString problem;
    if (pending_.save(owed, problem))
        problems << Texts::changeLogOwed;
    else
        problems << Texts::recordNotSaved.arg(pending_.folder(), problem);
}

Preview Publisher::preview(const Change& change)
{
    Preview preview;
    preview.earlier = connect();
    // As the change would: after any change under way, with the same checks before the first write. Each
    // check writes nothing; a refused one throws as the change would fail.
    std::optional<FetchStore::ChangeLock> lock;
    try {
        lock.emplace(store_);
    } catch (const ChangeLockBusyError& busy) {
        throw Error(Texts::changeLockBusy.arg(store_.serverDescription(), QString::number(busy.seconds())));
    }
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
    const ListReading list = readList(counted);
    preview.list = list.state();
    if (change.action != Action::Undo) {
        std::vector<std::tuple<FetchEntry, std::int64_t, std::int64_t>> found;
        for (std::size_t index = 0; index < counted.size(); ++index)
            found.emplace_back(counted[index], times[index], list.identical()[index]);
        QStringList named;
        preview.hazards = hazardsOf(found, preview.limit.value_or(std::numeric_limits<std::int32_t>::min()),
                                    change.versionLimit, named);
        if (preview.hazards.any())
            preview.hazardsMessage =
                Texts::hazardsFound.arg(store_.serverDescription(), named.join(QStringLiteral("; ")));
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
    if (const std::optional<UndoFacts> facts = undoFacts(change.undoesId, change.undoes))
        preview.blocker = planUndo(*facts, server).refusal;
    if (preview.blocker.isEmpty()) {
        bool entryMissing = false;
        for (std::size_t index = 0; index < counted.size(); ++index)
            entryMissing = entryMissing || list.identical()[index] < times[index];
        preview.blocker = undoGuard(change, {preview.limit, preview.list, entryMissing}, server);
    }
    return preview;
}

std::optional<UndoFacts> Publisher::undoFacts(const QString& changeId, const QDateTime& time)
{
    const QString server = store_.serverDescription();
    const bool teamLog = store_.changeLogPresence().has_value();
    if (teamLog && !changeId.isEmpty()) {
        if (const std::optional<ChangeRow> row = store_.readLogRow(changeId)) {
            UndoFacts facts;
            facts.change = journalRecordOf(*row, server);
            for (const ChangeRow& undo : store_.undosOf(changeId))
                facts.undos << journalRecordOf(undo, server);
            if (const std::optional<ChangeRow> later = store_.standingChangeAfter(changeId))
                facts.laterStanding = journalRecordOf(*later, server);
            // An undo the journal holds and the log does not (the log came later) counts too.
            for (const UndoFacts& mine :
                 journalChanges(journal_.read().records, server, store_.serverIdentity())) {
                if (mine.change.changeId == changeId)
                    facts.undos << mine.undos;
            }
            return facts;
        }
    }
    for (const UndoFacts& mine : journalChanges(journal_.read().records, server, store_.serverIdentity())) {
        const bool named = !changeId.isEmpty()
                               ? mine.change.changeId == changeId
                               : mine.change.changeId.isEmpty() && mine.change.changeTime() == time;
        if (named)
            return withTeamLog(mine);
    }
    return std::nullopt;
}

UndoFacts Publisher::withTeamLog(UndoFacts facts)
{
    if (!store_.changeLogPresence())
        return facts;
    const QString server = store_.serverDescription();
    if (!facts.change.changeId.isEmpty()) {
        if (store_.readLogRow(facts.change.changeId)) {
            // What the log holds is what everyone else sees.
            std::optional<UndoFacts> logged = undoFacts(facts.change.changeId, facts.change.changeTime());
            if (logged) {
                logged->change.undoes = facts.change.undoes;
                return *logged;
            }
        }
    }
    // A change the log does not hold (made before it existed) is followed only by rows younger than it.
    if (!facts.laterStanding) {
        if (const std::optional<ChangeRow> newest = store_.newestStandingChange();
            newest && newest->time > facts.change.changeTime())
            facts.laterStanding = journalRecordOf(*newest, server);
    }
    return facts;
}

PublishResult Publisher::write(const Change& change, const Hazards& allowed, const QDateTime& time,
                               bool& loggedInTransaction, std::optional<FetchStore::Rollback>& changeLog)
{
    Attempt attempt{change, time};
    const auto tell = qScopeGuard([&] {
        loggedInTransaction = attempt.loggedInTransaction;
        changeLog = attempt.changeLog;
    });
    try {
        send(attempt, allowed);
    } catch (const std::exception& error) {
        return failed(attempt, error);
    }
    PublishResult result;
    result.outcome = Outcome::Published;
    result.reachedServer = true;
    result.limitBefore = attempt.limitBefore;
    result.listAfter = attempt.listAfter;
    if (attempt.kept && attempt.kept->whole)
        listLeft_ = std::move(attempt.kept);
    forget(attempt, result.problems);
    return result;
}

void Publisher::send(Attempt& attempt, const Hazards& allowed)
{
    const Change& change = attempt.change;
    // From here an interruption cuts the session instead of ending the run: failed() then says what stayed.
    process::changeUnderWay();
    attempt.transaction.emplace(store_);
    checkBeforeWriting(attempt, allowed);

    // Written down before anything is written: whatever ends the session from here on, the next connection
    // settles it. Without the record nothing is sent.
    QString problem;
    PendingPublish record{attempt.time,
                          frontEnd_,
                          store_.serverDescription(),
                          store_.database(),
                          change.action,
                          change.undoes,
                          attempt.expected(),
                          *attempt.limitBefore,
                          change.versionLimit,
                          std::nullopt,
                          change.changeId,
                          attempt.logInTransaction(),
                          change.undoesId,
                          store_.serverIdentity(),
                          attempt.logWitness,
                          false,
                          std::nullopt};
    attempt.record = pending_.save(record, problem);
    if (!attempt.record)
        throw Error(Texts::recordNotSaved.arg(pending_.folder(), problem));

    attempt.writeSent = true;
    std::vector<FetchEntry> added;
    std::vector<FetchEntry> removed;
    for (const FetchEntry& entry : change.entries) {
        Attempt::Counted& counted = *std::find_if(attempt.counted.begin(), attempt.counted.end(),
                                                  [&](const auto& each) { return each.entry == entry; });
        try {
            if (attempt.undo() && store_.deleteOneEntry(entry) == 0)
                throw Error(Texts::undoEntryGone);
            if (!attempt.undo())
                store_.insertFetchEntry(entry);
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
        if (store_.serialisation() == FetchStore::Serialisation::Cluster &&
            attempt.limitTable == FetchStore::Rollback::Yes && change.versionLimit == *attempt.limitBefore)
            store_.updateVersionLimit(applicationId, aside(change.versionLimit));
        matched = store_.updateVersionLimit(applicationId, change.versionLimit);
    } catch (const WriteWarningError&) {
        attempt.limitAltered = true;
        throw;
    }
    if (matched == 0)
        throw Error(Texts::applicationRowGone.arg(number(applicationId)));

    // The list as this change leaves it, before anyone else can change it: what an undo of it will require.
    attempt.listAfter = attempt.listBefore->with(added, removed);
    PendingPublish withList = attempt.record->publish();
    withList.listAfter = attempt.listAfter;
    // Without it the record still settles the outcome; only an undo of a lost change is then refused.
    static_cast<void>(pending_.update(*attempt.record, withList));
    if (attempt.logInTransaction()) {
        // In the change's own transaction: the row is there exactly when the change is.
        JournalRecord done = recordOf(change);
        done.limitBefore = attempt.limitBefore;
        done.listAfter = attempt.listAfter;
        done.outcome = Outcome::Published;
        store_.insertLogRow(changeRowOf(done));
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
        attempt.kept->left = {change.versionLimit, attempt.changeLog.has_value()};
    }
}

void Publisher::checkBeforeWriting(Attempt& attempt, const Hazards& allowed)
{
    const Change& change = attempt.change;
    // Locks the row: changes queue here, and the limit before is exact.
    attempt.limitBefore = store_.lockVersionLimit(applicationId);
    if (!attempt.limitBefore)
        throw Error(Texts::noApplicationRow.arg(number(applicationId)));
    const FetchStore::TableRollbacks rollbacks = store_.tableRollbacks();
    attempt.entriesTable = rollbacks.entriesTable;
    attempt.limitTable = rollbacks.limitTable;
    attempt.changeLog = rollbacks.changeLog;
    // A change the log cannot hold is not made, nor an undo the account may not delete for: the refusal is
    // met before anything is written.
    if (attempt.changeLog)
        store_.checkChangeLogInsert();
    if (attempt.undo())
        store_.checkEntryDelete();
    // One pass over the list: the equal entries of each, and the list the change starts from. For the
    // window, its rows too: on tables that roll back they are the list this transaction sees and adds to,
    // listed as a reload lists them, the added rows last.
    using Rollback = FetchStore::Rollback;
    if (keepListRead_ && !attempt.undo() && attempt.entriesTable == Rollback::Yes &&
        attempt.limitTable == Rollback::Yes)
        attempt.kept.emplace();
    attempt.listBefore = readList(attempt.countedEntries(), attempt.kept ? &*attempt.kept : nullptr);
    bool entryMissing = false;
    for (std::size_t index = 0; index < attempt.counted.size(); ++index) {
        Attempt::Counted& counted = attempt.counted[index];
        counted.before = attempt.listBefore->identical()[index];
        entryMissing = entryMissing || counted.before < counted.times;
    }
    // The log's newest row before this change: while it is there, the log is the one this change wrote to.
    if (attempt.logInTransaction()) {
        const std::vector<ChangeRow> newest = store_.readLogRows(1);
        if (!newest.empty())
            attempt.logWitness = newest.front().changeId;
    }

    if (attempt.undo()) {
        // Only while nothing at all came after it: no change of anyone's in the log, the limit it set, and
        // the list as it left it; and never twice.
        const QString server = store_.serverDescription();
        const std::optional<UndoFacts> facts = undoFacts(change.undoesId, change.undoes);
        if (facts) {
            if (const QString refusal = planUndo(*facts, server).refusal; !refusal.isEmpty())
                throw Refusal(refusal);
        }
        if (const QString blocker =
                undoGuard(change, {attempt.limitBefore, attempt.listBefore->state(), entryMissing}, server);
            !blocker.isEmpty())
            throw Refusal(blocker);
    } else {
        std::vector<std::tuple<FetchEntry, std::int64_t, std::int64_t>> counted;
        for (const Attempt::Counted& each : attempt.counted)
            counted.emplace_back(each.entry, each.times, each.before);
        QStringList named;
        const Hazards found = hazardsOf(counted, *attempt.limitBefore, change.versionLimit, named);
        if (!found.allowedBy(allowed))
            throw Refusal(
                Texts::hazardsFound.arg(store_.serverDescription(), named.join(QStringLiteral("; "))), found);
    }
    // Tables that may not roll back get every foreseeable failure (no row, no right to update it) tried
    // before anything is written.
    if ((attempt.entriesTable != Rollback::Yes || attempt.limitTable != Rollback::Yes) &&
        store_.touchVersionLimit(applicationId) == 0)
        throw Error(Texts::noApplicationRow.arg(number(applicationId)));
}

PublishResult Publisher::failed(Attempt& attempt, const std::exception& error)
{
    PublishResult result;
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
        result.outcome = readBack(attempt, reason, result.message);
        result.entryStayed = attempt.entryStayed;
        result.limitLeft = attempt.limitLeft;
    }
    if (*result.outcome == Outcome::Unknown)
        attempt.record.reset(); // kept for the next connection to settle
    else
        forget(attempt, result.problems);
    // An unknown outcome already says what to do: wait for the next connection's check.
    if (*result.outcome != Outcome::Unknown)
        result.hint = hint(error);
    return result;
}

Outcome Publisher::readBack(Attempt& attempt, const QString& reason, QString& message)
{
    const Change& change = attempt.change;
    LostChangeView now;
    try {
        // Whether a transaction the server was not heard to end still holds anything is asked on a new
        // session: closing the old one makes the server end it. The new session takes the change's lock
        // again (the old one's went with it), so no other change comes between.
        if (!attempt.rolledBackCleanly) {
            store_.startOver();
            store_.lockChanges();
        }
        now = lookAtServer(attempt.expected());
    } catch (const std::exception& error) {
        message = Texts::cannotVerify.arg(reason, describe(error));
        return Outcome::Unknown;
    }
    // What the server shows decides, table by table. A value the server stored altered no longer compares
    // equal, so it counts as kept where it may have been: in a table that may not roll back, unless the
    // server said its ROLLBACK kept nothing.
    using Rollback = FetchStore::Rollback;
    const bool nothingKept = attempt.rolledBackCleanly.value_or(false);
    QList<FetchEntry> stayed;
    std::int64_t identicalNow = 0;
    std::int64_t identicalBefore = 0;
    bool counted = false;
    for (std::size_t index = 0; index < attempt.counted.size(); ++index) {
        const Attempt::Counted& entry = attempt.counted[index];
        const bool moved = now.identical[index] != entry.before;
        if (moved || (entry.altered && attempt.entriesTable != Rollback::Yes && !nothingKept))
            stayed << entry.entry;
        identicalNow = now.identical[index];
        identicalBefore = entry.before;
        counted = counted || moved;
    }
    // What stayed, entry by entry in the change's order, and the limit as the server holds it: what an
    // undo of this change may take back.
    std::vector<std::int64_t> staying;
    for (std::size_t index = 0; index < attempt.counted.size(); ++index) {
        const Attempt::Counted& entry = attempt.counted[index];
        const std::int64_t moved = std::abs(now.identical[index] - entry.before);
        const bool altered = entry.altered && attempt.entriesTable != Rollback::Yes && !nothingKept;
        staying.push_back(altered ? entry.times : std::min(moved, entry.times));
    }
    attempt.entryStayed.clear();
    for (const FetchEntry& entry : change.entries) {
        const auto at = std::find_if(attempt.counted.begin(), attempt.counted.end(),
                                     [&](const auto& each) { return each.entry == entry; });
        std::int64_t& left = staying[static_cast<std::size_t>(at - attempt.counted.begin())];
        attempt.entryStayed << (left > 0);
        left = std::max<std::int64_t>(0, left - 1);
    }
    attempt.limitLeft = now.limit;
    const bool limitSet = now.limit == change.versionLimit;
    const bool limitChanged = now.limit != attempt.limitBefore ||
                              (attempt.limitAltered && attempt.limitTable != Rollback::Yes && !nothingKept);
    const QString limitNow = limitText(now.limit);
    if (stayed.isEmpty() && !limitChanged) {
        message = Texts::nothingStayed.arg(reason);
        return Outcome::Failed;
    }
    const bool whole = stayed.size() == static_cast<qsizetype>(attempt.counted.size());
    if (whole && limitSet) {
        message = Texts::bothStayed.arg(reason);
    } else if (attempt.undo()) {
        const QString restored = number(change.versionLimit);
        message = !stayed.isEmpty() && !limitChanged ? Texts::undoEntriesGoneLimitKept.arg(limitNow, reason)
                  : !stayed.isEmpty() ? Texts::undoEntriesGoneLimitOther.arg(restored, limitNow, reason)
                                      : Texts::undoLimitBackEntriesKept.arg(limitNow, reason);
    } else if (attempt.counted.size() > 1) {
        const QString ofAll = Texts::entriesOf.arg(number(stayed.size()), number(attempt.counted.size()),
                                                   remoteFiles(stayed).join(QStringLiteral(", ")));
        message = !stayed.isEmpty() && !limitChanged ? Texts::someEntriesStayed.arg(ofAll, reason)
                  : !stayed.isEmpty()
                      ? Texts::someEntriesStayedLimitOther.arg(ofAll, limitNow, reason)
                      : Texts::limitStayedNoEntries.arg(limitNow, number(attempt.counted.size()), reason);
    } else {
        // Where identical entries were there before, "the entry" cannot be pointed at: the counts are named.
        const bool amongOthers = identicalBefore > 0;
        const QString equalNow = Texts::countOfIdentical.of(identicalNow);
        const QString equalBefore = number(identicalBefore);
        if (!stayed.isEmpty() && !limitChanged)
            message = amongOthers && counted ? Texts::entryStayedAmong.arg(equalNow, equalBefore, reason)
                                             : Texts::entryStayed.arg(reason);
        else if (!stayed.isEmpty())
            message = amongOthers && counted
                          ? Texts::entryStayedAmongLimitOther.arg(equalNow, equalBefore, limitNow, reason)
                          : Texts::entryStayedLimitOther.arg(limitNow, reason);
        else
            message = amongOthers ? Texts::limitStayedAmong.arg(limitNow, equalNow, reason)
                                  : Texts::limitStayed.arg(limitNow, reason);
    }
    return Outcome::PartlyWritten;
}

LostChangeView Publisher::lookAtServer(const std::vector<PendingPublish::Counted>& entries,
                                       const QString& loggedChange, const QString& logWitness)
{
    LostChangeView view;
    FetchStore::Transaction look(store_);
    // Waits for a transaction the server may still be finishing: its lock is on this row. A server that
    // refuses locking reads (read_only) is read as it is.
    try {
        view.limit = store_.lockVersionLimit(applicationId);
    } catch (const DatabaseError& error) {
        if (error.code() != ER_OPTION_PREVENTS_STATEMENT)
            throw;
        view.limit = store_.readVersionLimit(applicationId);
    }
    std::vector<FetchEntry> counted;
    for (const PendingPublish::Counted& each : entries)
        counted.push_back(each.entry);
    view.identical = readList(counted).identical();
    if (!loggedChange.isEmpty()) {
        try {
            LostChangeView::Log log;
            log.row = store_.readLogRow(loggedChange);
            log.witnessFound = !logWitness.isEmpty() && store_.readLogRow(logWitness).has_value();
            view.log = log;
        } catch (const DatabaseError& error) {
            if (error.code() != ER_NO_SUCH_TABLE)
                throw; // a log that went away leaves the counts to tell
        }
    }
    look.rollback();
    return view;
}

void Publisher::settle(PendingPublishes::Held& record, EarlierPublishes& earlier)
{
    const PendingPublish& pending = record.publish();
    if (pending.owedLogRow) {
        writeOwedLogRow(record, earlier);
        return;
    }
    const bool undo = pending.action == Action::Undo;
    const QString change = describeLostChange(pending);
    LostChangeView now;
    // Under the change lock: no change of another's is half made while the server is read.
    std::optional<FetchStore::ChangeLock> lock;
    try {
        try {
            lock.emplace(store_);
        } catch (const ChangeLockBusyError& busy) {
            throw Error(
                Texts::changeLockBusy.arg(store_.serverDescription(), QString::number(busy.seconds())));
        }
        now = lookAtServer(pending.entries, pending.loggedInTransaction ? pending.changeId : QString(),
                           pending.logWitness);
    } catch (const std::exception& error) {
        ++earlier.unchecked;
        notices_.show(
            (undo ? Texts::pendingUndoCheckFailed : Texts::pendingCheckFailed).arg(change, describe(error)));
        return;
    }

    const LostChangeVerdict verdict = judgeLostChange(pending, now, record.path());
    JournalRecord line = recordOf(changeOf(pending));
    line.limitBefore = pending.limitBefore;
    line.settles = pending.time;
    line.outcome = verdict.outcome;
    line.message = verdict.message;
    line.serverIdentity = pending.serverIdentity;
    if (verdict.outcome == Outcome::Published)
        line.listAfter = verdict.listAfter ? verdict.listAfter : pending.listAfter;
    ++earlier.settled;
    QStringList problems;
    lock.reset();
    if (verdict.outcome == Outcome::Unknown) {
        // Nothing decided: kept for the operator, and never judged again.
        if (const QString problem = pending_.keepUndecided(record); !problem.isEmpty())
            problems << Texts::pendingNotRemoved.arg(record.path(), problem);
    } else if (const QString problem = pending_.remove(record); !problem.isEmpty()) {
        problems << Texts::pendingNotRemoved.arg(record.path(), problem);
    }
    journal(line, problems);
    notices_.show(line.message);
    for (const QString& problem : std::as_const(problems))
        notices_.show(problem);
}

void Publisher::writeOwedLogRow(PendingPublishes::Held& record, EarlierPublishes& earlier)
{
    const PendingPublish& pending = record.publish();
    const QString change = describeLostChange(pending);
    bool already = false;
    try {
        std::optional<FetchStore::ChangeLock> lock;
        try {
            lock.emplace(store_);
        } catch (const ChangeLockBusyError& busy) {
            throw Error(
                Texts::changeLockBusy.arg(store_.serverDescription(), QString::number(busy.seconds())));
        }
        // A log that is gone is owed nothing, nor one that has the row: a run that wrote it may have ended
        // before it could remove the record.
        if (store_.changeLogPresence()) {
            already = store_.readLogRow(pending.owedLogRow->changeId).has_value();
            if (!already)
                store_.insertLogRow(changeRowOf(*pending.owedLogRow));
        }
    } catch (const std::exception& error) {
        // Until it is written, no other change goes: the log would hold them out of order.
        ++earlier.unchecked;
        notices_.show(Texts::owedRowNotWritten.arg(change, describe(error)));
        return;
    }
    notices_.show((already ? Texts::owedRowFound : Texts::owedRowWritten).arg(change));
    if (const QString problem = pending_.remove(record); !problem.isEmpty())
        notices_.show(Texts::pendingNotRemoved.arg(record.path(), problem));
}

Publisher::UndoChoice Publisher::chooseUndo(const QString& changeId)
{
    UndoChoice choice;
    choice.earlier = connect();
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
        const std::optional<UndoFacts> facts = undoFacts(changeId, {});
        const UndoPlan plan = planUndo(*facts, server);
        choice.original = facts->change;
        choice.change = plan.undo;
        choice.why = plan.refusal;
        return choice;
    }

    // This account's newest change on this server that still stands: one an undo took back (whoever took
    // it back, and however its rows came back since) is passed over, and stands in no one's way.
    for (const UndoFacts& mine : journalChanges(journal_.read().records, server, store_.serverIdentity())) {
        const UndoFacts facts = withTeamLog(mine);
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
    choice.why = Texts::undoNothing.arg(server, journal_.path());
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
    connect();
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
    connect();
    if (store_.changeLogPresence()) {
        recent.team = true;
        recent.source = Texts::historyTeamSource.arg(store_.changeLogName(), store_.serverDescription());
        for (const ChangeRow& row : store_.readLogRows(count))
            recent.records.prepend(journalRecordOf(row, store_.serverDescription()));
        return recent;
    }
    recent.source = journal_.path();
    recent.records = journal_.read().records;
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

JournalRecord Publisher::recordOf(const Change& change) const
{
    JournalRecord record;
    record.time = QDateTime::currentDateTimeUtc();
    record.user = platform::currentLogin();
    record.machine = machineName();
    record.frontEnd = frontEnd_;
    record.server = store_.serverDescription();
    record.serverIdentity = store_.serverIdentity();
    record.account = store_.user(); // the team's log has the login and the host the server saw
    record.action = change.action;
    record.entries = change.entries;
    record.limitAfter = change.versionLimit;
    record.undoes = change.undoes;
    record.undoesId = change.undoesId;
    record.changeId = change.changeId;
    record.downloadCheck = change.downloadCheck;
    return record;
}

void Publisher::journal(const JournalRecord& record, QStringList& problems) const
{
    const Journal::Appended appended = journal_.append(record);
    if (!appended.failure.isEmpty())
        problems << Texts::journalNotWritten.arg(journal_.path(), appended.failure);
    if (appended.repairedTail)
        problems << Texts::journalTailRepaired.arg(journal_.path());
}

void Publisher::forget(Attempt& attempt, QStringList& problems) const
{
    if (!attempt.record)
        return;
    // Its outcome is known here; should the record stay, the next connection finds it and says so again.
    if (const QString problem = pending_.remove(*attempt.record); !problem.isEmpty())
        problems << Texts::pendingNotRemoved.arg(attempt.record->path(), problem);
    attempt.record.reset();
}
