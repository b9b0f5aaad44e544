#pragma once

#include "core/Journal.h"
#include "core/Publication.h"
#include "core/ReleaseManifest.h"
#include "core/change/Change.h"
#include "core/change/ChangeContext.h"
#include "core/change/ChangeShapes.h"
#include "core/change/ChangeTransaction.h"
#include "core/change/ListDigest.h"
#include "core/change/LostChange.h"
#include "core/change/PendingChange.h"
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

// What a change would meet on the server now, read without writing: for dry runs and questions.
struct Preview {
    EarlierChanges earlier;
    std::optional<std::int32_t> limit;
    ListState list;
    Hazards hazards;
    QString hazardsMessage; // the hazards named, with the server, as a refused change would name them
    QString blocker;        // why an undo cannot go now; empty when it can
};

// Reading and changing the server, with every rule a truthful change needs, for both front ends: their one
// door to the change's folder (core/change/), where the work is. A change is whole or nothing on tables that
// can roll back; on tables that cannot, what can be checked is checked before writing and what stayed after a
// failure is read back and named (ChangeTransaction, ReadBack). A change is written down before anything is
// sent, and one whose outcome is lost is settled on the server at the next connection (Settling).
class Publisher {
public:
    Publisher(FetchStore& store, const Journal& journal, const PendingChanges& pending, Messenger& notices,
              QString frontEnd);

    // Makes sure a live session is open (a dropped one is replaced before anything is sent), then settles
    // the earlier changes of this server whose outcome was lost, telling the operator. Throws on failure to
    // connect.
    EarlierChanges connectAndSettle();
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
    ChangeResult apply(const Change& change, const Hazards& allowed = {});
    Preview preview(const Change& change);

    // This account's last change on the server of the session that went through and is not taken back yet,
    // from the journal, as the undo that takes it back. Connects first, so the changes whose outcome was lost
    // are settled (and named to the operator) before one is chosen.
    struct UndoChoice {
        std::optional<Change> change;
        QString why;            // when there is none
        EarlierChanges earlier; // settled on the way: nothing is to be sent now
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
    using ListLeft = ::ListLeft;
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
    FetchStore& store_;
    ChangeContext context_; // the store, the journal, the records of changes in flight, notices

    bool keepListRead_ = false;
    // The list the last publish left, and what showListLeft() returns.
    std::optional<KeptList> listLeft_;
    FetchList fetchList_;
};
