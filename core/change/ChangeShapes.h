#pragma once

#include "core/Journal.h"
#include "core/change/Change.h"
#include "core/change/LostChange.h"
#include "core/change/PendingChange.h"
#include "store/ChangeRow.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

// A change takes four shapes: the Change sent, the JournalRecord of this machine's journal (and of history),
// the PendingChange kept while its outcome may be lost, and the ChangeRow of the team's change log. Every
// conversion between them is here.

// Who makes a change and where it goes, as each of its records names them.
struct ChangeOrigin {
    QString user;    // the operator's login on this machine
    QString machine; // this machine
    QString frontEnd;
    QString server; // the server's description (host:port/database)
    QString serverIdentity;
    QString account; // the database user the login used; the team's log has the login and its host
};

// A change's line in the journal as it is sent: what, when, who and where; no outcome yet.
JournalRecord journalRecordOf(const Change& change, const ChangeOrigin& origin, const QDateTime& time);
// Its line once sent, with what the server was found to hold: for a change written in part, what stayed and
// the limit as it was left.
JournalRecord journalRecordOf(const Change& change, const ChangeOrigin& origin, const QDateTime& time,
                              const ChangeResult& result);

// The record in flight of a change the journal's line describes, with its distinct entries counted before and
// after, for the database it is sent to.
PendingChange pendingChangeOf(const JournalRecord& record, const QString& database,
                              std::vector<PendingChange::Counted> entries);
// The record of a change whose outcome is known, kept until its row in the team's change log is written.
PendingChange owedLogRowOf(const JournalRecord& record, const QString& database);
// A record in flight as the journal's line shape its file is written in (the counts go beside it).
JournalRecord journalRecordOf(const PendingChange& record);

// A change whose outcome was lost, as its record kept it; and the journal's line that settles it.
Change changeOf(const PendingChange& record);
JournalRecord settledRecordOf(const PendingChange& record, const ChangeOrigin& origin,
                              const LostChangeVerdict& verdict);
// Every entry as the journal lists it, each as many times as the change adds or removes it.
QList<FetchEntry> journalEntriesOf(const PendingChange& record);

// The log's row for a change as the journal records it (the server adds its time and the account).
ChangeRow changeRowOf(const JournalRecord& record);
// A row of the log as a journal record of the session's server, for history and messages.
JournalRecord journalRecordOf(const ChangeRow& row, const QString& server);
