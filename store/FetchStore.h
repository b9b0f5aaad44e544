#pragma once

#include "store/ChangeRow.h"
#include "store/ConnectionSettings.h"
#include "store/DatabaseError.h"
#include "store/FetchEntry.h"
#include "store/FetchList.h"
#include "store/ListState.h"
#include "store/LockWait.h"
#include "store/MariaDb.h"
#include "store/PasswordSource.h"
#include "store/ServerAddress.h"
#include "store/Statements.h"

#include <array>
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
    bool isConnected() const { return session_ != nullptr; }
    // The server in use, or the first of the list while none is; the socket when the settings name one.
    ServerAddress server() const;
    // "host:port/database" (or "socket/database") of that server: what the operator may see, never the
    // password.
    QString serverDescription() const;
    // What the server of the session says of itself (ServerIdentity), with the database: empty while there
    // is no session, or when the server says nothing that identifies it.
    QString serverIdentity() const;
    // Whether a description names one of the servers of the list, with this database.
    bool describesOneOfMine(const QString& description) const;
    const QString& database() const { return settings_.database; }
    // The user name the logins use (the server matches it to an account: CURRENT_USER()).
    const QString& user() const { return settings_.user; }
    // The server of the last session or try, which a failure concerns; the first of the list before any.
    ServerAddress lastServer() const { return lastServer_.value_or(servers_.front()); }

    // Told around each try to open a session: a silent server keeps a try waiting up to the timeouts, and a
    // front end may say meanwhile which server it waits for. Trying comes before anything is sent to that
    // server, then Opened or Failed once the try is over.
    enum class ConnectStep { Trying, Opened, Failed };
    using ConnectionWatcher = std::function<void(ConnectStep step, const ServerAddress& server)>;
    void watchConnections(ConnectionWatcher watcher) { watcher_ = std::move(watcher); }
    // Told before and after each statement that may wait for another session's lock (the change lock, then
    // the limit's row), so that a front end may say meanwhile what it waits for: waiting true, then false
    // once it is over.
    using LockWatcher = std::function<void(bool waiting, const LockWait& wait)>;
    void watchLockWaits(LockWatcher watcher) { lockWatcher_ = std::move(watcher); }
    // Each login's password comes from source (which must outlive the store) instead of the settings.
    void takePasswordsFrom(PasswordSource& source);
    // Where the last login's password came from, as the source words it.
    QString passwordPlace() const { return passwordSource_ ? passwordSource_->place() : QString(); }

    // The limit of the given application, or nothing when it has no row.
    std::optional<std::int32_t> readVersionLimit(std::int32_t applicationId);
    // Reads the whole list into fetchList(); the list empties first, and stays empty on failure.
    void listFetchEntries();
    // Streams the list row by row without holding it: onColumns gets the titles, then onRow each row.
    void streamFetchEntries(const std::function<void(const QStringList&)>& onColumns,
                            const std::function<void(std::span<const mariadb::Cell>)>& onRow);

    // Reads the list into fetchList() as listFetchEntries() does, but only its first part before returning
    // (a list of up to firstListRows is whole then): views show those rows at once, and the rest come in
    // while the event loop runs, which goes on handling everything else meanwhile. whenWhole is called once
    // the last row is in (with nothing) or the read failed (with the failure; the list is then empty). A
    // failure to start throws, as listFetchEntries() does, and whenWhole is not called.
    static constexpr int firstListRows = 10000;
    using WhenWhole = std::function<void(std::exception_ptr failure)>;
    void readFetchEntries(WhenWhole whenWhole);
    // A read of the list is still under way (or being dropped): the session serves nothing else meanwhile.
    bool listBusy() const { return listRead_ != nullptr; }
    bool listArriving() const;
    // Stops the list that is arriving: it empties at once, and the rows still on their way are read and
    // thrown away while the event loop runs; then whenDropped is called (its whenWhole never is).
    void dropFetchEntries(std::function<void()> whenDropped);
    // Ends the read under way now, waiting for the server: an arriving list is read to its end, a dropped
    // one thrown away, and its whenWhole or whenDropped called, until the session is free. Every other
    // operation does this first.
    void finishFetchEntries();

    // Writes throw WriteWarningError when the server stored something else than what was sent (a value
    // cut or replaced): the caller's transaction must then not be committed.
    void insertFetchEntry(const FetchEntry& entry);
    // Deletes one entry equal to this one byte for byte; returns the rows deleted, 0 when there was none.
    int deleteOneEntry(const FetchEntry& entry);
    // Returns the rows matched: 0 when the application has no row. Empties fetchList() first.
    int updateVersionLimit(std::int32_t applicationId, std::int32_t versionLimit);
    // Rewrites the application's limit with itself: the rows matched, 0 when it has none; throws when the
    // account may not update it.
    int touchVersionLimit(std::int32_t applicationId);
    // Inside a transaction: the application's limit, its row locked until the transaction ends.
    std::optional<std::int32_t> lockVersionLimit(std::int32_t applicationId);
    // Whether a table can roll back, as the server says at this moment: from its engine, or for a view from
    // the engine of the table under it when the account may see the view's definition (Unknown otherwise).
    enum class Rollback { Yes, No, Unknown };
    struct TableRollbacks {
        Rollback entriesTable = Rollback::Unknown; // velkarisfile
        Rollback limitTable = Rollback::Unknown;   // velkarisver
        std::optional<Rollback> changeLog;         // nothing: the team's change log is not there
    };
    TableRollbacks tableRollbacks();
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
        return galera_ ? Serialisation::Cluster : Serialisation::NamedLock;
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
    std::optional<Rollback> changeLogPresence();
    // Throws, with the server's refusal, when this account may not add a row to the log; nothing is written.
    // Asked once per session.
    void checkChangeLogInsert();
    // Adds a change's row: in the transaction under way, or on its own. The server sets the time and the
    // account.
    void insertChange(const ChangeRow& row);
    std::optional<ChangeRow> change(const QString& changeId);
    // The newest change that no undo has taken back (undos themselves are never one); the same among those
    // after a given change, in the log's order.
    std::optional<ChangeRow> newestStandingChange();
    std::optional<ChangeRow> standingChangeAfter(const QString& changeId);
    // The undos that name a change, oldest first.
    std::vector<ChangeRow> undosOf(const QString& changeId);
    // The newest rows first, at most count of them; every row, oldest first, without a count.
    std::vector<ChangeRow> changes(std::optional<int> count = std::nullopt);
    // For a report: who the server says added a row to the log, tried with a row in an account no server
    // sets, inside a transaction rolled back at once (nothing stays). Nothing when the log cannot roll back.
    enum class LogAccount { Server, Client, Other };
    std::optional<LogAccount> changeLogAccount();
    const QString& changeLogName() const { return settings_.logTable; }

    // What the server says of itself and of this session, for a report; asked with statements that every
    // server answers and that write nothing.
    struct SessionFacts {
        QString serverVersion; // as the server announced itself at login
        QString identity;      // ServerIdentity: what the server says of itself
        bool galera = false;
        bool readOnly = false;
        bool ready = true;     // a Galera node: wsrep_ready, and not rejecting queries
        QString clusterStatus; // a Galera node: Primary, non-Primary...
        QString tlsVersion;    // empty: the session is not encrypted
        QString tlsCipher;
        QString account;    // CURRENT_USER(): the account the server matched the login to
        QStringList grants; // SHOW GRANTS, a line each, as the server wrote them (with what it says of
                            // the login, a password hash among it: never for showing as it is)
    };
    SessionFacts sessionFacts();
    struct TableFacts {
        QString name;
        QString engine; // a view's: the engine of the table under it, when known
        Rollback rollback = Rollback::Unknown;
        bool view = false;
        QString baseTable; // a view's table, as schema.table; empty when its definition cannot be seen
    };
    // The tables of the two that the server lists in the current database (tables the account cannot see
    // are not listed).
    std::vector<TableFacts> tableFacts();
    // Every entry of the fetch list, whatever its application.
    std::int64_t countFetchEntries();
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

    // What the list query holds: the fetch list after listFetchEntries(), nothing otherwise.
    FetchList& fetchList() { return fetchList_; }

private:
    enum class Query {
        ReadVersionLimit,
        InsertFetchEntry,
        UpdateVersionLimit,
        LockVersionLimit,
        TableRollbacks,
        TouchVersionLimit,
        DeleteOneEntry,
        DeleteAllowed,
        InsertAllowed,
        UpdateAllowed,
        TakeChangeLock,
        ReleaseChangeLock,
        InsertChange,
        ChangeLogInsertAllowed,
        ChangeById,
        NewestStandingChange,
        StandingChangeAfter,
        UndosOf,
        NewestChanges,
        AllChanges,
        ChangeLogPresence,
        AccountProbe
    };
    static constexpr std::size_t queryCount = 22;

    // What a server says of itself: whether it takes writes.
    struct ServerState {
        bool galera = false;
        bool readOnly = false;
        bool ready = true;
        QString clusterStatus;
        QString identity;
    };
    void openSession();
    bool openOn(const ServerAddress& server, const QString& password, std::vector<ServerRefusal>& refusals);
    bool tryEveryServer(const QString& password, std::vector<ServerRefusal>& refusals);
    ServerState stateOf(mariadb::Session& session) const;
    // What the server said of a table ('YES', 'NO', 'VIEW'...) as a rollback, following a view down to its
    // table where the account may see how it is defined; that table and its engine in facts, when known.
    Rollback rollbackOf(const QString& said, const QString& table, TableFacts* facts = nullptr);
    std::optional<ServerRefusal> refusalOf(const ServerAddress& server, const ServerState& state) const;
    void dropSession();
    mariadb::PreparedStatement& prepared(Query query);
    void throwOnWarnings();
    template <typename Operation> decltype(auto) guarded(Operation&& operation);

    std::optional<ChangeRow> oneChange(Query query, const QString& changeId = {});
    // The list's own read: started, its rows read as far as they come, ended.
    struct ListRead;
    std::unique_ptr<mariadb::StreamedResult> startListResult();
    bool readListBlocking(int rows); // true: the last row was read
    enum class Wake { Slice, Socket, Timeout };
    void pumpList(Wake wake);
    void showArrivedRows();
    void waitForListRows();
    void endListRead(std::exception_ptr failure);
    void failedListRead(std::exception_ptr failure);
    std::vector<ChangeRow> readChanges(mariadb::PreparedStatement& statement);

    ConnectionSettings settings_;
    Statements::ChangeLog changeLog_;
    std::vector<ServerAddress> servers_;
    std::optional<ServerAddress> serverInUse_;
    std::optional<ServerAddress> lastServer_;
    ConnectionWatcher watcher_;
    LockWatcher lockWatcher_;
    // Runs statement, telling the lock watcher before and after it: changeLock names the named lock it waits
    // for, empty for the limit's row.
    void waitingFor(mariadb::PreparedStatement& statement, const QString& changeLock);
    PasswordSource* passwordSource_ = nullptr; // not owned; none: the settings' password
    bool galera_ = false;
    QString identity_; // of the session's server
    bool transactionOpen_ = false;
    bool changeLogInsertAllowed_ = false;             // proven on this session
    bool entryDeleteAllowed_ = false;                 // proven on this session
    std::optional<DatabaseError> entryDeleteRefused_; // the refusal met on this session
    bool entryInsertAllowed_ = false;                 // proven on this session
    bool limitUpdateAllowed_ = false;                 // proven on this session
    bool changesLocked_ = false;                      // this session holds the named lock
    std::unique_ptr<mariadb::Session> session_;
    // Declared after the session they belong to, so they go before it.
    std::array<std::unique_ptr<mariadb::PreparedStatement>, queryCount> statements_;
    FetchList fetchList_;
    std::unique_ptr<ListRead> listRead_; // declared last: its result goes before the session
};
