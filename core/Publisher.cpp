#include "core/Publisher.h"

#include "core/Process.h"

#include "core/ChangeLog.h"
#include "core/ErrorText.h"
#include "core/Messenger.h"
#include "core/Texts.h"
#include "platform/Platform.h"
#include "store/DatabaseError.h"
#include "store/FetchStore.h"

#include <mysqld_error.h>

#include <QScopeGuard>

#include <algorithm>
#include <limits>
#include <tuple>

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

QString describeUndo(const Change& undo)
{
    QStringList entries;
    for (const FetchEntry& entry : undo.entries)
        entries << Texts::undoEntry.arg(entry.remoteFile, number(entry.fileVersion), number(entry.fileSize));
    return Texts::undoWhat.arg(entries.join(QStringLiteral(", ")), limitText(undo.requiredLimit),
                               number(undo.versionLimit));
}

Change Change::of(const Publication& publication)
{
    Change change;
    change.entries = {publication.entry};
    change.versionLimit = publication.versionLimit;
    return change;
}

Change Change::of(const Release& release)
{
    QList<FetchEntry> entries;
    for (const ReleaseEntry& each : release.entries)
        entries << each.entry;
    Change change;
    change.action = Action::Release;
    change.entries = entries;
    change.versionLimit = release.versionLimit;
    return change;
}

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
    // The team's change log, when the server has one; its row goes in the change's own transaction when it
    // and both game tables roll back, and just after the change otherwise.
    std::optional<FetchStore::Rollback> changeLog;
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
};

Publisher::Publisher(FetchStore& store, const Journal& journal, const PendingPublishes& pending,
                     Messenger& notices, QString frontEnd)
    : store_(store)
    , journal_(journal)
    , pending_(pending)
    , notices_(notices)
    , frontEnd_(std::move(frontEnd))
{}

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
    for (const PendingPublishes::Held& record : pending_.claimUnsettled(store_.serverDescription(), problems))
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
    store_.listFetchEntries();
}

FetchList& Publisher::fetchList()
{
    return store_.fetchList();
}

void Publisher::readFetchList(FetchStore::WhenWhole whenWhole)
{
    store_.readFetchEntries(std::move(whenWhole));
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

PublishResult Publisher::apply(const Change& given, const Hazards& allowed)
{
    Change change = given;
    if (change.changeId.isEmpty())
        change.changeId = newChangeId();
    // One time for the journal's line and the record of a change in flight, which the settled line names.
    const QDateTime time = QDateTime::currentDateTimeUtc();
    PublishResult result;
    bool loggedInTransaction = false;
    std::optional<FetchStore::Rollback> changeLog;
    try {
        if (result.earlier = connect(); result.earlier.any())
            return result;
        result = write(change, allowed, time, loggedInTransaction, changeLog);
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
    const bool changedSomething =
        *result.outcome == Outcome::Published || *result.outcome == Outcome::PartlyWritten;
    if (changeLog && !loggedInTransaction && changedSomething)
        logAfterwards(record, result.problems);
    journal(record, result.problems);
    return result;
}

void Publisher::logAfterwards(JournalRecord record, QStringList& problems)
{
    try {
        // What the change left, as the server holds it now.
        if (!record.listAfter || record.outcome != Outcome::Published)
            record.listAfter = store_.listState(applicationId);
        store_.insertChange(changeRowOf(record));
    } catch (const std::exception& error) {
        problems << Texts::changeLogNotWritten.arg(store_.changeLogName(), describe(error));
    }
}

Preview Publisher::preview(const Change& change)
{
    Preview preview;
    preview.earlier = connect();
    preview.limit = readVersionLimit();
    bool anyMissing = false;
    std::vector<std::tuple<FetchEntry, std::int64_t, std::int64_t>> counted;
    for (const auto& [entry, times] : distinct(change.entries)) {
        const std::int64_t identical = store_.countIdenticalEntries(entry).count;
        counted.emplace_back(entry, times, identical);
        anyMissing = anyMissing || identical < times;
    }
    if (change.action != Action::Undo) {
        QStringList named;
        preview.hazards = hazardsOf(counted, preview.limit.value_or(std::numeric_limits<std::int32_t>::min()),
                                    change.versionLimit, named);
        if (preview.hazards.any())
            preview.hazardsMessage =
                Texts::hazardsFound.arg(store_.serverDescription(), named.join(QStringLiteral("; ")));
        return preview;
    }
    preview.list = store_.listState(applicationId);
    if (store_.changeLogPresence())
        preview.blocker = laterChangeBlocking(change);
    if (preview.blocker.isEmpty())
        preview.blocker = undoBlocker(change, preview.limit, preview.list, anyMissing);
    return preview;
}

QString Publisher::laterChangeBlocking(const Change& undo)
{
    const std::optional<ChangeRow> newest = store_.newestStandingChange();
    if (!newest || newest->changeId == undo.undoesId)
        return {};
    // A change the log does not hold (made before it existed) is followed only by rows younger than it.
    if (!store_.change(undo.undoesId) && newest->time < undo.undoes)
        return {};
    return Texts::undoLaterChange.arg(store_.serverDescription(),
                                      describeChange(journalRecordOf(*newest, store_.serverDescription())));
}

QString Publisher::undoBlocker(const Change& undo, const std::optional<std::int32_t>& limit,
                               const ListState& list, bool entryMissing) const
{
    if (!undo.requiredList)
        return Texts::undoListUnknown;
    QStringList differences;
    if (limit != undo.requiredLimit)
        differences << Texts::undoLimitNow.arg(limitText(undo.requiredLimit), limitText(limit));
    const ListState& left = *undo.requiredList;
    const QString application = number(applicationId);
    if (list.count != left.count)
        differences << Texts::undoCountNow.arg(application, Texts::countOfEntries.of(list.count),
                                               number(left.count));
    else if (entryMissing)
        differences << Texts::undoEntryMissing;
    else if (list.digest != left.digest)
        differences << (list.count == 1 ? Texts::undoEntryNow.arg(application)
                                        : Texts::undoEntriesNow.arg(number(list.count), application));
    if (differences.isEmpty())
        return {};
    return Texts::undoChangedSince.arg(store_.serverDescription(), differences.join(QStringLiteral("; ")));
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
                          change.undoesId};
    attempt.record = pending_.save(record, problem);
    if (!attempt.record)
        throw Error(Texts::recordNotSaved.arg(pending_.folder(), problem));

    attempt.writeSent = true;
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
    }
    int matched = 0;
    try {
        matched = store_.updateVersionLimit(applicationId, change.versionLimit);
    } catch (const WriteWarningError&) {
        attempt.limitAltered = true;
        throw;
    }
    if (matched == 0)
        throw Error(Texts::applicationRowGone.arg(number(applicationId)));

    // The list as this change leaves it, before anyone else can change it: what an undo of it will require.
    attempt.listAfter = store_.listState(applicationId);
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
        store_.insertChange(changeRowOf(done));
        attempt.loggedInTransaction = true;
    }

    attempt.commitSent = true;
    attempt.transaction->commit();
    attempt.transaction.reset();
}

void Publisher::checkBeforeWriting(Attempt& attempt, const Hazards& allowed)
{
    const Change& change = attempt.change;
    // Locks the row: changes queue here, and the limit before is exact.
    attempt.limitBefore = store_.lockVersionLimit(applicationId);
    if (!attempt.limitBefore)
        throw Error(Texts::noApplicationRow.arg(number(applicationId)));
    using Rollback = FetchStore::Rollback;
    // A table counts as able to roll back only when every answer says so.
    const auto weakest = [](Rollback one, Rollback other) {
        return one == Rollback::No || other == Rollback::No             ? Rollback::No
               : one == Rollback::Unknown || other == Rollback::Unknown ? Rollback::Unknown
                                                                        : Rollback::Yes;
    };
    bool first = true;
    bool entryMissing = false;
    for (Attempt::Counted& counted : attempt.counted) {
        const FetchStore::IdenticalEntries identical = store_.countIdenticalEntries(counted.entry);
        counted.before = identical.count;
        entryMissing = entryMissing || counted.before < counted.times;
        attempt.entriesTable =
            first ? identical.entriesTable : weakest(attempt.entriesTable, identical.entriesTable);
        attempt.limitTable = first ? identical.limitTable : weakest(attempt.limitTable, identical.limitTable);
        if (first)
            attempt.changeLog = identical.changeLog;
        first = false;
    }
    // A change the log cannot hold is not made: the account's refusal is met before anything is written.
    if (attempt.changeLog)
        store_.checkChangeLogInsert();

    if (attempt.undo()) {
        // Only while nothing at all came after it: no change of anyone's in the log, the limit it set, and
        // the list as it left it.
        if (attempt.changeLog) {
            if (const QString blocker = laterChangeBlocking(change); !blocker.isEmpty())
                throw Refusal(blocker);
        }
        if (const QString blocker =
                undoBlocker(change, attempt.limitBefore, store_.listState(applicationId), entryMissing);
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
    ServerView now;
    try {
        // Whether a transaction the server was not heard to end still holds anything is asked on a new
        // session: closing the old one makes the server end it.
        if (!attempt.rolledBackCleanly)
            store_.startOver();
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

Publisher::ServerView Publisher::lookAtServer(const std::vector<PendingPublish::Counted>& entries,
                                              const QString& loggedChange)
{
    ServerView view;
    FetchStore::Transaction look(store_);
    // Waits for a transaction the server may still be finishing: its lock is on this row.
    view.limit = store_.lockVersionLimit(applicationId);
    for (const PendingPublish::Counted& counted : entries)
        view.identical.push_back(store_.countIdenticalEntries(counted.entry).count);
    if (!loggedChange.isEmpty()) {
        try {
            view.logged = store_.change(loggedChange);
        } catch (const DatabaseError& error) {
            if (error.code() != ER_NO_SUCH_TABLE)
                throw; // a log that went away leaves the counts to tell
        }
    }
    look.rollback();
    return view;
}

void Publisher::settle(const PendingPublishes::Held& record, EarlierPublishes& earlier)
{
    const PendingPublish& pending = record.publish();
    const bool undo = pending.action == Action::Undo;
    const QString first = pending.entries.front().entry.remoteFile;
    const QString named =
        pending.entries.size() == 1
            ? Texts::quoted.arg(first)
            : Texts::andMore.arg(first, number(static_cast<qint64>(pending.entries.size()) - 1));
    const QString change = Texts::pendingDescription.arg(
        named, number(pending.limitAfter),
        pending.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")));
    ServerView now;
    try {
        now = lookAtServer(pending.entries, pending.loggedInTransaction ? pending.changeId : QString());
    } catch (const std::exception& error) {
        ++earlier.unchecked;
        notices_.show(
            (undo ? Texts::pendingUndoCheckFailed : Texts::pendingCheckFailed).arg(change, describe(error)));
        return;
    }

    JournalRecord line = recordOf(changeOf(pending));
    line.limitBefore = pending.limitBefore;
    line.settles = pending.time;
    bool allAfter = now.limit == pending.limitAfter;
    bool allBefore = now.limit == pending.limitBefore;
    QStringList counts;
    for (std::size_t index = 0; index < pending.entries.size(); ++index) {
        const PendingPublish::Counted& counted = pending.entries[index];
        allAfter = allAfter && now.identical[index] == counted.after;
        allBefore = allBefore && now.identical[index] == counted.before;
        counts << Texts::identicalCount.arg(counted.entry.remoteFile,
                                            Texts::countOfIdentical.of(now.identical[index]),
                                            number(counted.before));
    }
    // The change's row went in its own transaction: it is there exactly when the change is, whatever equal
    // entries or later changes the counts would have to tell apart.
    if (now.logged) {
        allAfter = now.logged->has_value();
        allBefore = !allAfter;
    }
    if (allAfter) {
        line.outcome = Outcome::Published;
        line.listAfter = now.logged && *now.logged ? (*now.logged)->listAfter : pending.listAfter;
        line.message = (undo ? Texts::pendingUndoSaved : Texts::pendingSaved).arg(change);
    } else if (allBefore) {
        line.outcome = Outcome::Failed;
        line.message = (undo ? Texts::pendingUndoNotSaved : Texts::pendingNotSaved).arg(change);
    } else {
        line.outcome = Outcome::Unknown;
        line.message =
            pending.entries.size() == 1 && !undo
                ? Texts::pendingAmbiguous.arg(change,
                                              Texts::countOfIdenticalEntries.of(now.identical.front()),
                                              number(pending.entries.front().before), limitText(now.limit),
                                              number(pending.limitBefore), number(pending.limitAfter))
                : Texts::pendingAmbiguousMany.arg(change, counts.join(QStringLiteral("; ")),
                                                  limitText(now.limit), number(pending.limitBefore),
                                                  number(pending.limitAfter));
    }
    ++earlier.settled;
    QStringList problems;
    if (const QString problem = pending_.remove(record); !problem.isEmpty())
        problems << Texts::pendingNotRemoved.arg(record.path(), problem);
    journal(line, problems);
    notices_.show(line.message);
    for (const QString& problem : std::as_const(problems))
        notices_.show(problem);
}

namespace {

Change undoOf(const JournalRecord& record)
{
    Change undo;
    undo.action = Action::Undo;
    undo.entries = record.entries;
    undo.versionLimit = *record.limitBefore;
    undo.requiredLimit = record.limitAfter;
    undo.requiredList = record.listAfter;
    undo.undoes = record.changeTime();
    undo.undoesId = record.changeId;
    return undo;
}

} // namespace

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
        const std::optional<ChangeRow> row = store_.change(changeId);
        if (!row) {
            choice.why = Texts::undoNoSuchChange.arg(changeId, server);
            return choice;
        }
        const JournalRecord record = journalRecordOf(*row, server);
        if (record.action == Action::Undo) {
            choice.why = Texts::undoOfAnUndo.arg(describeChange(record));
            return choice;
        }
        if (!record.limitBefore) {
            choice.why = Texts::undoNoLimitBefore.arg(record.time.toUTC().toString(Qt::ISODate));
            return choice;
        }
        choice.original = record;
        choice.change = undoOf(record);
        return choice;
    }

    const Journal::Contents contents = journal_.read();
    // Only changes sent to the server of this session: another of the list, or another socket, is another
    // server's history.
    // The changes that went through, in the order they did, and those taken back since.
    std::vector<const JournalRecord*> done;
    QList<QDateTime> undone;
    for (const JournalRecord& record : contents.records) {
        if (record.server != server || record.outcome != Outcome::Published)
            continue;
        if (record.action == Action::Undo)
            undone << record.undoes;
        else
            done.push_back(&record);
    }
    for (auto last = done.rbegin(); last != done.rend(); ++last) {
        const JournalRecord& record = **last;
        if (undone.contains(record.changeTime()))
            continue;
        if (!record.limitBefore) {
            choice.why = Texts::undoNoLimitBefore.arg(record.changeTime().toUTC().toString(Qt::ISODate));
            return choice;
        }
        choice.change = undoOf(record);
        // Where the team's log holds it too, what it says is what everyone else sees.
        if (teamLog && !record.changeId.isEmpty()) {
            if (const std::optional<ChangeRow> row = store_.change(record.changeId)) {
                choice.original = journalRecordOf(*row, server);
                choice.change = undoOf(*choice.original);
                choice.change->undoes = record.changeTime();
            }
        }
        return choice;
    }
    choice.why = Texts::undoNothing.arg(server, journal_.path());
    return choice;
}

std::optional<QList<JournalRecord>> Publisher::teamHistory()
{
    connect();
    if (!store_.changeLogPresence())
        return std::nullopt;
    QList<JournalRecord> records;
    for (const ChangeRow& row : store_.changes())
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
        for (const ChangeRow& row : store_.changes(count))
            recent.records.prepend(journalRecordOf(row, store_.serverDescription()));
        return recent;
    }
    recent.source = journal_.path();
    recent.records = journal_.read().records;
    if (recent.records.size() > count)
        recent.records = recent.records.sliced(recent.records.size() - count);
    return recent;
}

std::optional<JournalRecord> Publisher::newestChange()
{
    if (!store_.changeLogPresence())
        return std::nullopt;
    const std::vector<ChangeRow> newest = store_.changes(1);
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
    record.account = store_.user(); // the team's log has the account the server matched it to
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
