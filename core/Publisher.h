#pragma once

#include "core/Journal.h"
#include "core/PendingPublish.h"
#include "core/Publication.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "store/MariaDb.h"

#include <functional>
#include <span>

class FetchList;
class FetchStore;
class Messenger;

// What the operator learns of a publish.
struct PublishResult {
    // Nothing: a publish whose outcome had been lost was settled first (the operator was told), and this one
    // was not sent, so it never doubles an entry that did go through.
    std::optional<Outcome> outcome;
    // On failure: the reason, and exactly what stayed on the server when anything did.
    QString message;
    std::optional<std::int32_t> limitBefore;
    // Things that went wrong beside the publish (the journal could not be written...): the outcome stands.
    QStringList problems;
};

// Reading and publishing, with every rule a truthful publish needs, for both front ends. The publish is
// whole or nothing on tables that can roll back; on tables that cannot, what can be checked is checked
// before writing and what stayed after a failure is read back and named. A publish whose COMMIT went
// unanswered is written down and settled on the server at the next connection.
class Publisher {
public:
    Publisher(FetchStore& store, const Journal& journal, const PendingPublishFile& pending,
              Messenger& notices, QString frontEnd);

    // Makes sure a live session is open (a dropped one is replaced before anything is sent), then settles
    // an earlier publish whose outcome was lost, telling the operator. Returns whether it settled one.
    // Throws on failure to connect.
    bool connect();
    // The limit of the application every publish is for; nothing when it has no row.
    std::optional<std::int32_t> readVersionLimit();
    // The whole fetch list into fetchList(), or row by row without holding it.
    void readFetchList();
    FetchList& fetchList();
    void streamFetchList(const std::function<void(const QStringList&)>& onColumns,
                         const std::function<void(std::span<const mariadb::Cell>)>& onRow);
    QString serverDescription() const;

    // downloadCheck goes to the journal's line.
    PublishResult publish(const Publication& publication,
                          DownloadCheckState downloadCheck = DownloadCheckState::NotRun);

private:
    struct Written {
        bool entry = false;
        bool limit = false;
    };
    PublishResult write(const Publication& publication, const QDateTime& time);
    QString whatStayed(const Publication& publication, std::optional<std::int32_t> limitBefore,
                       std::int64_t identicalBefore, Written written, const QString& reason,
                       Outcome& outcome);
    void settle(const PendingPublish& pending);
    JournalRecord recordOf(const Publication& publication) const;
    void journal(JournalRecord record, QStringList& problems) const;

    FetchStore& store_;
    const Journal& journal_;
    const PendingPublishFile& pending_;
    Messenger& notices_;
    QString frontEnd_;
};
