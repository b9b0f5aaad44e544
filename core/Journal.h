#pragma once

#include "store/FetchEntry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <cstdint>
#include <optional>

// How a publish ended, as the journal and the command line's exit code tell it.
enum class Outcome {
    Published,     // the entry and the limit are on the server
    Failed,        // nothing was written
    Unknown,       // the connection was lost at COMMIT: it may or may not be there
    PartlyWritten, // tables without transactions kept part of it, named in the message
};

QString outcomeName(Outcome outcome);

// Whether the file was asked on the download server before the publish: "download_check" in the journal,
// absent when no download_url is set.
enum class DownloadCheckState { NotRun, Passed, Skipped };

// One line of the journal: one publish, or the settled outcome of an earlier one.
struct JournalRecord {
    QDateTime time; // UTC
    QString user;
    QString machine;
    QString frontEnd; // "window" or "command line"
    QString server;   // host:port/database, never the password
    FetchEntry entry;
    std::optional<std::int32_t> limitBefore;
    std::int32_t limitAfter = 0;
    Outcome outcome = Outcome::Failed;
    QString message;   // what the operator was told on failure
    QDateTime settles; // for a settled outcome: the time of the publish it settles
    DownloadCheckState downloadCheck = DownloadCheckState::NotRun;

    QJsonObject toJson() const;
    static std::optional<JournalRecord> fromJson(const QJsonObject& object);
};

// $XDG_STATE_HOME/fetch-publisher (by default ~/.local/state/fetch-publisher): the journal and the record
// of a publish in flight live there.
QString stateDirectory(const QProcessEnvironment& environment);
// Creates the state folder owner-only when missing; returns an error text, empty on success.
QString ensureStateDirectory(const QString& directory);

// The publish journal: one JSON object per line, appended, never rewritten.
class Journal {
public:
    explicit Journal(QString path);

    const QString& path() const { return path_; }
    // Returns the reason it could not be written, empty when it was.
    QString append(const JournalRecord& record) const;
    // Every record, oldest first; throws Error when the file exists but cannot be read. Lines that are not
    // records are skipped.
    QList<JournalRecord> records() const;

private:
    QString path_;
};

// Who and where, for a record.
QString currentLogin();
QString machineName();
