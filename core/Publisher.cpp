#include "core/Publisher.h"

#include "core/ErrorText.h"
#include "core/Messenger.h"
#include "core/Texts.h"
#include "store/DatabaseError.h"
#include "store/FetchStore.h"

#include <mysqld_error.h>

Publisher::Publisher(FetchStore& store, const Journal& journal, const PendingPublishFile& pending,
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

bool Publisher::connect()
{
    store_.connect();
    const std::optional<PendingPublish> pending = pending_.load();
    if (!pending)
        return false;
    settle(*pending);
    return true;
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

PublishResult Publisher::publish(const Publication& publication, DownloadCheckState downloadCheck)
{
    // One time for the journal's line and the record of a publish in flight, which the settled line names.
    const QDateTime time = QDateTime::currentDateTimeUtc();
    PublishResult result;
    try {
        if (connect())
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
    record.downloadCheck = downloadCheck;
    journal(record, result.problems);
    return result;
}

PublishResult Publisher::write(const Publication& publication, const QDateTime& time)
{
    const FetchEntry& entry = publication.entry;
    const std::int32_t application = entry.applicationId;
    PublishResult result;
    std::int64_t identicalBefore = 0;
    bool writeSent = false; // from the insert on, the server may hold part of the publish
    bool commitSent = false;
    Written written; // the statements the server carried out
    const bool transactional = store_.tablesTransactional();
    std::optional<FetchStore::Transaction> transaction;
    try {
        transaction.emplace(store_);
        // Locks the row: publishes queue here, and the limit before is exact.
        result.limitBefore = store_.lockVersionLimit(application);
        // Tables that cannot roll back get every foreseeable failure (no row, no right to update it) tried
        // before anything is written.
        if (!result.limitBefore || (!transactional && store_.touchVersionLimit(application) == 0))
            throw Error(Texts::noApplicationRow.arg(application));
        identicalBefore = store_.countIdenticalEntries(entry);

        writeSent = true;
        try {
            store_.insertFetchEntry(entry);
        } catch (const WriteWarningError&) {
            written.entry = true; // stored, though not as sent
            throw;
        }
        written.entry = true;
        int matched = 0;
        try {
            matched = store_.updateVersionLimit(application, publication.versionLimit);
        } catch (const WriteWarningError&) {
            written.limit = true;
            throw;
        }
        written.limit = matched > 0;
        if (matched == 0)
            throw Error(Texts::applicationRowGone.arg(application));

        PendingPublish pending{time,  frontEnd_,           store_.serverDescription(), store_.database(),
                               entry, *result.limitBefore, publication.versionLimit,   identicalBefore};
        if (const QString problem = pending_.save(pending); !problem.isEmpty())
            result.problems << Texts::pendingNotWritten.arg(pending_.path(), problem);
        commitSent = true;
        transaction->commit();
        transaction.reset();
        if (const QString problem = pending_.clear(); !problem.isEmpty())
            result.problems << Texts::pendingNotWritten.arg(pending_.path(), problem);
        result.outcome = Outcome::Published;
        return result;
    } catch (const std::exception& error) {
        const QString reason = describe(error);
        const auto* database = dynamic_cast<const DatabaseError*>(&error);
        const bool sessionLost = database && database->connectionLost();
        if (commitSent && sessionLost) {
            // The server may have committed before the answer was lost: the record written before the COMMIT
            // stays, and the next connection settles it.
            result.outcome = Outcome::Unknown;
            result.message = Texts::commitOutcomeUnknown.arg(reason);
            return result;
        }
        if (commitSent)
            pending_.clear(); // the COMMIT was answered: its outcome is known here
        bool undone = false;
        try {
            undone = transaction && transaction->rollback();
        } catch (const std::exception&) {
            // the session went with the rollback: the server discards what it can
        }
        transaction.reset();
        // A lost session, a deadlock or a cluster conflict ends the transaction on the server's side.
        const bool conflict = database && database->code() == ER_LOCK_DEADLOCK;
        if (transactional && (sessionLost || conflict))
            undone = true;
        if (!writeSent || (transactional && undone)) {
            result.outcome = Outcome::Failed;
            result.message = conflict ? Texts::publishConflict.arg(reason) : reason;
            return result;
        }
        Outcome outcome = Outcome::Unknown;
        result.message =
            whatStayed(publication, result.limitBefore, identicalBefore, written, reason, outcome);
        result.outcome = outcome;
        return result;
    }
}

QString Publisher::whatStayed(const Publication& publication, std::optional<std::int32_t> limitBefore,
                              std::int64_t identicalBefore, Written written, const QString& reason,
                              Outcome& outcome)
{
    std::int64_t identicalNow = 0;
    std::optional<std::int32_t> limitNow;
    try {
        identicalNow = store_.countIdenticalEntries(publication.entry);
        limitNow = store_.readVersionLimit(publication.entry.applicationId);
    } catch (const std::exception& error) {
        outcome = Outcome::Unknown;
        return Texts::cannotVerify.arg(reason, describe(error));
    }
    // A statement the server carried out stays on tables without transactions, even when the server
    // altered the value so it no longer compares equal.
    const bool entryStayed = written.entry || identicalNow > identicalBefore;
    const bool limitSet = limitNow == publication.versionLimit;
    const bool limitChanged = written.limit || limitNow != limitBefore;
    const QString limitShown = limitNow ? QString::number(*limitNow) : Texts::noValue;
    if (!entryStayed && !limitChanged) {
        outcome = Outcome::Failed;
        return Texts::nothingStayed.arg(reason);
    }
    outcome = Outcome::PartlyWritten;
    if (entryStayed && limitSet)
        return Texts::bothStayed.arg(reason);
    if (entryStayed && !limitChanged)
        return Texts::entryStayed.arg(reason);
    if (entryStayed)
        return Texts::entryStayedLimitOther.arg(limitShown, reason);
    return Texts::limitStayed.arg(limitShown, reason);
}

void Publisher::settle(const PendingPublish& pending)
{
    const QString publication = Texts::pendingDescription.arg(
        pending.entry.remoteFile, QString::number(pending.limitAfter),
        pending.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")));
    std::int64_t identicalNow = 0;
    std::optional<std::int32_t> limitNow;
    try {
        FetchStore::Transaction check(store_);
        // Waits for a COMMIT the server may still be finishing: its lock is on this row.
        limitNow = store_.lockVersionLimit(pending.entry.applicationId);
        identicalNow = store_.countIdenticalEntries(pending.entry);
        check.rollback();
    } catch (const std::exception& error) {
        notices_.show(Texts::pendingCheckFailed.arg(publication, describe(error)));
        return;
    }

    JournalRecord record = recordOf({pending.entry, pending.limitAfter});
    record.limitBefore = pending.limitBefore;
    record.settles = pending.time;
    if (identicalNow == pending.identicalBefore + 1 && limitNow == pending.limitAfter) {
        record.outcome = Outcome::Published;
        record.message = Texts::pendingSaved.arg(publication);
    } else if (identicalNow == pending.identicalBefore && limitNow == pending.limitBefore) {
        record.outcome = Outcome::Failed;
        record.message = Texts::pendingNotSaved.arg(publication);
    } else {
        record.outcome = Outcome::Unknown;
        record.message = Texts::pendingAmbiguous.arg(publication)
                             .arg(identicalNow)
                             .arg(pending.identicalBefore)
                             .arg(limitNow ? QString::number(*limitNow) : Texts::noValue)
                             .arg(pending.limitBefore)
                             .arg(pending.limitAfter);
    }
    QStringList problems;
    if (const QString problem = pending_.clear(); !problem.isEmpty())
        problems << Texts::pendingNotWritten.arg(pending_.path(), problem);
    journal(record, problems);
    notices_.show(record.message);
    for (const QString& problem : std::as_const(problems))
        notices_.show(problem);
}

JournalRecord Publisher::recordOf(const Publication& publication) const
{
    JournalRecord record;
    record.time = QDateTime::currentDateTimeUtc();
    record.user = currentLogin();
    record.machine = machineName();
    record.frontEnd = frontEnd_;
    record.server = store_.serverDescription();
    record.entry = publication.entry;
    record.limitAfter = publication.versionLimit;
    return record;
}

void Publisher::journal(JournalRecord record, QStringList& problems) const
{
    if (const QString problem = journal_.append(record); !problem.isEmpty())
        problems << Texts::journalNotWritten.arg(journal_.path(), problem);
}
