#pragma once

#include "core/change/Change.h"
#include "store/FetchEntry.h"
#include "store/ListState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// One line of the journal: one change, or the settled outcome of an earlier one.
struct JournalRecord {
    QDateTime time; // UTC
    QString user;
    QString machine;
    QString frontEnd; // "window" or "command line"
    QString server;   // host:port/database, never the password
    Action action = Action::Publish;
    // What was added (a publish: one; a release: all of them) or, for an undo, taken back.
    QList<FetchEntry> entries;
    std::optional<std::int32_t> limitBefore;
    std::int32_t limitAfter = 0;
    Outcome outcome = Outcome::Failed;
    QString message;   // what the operator was told on failure
    QDateTime settles; // for a settled outcome: the time of the change it settles
    QDateTime undoes;  // for an undo: the time of the change it takes back
    DownloadCheckState downloadCheck = DownloadCheckState::NotRun;
    // The application's part of the list as the change left it, read inside its transaction: an undo goes
    // only while the list is still this. Absent when unknown (a line of an earlier version).
    std::optional<ListState> listAfter;
    // The change's id, made by the tool, as the team's change log holds it too; an undo's, the id of the
    // change it takes back. Empty in lines of earlier versions.
    QString changeId;
    QString undoesId;
    // The database account the change was made with: in the team's change log the login and the host the
    // server saw it come from (USER(), "vkop@10.0.0.5"), in this machine's journal the user name the login
    // used ("vkop"); empty in lines of earlier versions.
    QString account;
    // A change written only in part: for each of its entries, in their order, whether what it did to that
    // entry stayed on the server; limitAfter is then the limit as the server held it afterwards. Empty for a
    // change that went through whole, and for a partly written one recorded by an earlier version (which
    // did not say what stayed).
    QList<bool> entryStayed;
    // What the server it was sent to says of itself (ServerIdentity); empty in lines of earlier versions.
    QString serverIdentity;

    // The time that names the change this line is about: its own, or that of the change it settles.
    QDateTime changeTime() const { return settles.isValid() ? settles : time; }

    QJsonObject toJson() const;
    static std::optional<JournalRecord> fromJson(const QJsonObject& object);
};

// One entry as the journal, the record of a change in flight and the team's change log write it.
QJsonObject entryToJson(const FetchEntry& entry);
FetchEntry entryFromJson(const QJsonObject& object);
// A change's entries as a JSON array; with whether each stayed when that is known (entryStayed), as a
// "stayed" flag on every entry. And back: the flags read are put in stayed, empty when no entry has one.
QJsonArray entriesToJson(const QList<FetchEntry>& entries, const QList<bool>& stayed);
QList<FetchEntry> entriesFromJson(const QJsonArray& array, QList<bool>& stayed);

// The publish journal: one JSON object per line, appended, never rewritten.
class Journal {
public:
    explicit Journal(QString path);
    // The account's journal in the tool's state folder.
    static Journal inStateFolder(const QString& stateFolder);

    const QString& path() const { return path_; }

    struct Appended {
        QString failure;           // why the record is not in the journal; empty when it is
        bool repairedTail = false; // the last line was cut short by an earlier failed write: this one starts
                                   // on a line of its own
    };
    // One whole line or none: a write cut short is taken back.
    Appended append(const JournalRecord& record) const;

    struct Contents {
        QList<JournalRecord> records;  // oldest first
        QList<qsizetype> skippedLines; // 1-based numbers of lines that are not records
    };
    // Throws Error when the file exists but cannot be read.
    Contents read() const;

private:
    QString path_;
};

// Where, for a record.
QString machineName();
