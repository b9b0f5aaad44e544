#pragma once

#include "core/Journal.h"
#include "store/FetchEntry.h"
#include "store/ListState.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

// A change (a publish, a release, an undo) whose outcome may never be heard of. It is written down before
// anything is written and removed once the outcome is known, so whatever ends the session (a lost
// connection, a killed process), the next connection from either front end finds it and settles it on the
// server, by comparing what the server holds with the states before and after.
struct PendingChange {
    QDateTime time;
    QString frontEnd;
    QString server;
    QString database;
    Action action = Action::Publish;
    QDateTime undoes; // for an undo: the change it takes back
    // Each distinct entry the change adds or removes, and how many equal to it the server holds before and
    // should hold after.
    struct Counted {
        FetchEntry entry;
        std::int64_t before = 0;
        std::int64_t after = 0;
    };
    std::vector<Counted> entries;
    std::int32_t limitBefore = 0;
    std::int32_t limitAfter = 0;
    // The list as the change leaves it, read just before its COMMIT: what an undo of it needs to know.
    std::optional<ListState> listAfter;
    // Its id; and whether its row in the team's change log went in its own transaction, so that the row
    // tells exactly whether the change went through.
    QString changeId;
    bool loggedInTransaction = false;
    QString undoesId; // for an undo: the id of the change it takes back
    // What the server it was sent to says of itself (ServerIdentity): only a session on that server (for a
    // Galera cluster, on any of its nodes) settles it. Empty in records of earlier versions, which only a
    // session with the same description settles.
    QString serverIdentity;
    // A row of the team's change log that was there before the change (its id; empty when the log was
    // empty or is not written in the change's transaction): while it is still there, the log the change
    // wrote to is the one read, and a missing row of the change means it did not go through.
    QString logWitness;
    // Its outcome could not be told, and the operator was told so: it stays, for them, and is not judged
    // again.
    bool undecided = false;
    // Its outcome is known, but its row in the team's change log could not be written (the server refused
    // writes just then): the row, written by the next connection before any other change.
    std::optional<JournalRecord> owedLogRow;
};

// The records of changes in flight, one file per change in the state folder. Each names the server it was
// sent to (host:port or socket, and database), and only a session on that very server settles it: whatever
// the settings say now, a record of another server is left alone and kept. A change holds its record's lock
// from before the record is written until the COMMIT's answer, so no other process settles a change that
// is still waiting for it; a record whose process died or whose answer was lost is free to be settled.
class PendingChanges {
public:
    explicit PendingChanges(QString stateFolder);
    ~PendingChanges();

    // One record, locked by whoever holds it; unlocked (and kept) when it goes out of scope.
    class Held {
    public:
        Held(Held&&) noexcept;
        Held& operator=(Held&&) noexcept;
        ~Held();
        const QString& path() const { return path_; }
        const PendingChange& record() const { return record_; }

    private:
        friend class PendingChanges;
        Held(QString path, PendingChange pending, std::unique_ptr<QLockFile> lock);
        QString path_;
        PendingChange record_;
        std::unique_ptr<QLockFile> lock_;
    };

    const QString& folder() const { return folder_; }
    // Writes a new record, whole or not at all, and holds it. Nothing, with the reason, when it could not be
    // saved: the COMMIT must then not be sent.
    std::optional<Held> save(const PendingChange& pending, QString& problem) const;
    // Writes the held record again with what the change has learned since; the reason it could not be,
    // empty on success. The earlier record stays whole if it fails.
    QString update(Held& held, const PendingChange& pending) const;
    // Removes a record whose outcome is known. Returns the reason it could not be, empty on success.
    QString remove(const Held& held) const;
    // Every record of this server that no running change holds and that is still to be judged, oldest
    // first, each now held by the caller. A record is of this server when it names the identity the server
    // gives of itself, or, when it names none (an earlier version's), the description (FetchStore's). A
    // record of this server that cannot be read is named in problems and left alone.
    std::vector<Held> claimUnsettled(const QString& server, const QString& identity,
                                     QStringList& problems) const;
    // Keeps a record whose outcome could not be told, marked so that it is not judged again.
    QString keepUndecided(Held& held) const;
    // The paths of this server's records kept undecided.
    QStringList undecided(const QString& server, const QString& identity) const;

private:
    QString folder_;
};
