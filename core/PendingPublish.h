#pragma once

#include "store/FetchEntry.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// A publish whose COMMIT was sent but whose answer may never arrive. It is written down before the
// COMMIT and removed once the answer comes, so whatever ends the session (a lost connection, a killed
// process), the next connection from either front end finds it and settles it on the server.
struct PendingPublish {
    QDateTime time;
    QString frontEnd;
    QString server;
    QString database;
    FetchEntry entry;
    std::int32_t limitBefore = 0;
    std::int32_t limitAfter = 0;
    // Entries equal to this one before the publish: it adds exactly one more.
    std::int64_t identicalBefore = 0;
};

struct ConnectionSettings;

// Where the record of a publish in flight lives for one server setting and database: one record each,
// so a publish lost on one server neither blocks nor overwrites another's.
QString pendingPublishPath(const QString& stateDirectory, const ConnectionSettings& settings);

class PendingPublishFile {
public:
    explicit PendingPublishFile(QString path);

    const QString& path() const { return path_; }
    // Each returns the reason it failed, empty on success.
    QString save(const PendingPublish& publish) const;
    QString clear() const;
    // Nothing when no publish is pending; throws Error when the record exists but cannot be read.
    std::optional<PendingPublish> load() const;

private:
    QString path_;
};
