#pragma once

#include "core/Journal.h"
#include "core/PendingPublish.h"
#include "core/Publication.h"
#include "store/MariaDb.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class FetchList;
class FetchStore;
class Messenger;

// What a connection found of earlier publishes whose outcome was lost.
struct EarlierPublishes {
    int settled = 0;   // checked on the server, and the operator told which way it went
    int unchecked = 0; // the check could not run: it runs again at the next connection
    bool any() const { return settled > 0 || unchecked > 0; }
};

// What the operator learns of a publish.
struct PublishResult {
    // Nothing: earlier publishes whose outcome had been lost were looked at first (the operator was told),
    // and this one was not sent, so it never doubles an entry that did go through.
    std::optional<Outcome> outcome;
    EarlierPublishes earlier;
    // On failure: the reason, and exactly what stayed on the server when anything did.
    QString message;
    std::optional<std::int32_t> limitBefore;
    // Things that went wrong beside the publish (the journal could not be written...): the outcome stands.
    QStringList problems;
};

// Reading and publishing, with every rule a truthful publish needs, for both front ends. The publish is
// whole or nothing on tables that can roll back; on tables that cannot, what can be checked is checked
// before writing and what stayed after a failure is read back and named. A publish is written down before
// anything is sent, and one whose outcome is lost is settled on the server at the next connection.
class Publisher {
public:
    Publisher(FetchStore& store, const Journal& journal, const PendingPublishes& pending, Messenger& notices,
              QString frontEnd);

    // Makes sure a live session is open (a dropped one is replaced before anything is sent), then settles
    // the earlier publishes of this server whose outcome was lost, telling the operator. Throws on failure
    // to connect.
    EarlierPublishes connect();
    // The limit of the application every publish is for; nothing when it has no row.
    std::optional<std::int32_t> readVersionLimit();
    // The whole fetch list into fetchList(), or row by row without holding it.
    void readFetchList();
    FetchList& fetchList();
    void streamFetchList(const std::function<void(const QStringList&)>& onColumns,
                         const std::function<void(std::span<const mariadb::Cell>)>& onRow);
    QString serverDescription() const;

    PublishResult publish(const Publication& publication);

private:
    struct Attempt;
    struct ServerView {
        std::int64_t identical = 0;
        std::optional<std::int32_t> limit;
    };
    PublishResult write(const Publication& publication, const QDateTime& time);
    void send(Attempt& attempt);
    PublishResult failed(Attempt& attempt, const std::exception& error);
    Outcome readBack(Attempt& attempt, const QString& reason, QString& message);
    ServerView lookAtServer(const FetchEntry& entry);
    void settle(const PendingPublishes::Held& record, EarlierPublishes& earlier);
    JournalRecord recordOf(const Publication& publication) const;
    void journal(const JournalRecord& record, QStringList& problems) const;
    void forget(Attempt& attempt, QStringList& problems) const;

    FetchStore& store_;
    const Journal& journal_;
    const PendingPublishes& pending_;
    Messenger& notices_;
    QString frontEnd_;
};
