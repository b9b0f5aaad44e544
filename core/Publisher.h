#pragma once

#include "core/Journal.h"
#include "core/PendingPublish.h"
#include "core/Publication.h"
#include "core/ReleaseManifest.h"
#include "core/change/Change.h"
#include "core/change/ListDigest.h"
#include "core/change/LostChange.h"
#include "core/change/UndoRules.h"
#include "store/FetchList.h"
#include "store/FetchRows.h"
#include "store/FetchStore.h"
#include "store/MariaDb.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class FetchStore;
class Messenger;

// What a connection found of earlier changes whose outcome was lost.
struct EarlierPublishes {
    int settled = 0;   // checked on the server, and the operator told which way it went
    int unchecked = 0; // the check could not run: it runs again at the next connection
    bool any() const { return settled > 0 || unchecked > 0; }
};

// What the operator learns of a change.
struct PublishResult {
    // Nothing: earlier changes whose outcome had been lost were looked at first (the operator was told),
    // and this one was not sent, so it never doubles one that did go through.
    std::optional<Outcome> outcome;
    EarlierPublishes earlier;
    // Refused before anything was written: hazards not allowed, shown in message. Ask, and send again with
    // them allowed.
    Hazards refusedHazards;
    // On failure: the reason, and exactly what stayed on the server when anything did.
    QString message;
    // What the operator can do about it, naming the server; empty when nothing is known (hintFor).
    QString hint;
    std::optional<std::int32_t> limitBefore;
    std::optional<ListState> listAfter; // when it went through: the list as it left it
    // Written in part: for each of the change's entries whether what it did to it stayed, and the limit as
    // the server held it afterwards.
    QList<bool> entryStayed;
    std::optional<std::int32_t> limitLeft;
    QString changeId; // once it was sent
    // Its writes reached the server (which took them, refused them or may hold some): the change the id
    // names is the server's business, not only this machine's.
    bool reachedServer = false;
    // Things that went wrong beside the change (the journal could not be written...): the outcome stands.
    QStringList problems;
};

// What a change would meet on the server now, read without writing: for dry runs and questions.
struct Preview {
    EarlierPublishes earlier;
    std::optional<std::int32_t> limit;
    ListState list;
    Hazards hazards;
    QString hazardsMessage; // the hazards named, with the server, as a refused change would name them
    QString blocker;        // why an undo cannot go now; empty when it can
};

// Reading and changing the server, with every rule a truthful change needs, for both front ends. A change
// is whole or nothing on tables that can roll back; on tables that cannot, what can be checked is checked
// before writing and what stayed after a failure is read back and named. A change is written down before
// anything is sent, and one whose outcome is lost is settled on the server at the next connection.
class Publisher {
public:
    Publisher(FetchStore& store, const Journal& journal, const PendingPublishes& pending, Messenger& notices,
              QString frontEnd);

    // Makes sure a live session is open (a dropped one is replaced before anything is sent), then settles
    // the earlier changes of this server whose outcome was lost, telling the operator. Throws on failure to
    // connect.
    EarlierPublishes connect();
    // The limit of the application every publish is for; nothing when it has no row.
    std::optional<std::int32_t> readVersionLimit();
    // The whole fetch list into fetchList(), or row by row without holding it.
    void readFetchList();
    // The fetch list as the last read left it, for a front end to show: the publisher's own, which the store
    // only fills.
    FetchList& fetchList() { return fetchList_; }
    // The fetch list into fetchList(), its first part before returning and the rest while the event loop
    // runs; then whenWhole (FetchStore::readFetchEntries). While it is under way (listBusy), a new read drops
    // it first (dropFetchList), and any other operation waits for it to end.
    void readFetchList(FetchStore::WhenWhole whenWhole);
    bool listBusy() const;
    void dropFetchList(std::function<void()> whenDropped);
    void streamFetchList(const std::function<void(const QStringList&)>& onColumns,
                         const std::function<void(std::span<const mariadb::Cell>)>& onRow);
    QString serverDescription() const;
    // What the operator can do about a failure of this publisher's store, naming the server (hintFor).
    QString hint(const std::exception& error) const;

    // Writes the change unless a hazard that is not allowed stands in its way.
    PublishResult apply(const Change& change, const Hazards& allowed = {});
    PublishResult publish(const Publication& publication, const Hazards& allowed = {})
    {
        return apply(Change::of(publication), allowed);
    }
    Preview preview(const Change& change);

    // This account's last change on the server of the session that went through and is not taken back yet,
    // from the journal, as the undo that takes it back. Connects first, so the changes whose outcome was lost
    // are settled (and named to the operator) before one is chosen.
    struct UndoChoice {
        std::optional<Change> change;
        QString why;              // when there is none
        EarlierPublishes earlier; // settled on the way: nothing is to be sent now
        // The change it takes back as the team's change log holds it (who, when, from where), when it does.
        std::optional<JournalRecord> original;
    };
    // changeId: the change to take back, anyone's, from the team's change log; empty: this account's last.
    UndoChoice chooseUndo(const QString& changeId = {});
    // Whether this account may take a change back on the server of the session (it has DELETE on the list):
    // what the window offers after a publish.
    bool undoAllowed();

    // The team's change log on the server of the session, oldest first; nothing when the server has none.
    std::optional<QList<JournalRecord>> teamHistory();
    // Its newest row, for the window; nothing when there is no log or no row.
    std::optional<JournalRecord> newestChange();

    // For the window: a publish keeps the rows its one read of the list inside its transaction found, so
    // that the list it leaves can be shown without reading it again.
    void keepListRead(bool keep) { keepListRead_ = keep; }
    // What the last publish left, known without asking the server again: its read of the list was whole, it
    // ran on tables that roll back (the read is then the list the transaction wrote to) and its COMMIT was
    // answered. Nothing otherwise: the list must then be read again.
    struct ListLeft {
        std::int32_t versionLimit = 0;
        // The team's change log as the transaction found it: there (its newest row is read after the
        // change) or not.
        bool changeLog = false;
    };
    // Shows that list in fetchList() (the rows read, then those the change added, as a reload would list
    // them) and returns what else it left; nothing, and fetchList() untouched, when it is not known.
    std::optional<ListLeft> showListLeft();
    // The log's newest row when the caller knows the log is there: nothing when there is no row, or when
    // the log is gone after all.
    std::optional<JournalRecord> newestChangeOfLog();
    // The last count changes, oldest first: the team's from the server's log where there is one, this
    // machine's journal otherwise. source names where they come from.
    struct RecentHistory {
        QList<JournalRecord> records;
        bool team = false;
        QString source; // the log's table and server, or the journal's path
    };
    RecentHistory recentHistory(int count);

private:
    struct Attempt;
    struct KeptList;
    // One pass over the whole list: the application's count and digest, and the rows equal to each entry.
    // Also keeps every row and the columns' titles in kept, when given.
    ListReading readList(const std::vector<FetchEntry>& counted = {}, KeptList* kept = nullptr);
    // What is known of the change an undo takes back, by its id (the team's change log, else the journal)
    // or, for a journal line of an earlier version, its time; nothing when neither knows it.
    std::optional<UndoFacts> undoFacts(const QString& changeId, const QDateTime& time);
    // The same for a change of this machine's journal, with what the team's change log adds.
    UndoFacts withTeamLog(UndoFacts facts);
    PublishResult write(const Change& change, const Hazards& allowed, const QDateTime& time,
                        bool& loggedInTransaction, std::optional<FetchStore::Rollback>& changeLog);
    // Writes the change's row in the team's change log on its own, after the change: where the game's tables
    // cannot roll back, with the outcome read back; and for a lost change once it is settled.
    // Returns whether the row is written.
    bool logAfterwards(JournalRecord record, QStringList& problems);
    // A change whose row the log refused: kept, to be written by the next connection before anything else.
    void oweLogRow(const JournalRecord& record, QStringList& problems);
    void send(Attempt& attempt, const Hazards& allowed);
    void checkBeforeWriting(Attempt& attempt, const Hazards& allowed);
    PublishResult failed(Attempt& attempt, const std::exception& error);
    Outcome readBack(Attempt& attempt, const QString& reason, QString& message);
    LostChangeView lookAtServer(const std::vector<PendingPublish::Counted>& entries,
                                const QString& loggedChange = {}, const QString& logWitness = {});
    void settle(PendingPublishes::Held& record, EarlierPublishes& earlier);
    void writeOwedLogRow(PendingPublishes::Held& record, EarlierPublishes& earlier);
    JournalRecord recordOf(const Change& change) const;
    void journal(const JournalRecord& record, QStringList& problems) const;
    void forget(Attempt& attempt, QStringList& problems) const;

    FetchStore& store_;
    const Journal& journal_;
    const PendingPublishes& pending_;
    Messenger& notices_;
    QString frontEnd_;
    bool keepListRead_ = false;
    // The list the last publish left: its rows, with the columns' titles, and what showListLeft() returns.
    struct KeptList {
        FetchRows rows;
        QStringList columnNames;
        ListLeft left;
        bool whole = true; // false: the list outgrew what the window can hold, and is read again
    };
    std::optional<KeptList> listLeft_;
    FetchList fetchList_;
};
