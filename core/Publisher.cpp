#include "core/Publisher.h"

#include "core/ErrorText.h"
#include "core/Messenger.h"
#include "core/Texts.h"
#include "core/platform/Platform.h"
#include "store/DatabaseError.h"
#include "store/FetchStore.h"

#include <mysqld_error.h>

namespace {

QString number(std::int64_t value)
{
    return QString::number(value);
}

QString limitText(const std::optional<std::int32_t>& limit)
{
    return limit ? QString::number(*limit) : Texts::noValue;
}

} // namespace

// How far a publish got, for telling what the server holds when it fails.
struct Publisher::Attempt {
    Attempt(const Publication& what, QDateTime when)
        : publication(what)
        , time(std::move(when))
    {}
    const Publication& publication;
    QDateTime time;
    std::optional<FetchStore::Transaction> transaction;
    std::optional<std::int32_t> limitBefore;
    std::int64_t identicalBefore = 0;
    bool transactional = false; // until the server says so, nothing counts as undone
    std::optional<PendingPublishes::Held> record;
    bool writeSent = false; // from the insert on, the server may hold part of the publish
    bool commitSent = false;
    // The statements the server carried out: they stay on tables that cannot roll back.
    bool entryWritten = false;
    bool limitWritten = false;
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

EarlierPublishes Publisher::connect()
{
    store_.connect();
    EarlierPublishes earlier;
    QStringList problems;
    for (const PendingPublishes::Held& record : pending_.claimUnsettled(problems))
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

void Publisher::streamFetchList(const std::function<void(const QStringList&)>& onColumns,
                                const std::function<void(std::span<const mariadb::Cell>)>& onRow)
{
    store_.streamFetchEntries(onColumns, onRow);
}

PublishResult Publisher::publish(const Publication& publication)
{
    // One time for the journal's line and the record of a publish in flight, which the settled line names.
    const QDateTime time = QDateTime::currentDateTimeUtc();
    PublishResult result;
    try {
        if (result.earlier = connect(); result.earlier.any())
            return result;
        result = write(publication, time);
    } catch (const std::exception& error) { // no session: nothing was sent
        result.outcome = Outcome::Failed;
        result.message = describe(error);
    }
    JournalRecord record = recordOf(publication);
    record.time = time;
    record.limitBefore = result.limitBefore;
    record.outcome = *result.outcome;
    record.message = result.message;
    journal(record, result.problems);
    return result;
}

PublishResult Publisher::write(const Publication& publication, const QDateTime& time)
{
    Attempt attempt{publication, time};
    try {
        send(attempt);
    } catch (const std::exception& error) {
        return failed(attempt, error);
    }
    PublishResult result;
    result.outcome = Outcome::Published;
    result.limitBefore = attempt.limitBefore;
    forget(attempt, result.problems);
    return result;
}

void Publisher::send(Attempt& attempt)
{
    const FetchEntry& entry = attempt.publication.entry;
    const std::int32_t application = entry.applicationId;
    attempt.transaction.emplace(store_);
    // Locks the row: publishes queue here, and the limit before is exact.
    attempt.limitBefore = store_.lockVersionLimit(application);
    if (!attempt.limitBefore)
        throw Error(Texts::noApplicationRow.arg(number(application)));
    const FetchStore::IdenticalEntries identical = store_.countIdenticalEntries(entry);
    attempt.identicalBefore = identical.count;
    attempt.transactional = identical.tablesTransactional;
    // Tables that cannot roll back get every foreseeable failure (no row, no right to update it) tried
    // before anything is written.
    if (!attempt.transactional && store_.touchVersionLimit(application) == 0)
        throw Error(Texts::noApplicationRow.arg(number(application)));

    // Written down before anything is written: whatever ends the session from here on, the next connection
    // settles it. Without the record nothing is sent.
    QString problem;
    attempt.record =
        pending_.save({attempt.time, frontEnd_, store_.serverDescription(), store_.database(), entry,
                       *attempt.limitBefore, attempt.publication.versionLimit, attempt.identicalBefore},
                      problem);
    if (!attempt.record)
        throw Error(Texts::recordNotSaved.arg(pending_.folder(), problem));

    attempt.writeSent = true;
    try {
        store_.insertFetchEntry(entry);
    } catch (const WriteWarningError&) {
        attempt.entryWritten = true; // stored, though not as sent
        throw;
    }
    attempt.entryWritten = true;
    int matched = 0;
    try {
        matched = store_.updateVersionLimit(application, attempt.publication.versionLimit);
    } catch (const WriteWarningError&) {
        attempt.limitWritten = true;
        throw;
    }
    attempt.limitWritten = matched > 0;
    if (matched == 0)
        throw Error(Texts::applicationRowGone.arg(number(application)));

    attempt.commitSent = true;
    attempt.transaction->commit();
    attempt.transaction.reset();
}

PublishResult Publisher::failed(Attempt& attempt, const std::exception& error)
{
    PublishResult result;
    result.limitBefore = attempt.limitBefore;
    const QString reason = describe(error);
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
    bool undone = false;
    try {
        undone = attempt.transaction && attempt.transaction->rollback();
    } catch (const std::exception&) {
        // the session went with the rollback: what the server kept is read back below
    }
    attempt.transaction.reset();
    // A deadlock or a cluster conflict: the server itself undid the transaction and says so.
    const bool conflict = database && database->code() == ER_LOCK_DEADLOCK;
    if (!attempt.writeSent || (attempt.transactional && (undone || conflict))) {
        result.outcome = Outcome::Failed;
        result.message = conflict ? Texts::publishConflict.arg(reason) : reason;
    } else {
        result.outcome = readBack(attempt, reason, result.message);
    }
    if (*result.outcome == Outcome::Unknown)
        attempt.record.reset(); // kept for the next connection to settle
    else
        forget(attempt, result.problems);
    return result;
}

Outcome Publisher::readBack(Attempt& attempt, const QString& reason, QString& message)
{
    const Publication& publication = attempt.publication;
    ServerView now;
    try {
        // Whether a transaction the server was not seen to undo still holds anything is asked on a new
        // session: closing the old one makes the server end it.
        if (attempt.transactional)
            store_.startOver();
        now = lookAtServer(publication.entry);
    } catch (const std::exception& error) {
        message = Texts::cannotVerify.arg(reason, describe(error));
        return Outcome::Unknown;
    }
    // On tables without transactions a statement the server carried out stays, even when the server altered
    // the value so that it no longer compares equal; on tables with them only what the server shows counts.
    const bool entryGrew = now.identical > attempt.identicalBefore;
    const bool entryStayed = entryGrew || (!attempt.transactional && attempt.entryWritten);
    const bool limitSet = now.limit == publication.versionLimit;
    const bool limitChanged =
        now.limit != attempt.limitBefore || (!attempt.transactional && attempt.limitWritten);
    const QString limitNow = limitText(now.limit);
    // Where identical entries were there before, "the entry" cannot be pointed at: the counts are named.
    const bool amongOthers = attempt.identicalBefore > 0;
    const QString identicalNow = number(now.identical);
    const QString identicalBefore = number(attempt.identicalBefore);
    if (!entryStayed && !limitChanged) {
        message = Texts::nothingStayed.arg(reason);
        return Outcome::Failed;
    }
    if (entryStayed && limitSet)
        message = Texts::bothStayed.arg(reason);
    else if (entryStayed && !limitChanged)
        message = amongOthers && entryGrew
                      ? Texts::entryStayedAmong.arg(identicalNow, identicalBefore, reason)
                      : Texts::entryStayed.arg(reason);
    else if (entryStayed)
        message = amongOthers && entryGrew
                      ? Texts::entryStayedAmongLimitOther.arg(identicalNow, identicalBefore, limitNow, reason)
                      : Texts::entryStayedLimitOther.arg(limitNow, reason);
    else
        message = amongOthers ? Texts::limitStayedAmong.arg(limitNow, identicalNow, reason)
                              : Texts::limitStayed.arg(limitNow, reason);
    return Outcome::PartlyWritten;
}

Publisher::ServerView Publisher::lookAtServer(const FetchEntry& entry)
{
    ServerView view;
    FetchStore::Transaction look(store_);
    // Waits for a transaction the server may still be finishing: its lock is on this row.
    view.limit = store_.lockVersionLimit(entry.applicationId);
    view.identical = store_.countIdenticalEntries(entry).count;
    look.rollback();
    return view;
}

void Publisher::settle(const PendingPublishes::Held& record, EarlierPublishes& earlier)
{
    const PendingPublish& pending = record.publish();
    const QString publication = Texts::pendingDescription.arg(
        pending.entry.remoteFile, number(pending.limitAfter),
        pending.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")));
    ServerView now;
    try {
        now = lookAtServer(pending.entry);
    } catch (const std::exception& error) {
        ++earlier.unchecked;
        notices_.show(Texts::pendingCheckFailed.arg(publication, describe(error)));
        return;
    }

    JournalRecord line = recordOf({pending.entry, pending.limitAfter});
    line.limitBefore = pending.limitBefore;
    line.settles = pending.time;
    if (now.identical == pending.identicalBefore + 1 && now.limit == pending.limitAfter) {
        line.outcome = Outcome::Published;
        line.message = Texts::pendingSaved.arg(publication);
    } else if (now.identical == pending.identicalBefore && now.limit == pending.limitBefore) {
        line.outcome = Outcome::Failed;
        line.message = Texts::pendingNotSaved.arg(publication);
    } else {
        line.outcome = Outcome::Unknown;
        line.message = Texts::pendingAmbiguous.arg(publication, number(now.identical),
                                                   number(pending.identicalBefore), limitText(now.limit),
                                                   number(pending.limitBefore), number(pending.limitAfter));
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

JournalRecord Publisher::recordOf(const Publication& publication) const
{
    JournalRecord record;
    record.time = QDateTime::currentDateTimeUtc();
    record.user = platform::currentLogin();
    record.machine = machineName();
    record.frontEnd = frontEnd_;
    record.server = store_.serverDescription();
    record.entry = publication.entry;
    record.limitAfter = publication.versionLimit;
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
