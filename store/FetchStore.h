#pragma once

#include "store/ChangeLogRows.h"
#include "store/ChangeRow.h"
#include "store/ConnectionSettings.h"
#include "store/DatabaseError.h"
#include "store/FetchEntry.h"
#include "store/FetchList.h"
#include "store/ListReader.h"
#include "store/ListState.h"
#include "store/LockWait.h"
#include "store/MariaDb.h"
#include "store/PasswordSource.h"
#include "store/ServerAddress.h"
#include "store/ServerFacts.h"
#include "store/ServerList.h"
#include "store/StoreSession.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The tool's only link to the game server: one session on the first usable server of the list, and the
// statements on the two tables, each prepared once per session. Every operation opens the session first
// when there is none, and throws on failure (DatabaseError with the server's or library's text,
// NoServerError when no server of the list can be used); the store never shows anything itself.
// The store owns its parts and speaks for them: the server list and its failover (ServerList), the session
// with its prepared statements (StoreSession), the list's reads (ListReader), the change log's rows
// (ChangeLogRows) and what check reads of the server (ServerFacts); the writes, the change lock and the
// transactions are its own.
class FetchStore {
public:
    explicit FetchStore(const ConnectionSettings& settings);
    ~FetchStore();
    FetchStore(const FetchStore&) = delete;
    FetchStore& operator=(const FetchStore&) = delete;

    // Makes sure a live session is open before a command's first statement: a session the server has
    // dropped (killed, timed out, restarted) is found by a ping and replaced, trying the servers from the
    // top of the list. Nothing that was sent is ever sent again.
    void connect();
    bool isConnected() const { return session_.isOpen(); }
    // The server in use, or the first of the list while none is; the socket when the settings name one.
    ServerAddress server() const { return servers_.server(); }
    // "host:port/database" (or "socket/database") of that server: what the operator may see, never the
    // password.
    QString serverDescription() const { return servers_.serverDescription(); }
    // What the server of the session says of itself (ServerIdentity), with the database: empty while there
    // is no session, or when the server says nothing that identifies it.
    QString serverIdentity() const;
    // Whether a description names one of the servers of the list, with this database.
    bool describesOneOfMine(const QString& description) const
    {
        return servers_.describesOneOfMine(description);
    }
    const QString& database() const { return servers_.settings().database; }
    // The user name the logins use (the server matches it to an account: CURRENT_USER()).
    const QString& user() const { return servers_.settings().user; }
    // The server of the last session or try, which a failure concerns; the first of the list before any.
    ServerAddress lastServer() const { return servers_.lastServer(); }

    // Told around each try to open a session: a silent server keeps a try waiting up to the timeouts, and a
    // front end may say meanwhile which server it waits for. Trying comes before anything is sent to that
    // server, then Opened or Failed once the try is over.
    using ConnectStep = ServerList::ConnectStep;
    using ConnectionWatcher = ServerList::ConnectionWatcher;
    void watchConnections(ConnectionWatcher watcher) { servers_.watchConnections(std::move(watcher)); }
    // Told before and after each statement that may wait for another session's lock (the change lock, then
    // the limit's row), so that a front end may say meanwhile what it waits for: waiting true, then false
    // once it is over.
    using LockWatcher = std::function<void(bool waiting, const LockWait& wait)>;
    void watchLockWaits(LockWatcher watcher) { lockWatcher_ = std::move(watcher); }
    // Each login's password comes from source (which must outlive the store) instead of the settings.
    void takePasswordsFrom(PasswordSource& source) { servers_.takePasswordsFrom(source); }
    // Where the last login's password came from, as the source words it.
    QString passwordPlace() const { return servers_.passwordPlace(); }

    // The limit of the given application, or nothing when it has no row.
    std::optional<std::int32_t> readVersionLimit(std::int32_t applicationId);
    // Reads the whole list into list, the caller's (a front end's view of it); the list empties first, and
    // stays empty on failure.
    void listFetchEntries(FetchList& list);
    // Streams the list row by row without holding it: onColumns gets the titles, then onRow each row.
    void streamFetchEntries(const std::function<void(const QStringList&)>& onColumns,
                            const std::function<void(std::span<const mariadb::Cell>)>& onRow);

    // Reads the list into list as listFetchEntries() does, but only its first part before returning
    // (a list of up to firstListRows is whole then): views show those rows at once, and the rest come in
    // while the event loop runs, which goes on handling everything else meanwhile. whenWhole is called once
    // the last row is in (with nothing) or the read failed (with the failure; the list is then empty). A
    // failure to start throws, as listFetchEntries() does, and whenWhole is not called.
    static constexpr int firstListRows = 10000;
    using WhenWhole = ListReader::WhenWhole;
    // list must outlive the read.
    void readFetchEntries(FetchList& list, WhenWhole whenWhole);
    // The list a front end shows the list's reads in, which a write of the limit empties (below) even
    // before any read filled it; each read names it anew.
    void showListIn(FetchList& list) { lastList_ = &list; }
    // A read of the list is still under way (or being dropped): the session serves nothing else meanwhile.
    bool listBusy() const { return listReader_.busy(); }
    bool listArriving() const { return listReader_.arriving(); }
    // Stops the list that is arriving: it empties at once, and the rows still on their way are read and
    // thrown away while the event loop runs; then whenDropped is called (its whenWhole never is).
    void dropFetchEntries(std::function<void()> whenDropped) { listReader_.drop(std::move(whenDropped)); }
    // Ends the read under way now, waiting for the server: an arriving list is read to its end, a dropped
    // one thrown away, and its whenWhole or whenDropped called, until the session is free. Every other
    // operation does this first.
    void finishFetchEntries() { listReader_.finish(); }

    // Writes throw WriteWarningError when the server stored something else than what was sent (a value
    // cut or replaced): the caller's transaction must then not be committed.
    void insertFetchEntry(const FetchEntry& entry);
    // Deletes one entry equal to this one byte for byte; returns the rows deleted, 0 when there was none.
    int deleteOneEntry(const FetchEntry& entry);
    // Returns the rows matched: 0 when the application has no row. Empties the list the reads are shown in
    // first, as the list's one query did of old, when that list is still there.
    int updateVersionLimit(std::int32_t applicationId, std::int32_t versionLimit);
    // Rewrites the application's limit with itself: the rows matched, 0 when it has none; throws when the
    // account may not update it.
    int touchVersionLimit(std::int32_t applicationId);
    // Inside a transaction: the application's limit, its row locked until the transaction ends.
    std::optional<std::int32_t> lockVersionLimit(std::int32_t applicationId);
    // Whether a table can roll back, as the server says at this moment: from its engine, or for a view from
    // the engine of the table under it when the account may see the view's definition (Unknown otherwise).
    using Rollback = ServerFacts::Rollback;
    using TableRollbacks = ServerFacts::TableRollbacks;
    TableRollbacks tableRollbacks() { return facts_.tableRollbacks(); }
    // Throw, with the server's refusal, when this account may not delete from the list (an undo would be
    // refused), or insert into it (a publish would be); nothing is written. Each asked once per session.
    void checkEntryDelete();
    void checkEntryInsert();
    void checkLimitUpdate();

    // How this server's changes are kept one at a time: by the tool's named lock, or, on a Galera node
    // (whose named locks are its own), by the cluster: each change writes the limit's row, whose locks and
    // the cluster's certification let only one of two changes through.
    enum class Serialisation { NamedLock, Cluster };
    Serialisation serialisation() const
    {
        return session_.galera() ? Serialisation::Cluster : Serialisation::NamedLock;
    }
    // The named lock's name: the database's, so two databases on one server never wait for each other.
    QString changeLockName() const;
    // Takes the named lock (nothing on a Galera node), waiting as long as for a row lock; throws
    // ChangeLockBusyError when another session held it all that time. The lock goes with the session.
    void lockChanges();
    void unlockChanges() noexcept;
    // For a report: whether the named lock is free now (taken and let go at once), or held by a change under
    // way; nothing on a Galera node. Throws when the server refuses named locks.
    std::optional<bool> changeLockFree();
    // Held from its first check to its last write by a change, and released however that ends.
    class ChangeLock {
    public:
        explicit ChangeLock(FetchStore& store)
            : store_(store)
        {
            store_.lockChanges();
        }
        ~ChangeLock() { store_.unlockChanges(); }
        ChangeLock(const ChangeLock&) = delete;
        ChangeLock& operator=(const ChangeLock&) = delete;

    private:
        FetchStore& store_;
    };
    // The team's change log (log_table): whether this account sees it, and whether it can roll back; nothing
    // when it is not there (or the account may see nothing of it).
    std::optional<Rollback> changeLogPresence() { return facts_.changeLogPresence(); }
    // The log's rows (ChangeLogRows).
    void checkChangeLogInsert() { changeLog_.checkInsert(); }
    void insertLogRow(const ChangeRow& row) { changeLog_.insertLogRow(row); }
    std::optional<ChangeRow> readLogRow(const QString& changeId) { return changeLog_.readLogRow(changeId); }
    std::optional<ChangeRow> newestStandingChange() { return changeLog_.newestStandingChange(); }
    std::optional<ChangeRow> standingChangeAfter(const QString& changeId)
    {
        return changeLog_.standingChangeAfter(changeId);
    }
    std::vector<ChangeRow> undosOf(const QString& changeId) { return changeLog_.undosOf(changeId); }
    std::vector<ChangeRow> readLogRows(std::optional<int> count = std::nullopt)
    {
        return changeLog_.readLogRows(count);
    }
    // For a report: who the server says added a row to the log, tried with a row in an account no server
    // sets, inside a transaction rolled back at once (nothing stays). Nothing when the log cannot roll back.
    enum class LogAccount { Server, Client, Other };
    std::optional<LogAccount> changeLogAccount();
    const QString& changeLogName() const { return changeLog_.name(); }

    // What the server says of itself and of this session, and of the two tables, for a report (ServerFacts).
    using SessionFacts = ServerFacts::SessionFacts;
    using TableFacts = ServerFacts::TableFacts;
    SessionFacts sessionFacts() { return facts_.sessionFacts(); }
    std::vector<TableFacts> tableFacts() { return facts_.tableFacts(); }
    // Every entry of the fetch list, whatever its application.
    std::int64_t countFetchEntries() { return facts_.countFetchEntries(); }
    // Closes the session, so the server ends whatever it held, and opens a new one.
    void startOver();

    // Statements between begin and commit take effect together on tables that can roll back; an
    // unfinished transaction rolls back when it goes out of scope.
    class Transaction {
    public:
        explicit Transaction(FetchStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();
        // Returns false when the server says some changes could not be undone (tables without
        // transactions keep what was written).
        bool rollback();

    private:
        FetchStore& store_;
        bool finished_ = false;
    };

private:
    // Runs statement, telling the lock watcher before and after it: changeLock names the named lock it waits
    // for, empty for the limit's row.
    void waitingFor(mariadb::PreparedStatement& statement, const QString& changeLock);

    ServerList servers_;
    StoreSession session_;
    ChangeLogRows changeLog_;
    ServerFacts facts_;
    LockWatcher lockWatcher_;
    std::optional<DatabaseError> entryDeleteRefused_; // the refusal met on this session
    bool entryDeleteAllowed_ = false;                 // proven on this session
    bool entryInsertAllowed_ = false;                 // proven on this session
    bool limitUpdateAllowed_ = false;                 // proven on this session
    bool changesLocked_ = false;                      // this session holds the named lock
    QPointer<FetchList> lastList_;                    // the list the reads are shown in: not owned
    ListReader listReader_;                           // declared last: its result goes before the session
};
