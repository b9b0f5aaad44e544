#include "core/change/ChangeShapes.h"

#include "core/change/HazardRules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

JournalRecord journalRecordOf(const Change& change, const ChangeOrigin& origin, const QDateTime& time)
{
    JournalRecord record;
    record.time = time;
    record.user = origin.user;
    record.machine = origin.machine;
    record.frontEnd = origin.frontEnd;
    record.server = origin.server;
    record.serverIdentity = origin.serverIdentity;
    record.account = origin.account;
    record.action = change.action;
    record.entries = change.entries;
    record.limitAfter = change.limitAfter;
    record.undoes = change.undoes;
    record.undoesId = change.undoesId;
    record.changeId = change.changeId;
    record.downloadCheck = change.downloadCheck;
    return record;
}

JournalRecord journalRecordOf(const Change& change, const ChangeOrigin& origin, const QDateTime& time,
                              const ChangeResult& result)
{
    JournalRecord record = journalRecordOf(change, origin, time);
    record.limitBefore = result.limitBefore;
    record.listAfter = result.listAfter;
    if (result.outcome)
        record.outcome = *result.outcome;
    record.message = result.message;
    if (record.outcome == Outcome::PartlyWritten) {
        record.entryStayed = result.entryStayed;
        if (result.limitLeft)
            record.limitAfter = *result.limitLeft;
    }
    return record;
}

PendingChange pendingChangeOf(const JournalRecord& record, const QString& database,
                              std::vector<PendingChange::Counted> entries)
{
    PendingChange pending;
    pending.time = record.time;
    pending.frontEnd = record.frontEnd;
    pending.server = record.server;
    pending.database = database;
    pending.action = record.action;
    pending.undoes = record.undoes;
    pending.entries = std::move(entries);
    pending.limitBefore = record.limitBefore.value_or(0);
    pending.limitAfter = record.limitAfter;
    pending.listAfter = record.listAfter;
    pending.changeId = record.changeId;
    pending.undoesId = record.undoesId;
    pending.serverIdentity = record.serverIdentity;
    return pending;
}

PendingChange owedLogRowOf(const JournalRecord& record, const QString& database)
{
    std::vector<PendingChange::Counted> entries;
    for (const auto& [entry, times] : distinct(record.entries))
        entries.push_back({entry, 0, times});
    PendingChange owed = pendingChangeOf(record, database, std::move(entries));
    owed.owedLogRow = record;
    return owed;
}

JournalRecord journalRecordOf(const PendingChange& pending)
{
    JournalRecord record;
    record.time = pending.time;
    record.frontEnd = pending.frontEnd;
    record.server = pending.server;
    record.action = pending.action;
    record.undoes = pending.undoes;
    for (const PendingChange::Counted& counted : pending.entries)
        record.entries << counted.entry;
    record.limitBefore = pending.limitBefore;
    record.limitAfter = pending.limitAfter;
    record.listAfter = pending.listAfter;
    record.changeId = pending.changeId;
    record.undoesId = pending.undoesId;
    record.serverIdentity = pending.serverIdentity;
    return record;
}

Change changeOf(const PendingChange& pending)
{
    Change change;
    change.action = pending.action;
    change.entries = journalEntriesOf(pending);
    change.limitAfter = pending.limitAfter;
    change.undoes = pending.undoes;
    change.undoesId = pending.undoesId;
    change.changeId = pending.changeId;
    return change;
}

JournalRecord settledRecordOf(const PendingChange& pending, const ChangeOrigin& origin,
                              const LostChangeVerdict& verdict)
{
    ChangeOrigin sentTo = origin;
    sentTo.serverIdentity = pending.serverIdentity;
    JournalRecord line = journalRecordOf(changeOf(pending), sentTo, QDateTime::currentDateTimeUtc());
    line.limitBefore = pending.limitBefore;
    line.settles = pending.time;
    line.outcome = verdict.outcome;
    line.message = verdict.message;
    if (verdict.outcome == Outcome::Applied)
        line.listAfter = verdict.listAfter ? verdict.listAfter : pending.listAfter;
    return line;
}

QList<FetchEntry> journalEntriesOf(const PendingChange& pending)
{
    QList<FetchEntry> all;
    for (const PendingChange::Counted& counted : pending.entries) {
        for (std::int64_t times = std::max(counted.after - counted.before, counted.before - counted.after);
             times > 0; --times)
            all << counted.entry;
    }
    return all;
}

ChangeRow changeRowOf(const JournalRecord& record)
{
    const QJsonArray entries = entriesToJson(record.entries, record.entryStayed);
    ChangeRow row;
    row.changeId = record.changeId;
    row.operatorName = record.user;
    row.machine = record.machine;
    row.frontEnd = record.frontEnd;
    row.action = actionName(record.action);
    row.entries = QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    row.limitBefore = record.limitBefore;
    row.limitAfter = record.limitAfter;
    row.undoes = record.undoesId;
    row.listAfter = record.listAfter.value_or(ListState{});
    row.outcome = outcomeName(record.outcome);
    return row;
}

JournalRecord journalRecordOf(const ChangeRow& row, const QString& server)
{
    JournalRecord record;
    record.time = row.time;
    record.user = row.operatorName;
    record.machine = row.machine;
    record.frontEnd = row.frontEnd;
    record.server = server;
    record.action = actionNamed(row.action).value_or(Action::Publish);
    record.entries =
        entriesFromJson(QJsonDocument::fromJson(row.entries.toUtf8()).array(), record.entryStayed);
    record.limitBefore = row.limitBefore;
    record.limitAfter = row.limitAfter;
    record.outcome =
        row.outcome == outcomeName(Outcome::PartlyWritten) ? Outcome::PartlyWritten : Outcome::Applied;
    record.listAfter = row.listAfter;
    record.changeId = row.changeId;
    record.undoesId = row.undoes;
    record.account = row.account;
    return record;
}
