#pragma once

#include "store/FetchEntry.h"
#include "store/ListState.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What the tool says and knows of changes to the server: what a change does, how it ends, what is asked
// before it is sent, and a change to send with its limit before and after. The rules over these facts are in
// this folder's other files, as functions a test can call without a server.

struct Publication;
struct Release;

// What a change does to the server: one entry and the limit, several entries and the limit at once, or an
// earlier one of those taken back.
enum class Action { Publish, Release, Undo };

// How a change ended, as the journal and the command line's exit code tell it.
enum class Outcome {
    Applied,       // the whole change is on the server (for an undo: it was taken back)
    Failed,        // nothing was written
    Unknown,       // the connection was lost at COMMIT: it may or may not be there
    PartlyWritten, // tables without transactions kept part of it, named in the message
};

// As the journal writes it: "published", "failed", "unknown", "partly written"; an undo that went through
// is "undone".
QString outcomeName(Outcome outcome, Action action = Action::Publish);

// Whether the files were asked on the download server before the change: "download_check" in the journal,
// absent when no download_url is set.
enum class DownloadCheckState { NotRun, Passed, Skipped };

// The action as the journal and the team's change log name it: "publish", "release", "undo"; and back.
QString actionName(Action action);
std::optional<Action> actionNamed(const QString& name);

// What can be done by a slip and is asked before it is: an entry the server already holds (or that a release
// names twice), and a limit lower than the current one.
struct Hazards {
    bool duplicateEntry = false;
    bool lowerLimit = false;

    bool any() const { return duplicateEntry || lowerLimit; }
    // Whether every hazard here is one of those allowed.
    bool allowedBy(const Hazards& allowed) const
    {
        return (!duplicateEntry || allowed.duplicateEntry) && (!lowerLimit || allowed.lowerLimit);
    }
};

// A change to the server: entries added (a publish, a release) or taken back (an undo), and the limit it
// sets, all of it or nothing.
struct Change {
    Action action = Action::Publish;
    QList<FetchEntry> entries;
    std::int32_t limitAfter = 0; // the limit it sets
    // An undo goes only while the limit and the list are still what the change it takes back left (the list
    // unknown: it does not go).
    std::optional<std::int32_t> requiredLimit;
    std::optional<ListState> requiredList;
    QDateTime undoes;
    QString undoesId; // the id of the change it takes back, when known
    // Made by the tool when the change is sent; the journal, the team's change log and the operator know it
    // by it.
    QString changeId;
    DownloadCheckState downloadCheck = DownloadCheckState::NotRun; // for the journal's line

    static Change of(const Publication& publication);
    static Change of(const Release& release);
};

// What a connection found of earlier changes whose outcome was lost.
struct EarlierChanges {
    int settled = 0;   // checked on the server, and the operator told which way it went
    int unchecked = 0; // the check could not run: it runs again at the next connection
    bool any() const { return settled > 0 || unchecked > 0; }
};

// What the operator learns of a change.
struct ChangeResult {
    // Nothing: earlier changes whose outcome had been lost were looked at first (the operator was told),
    // and this one was not sent, so it never doubles one that did go through.
    std::optional<Outcome> outcome;
    EarlierChanges earlier;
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

// An undo as the operator reads it: what it takes back, and the limit's move.
QString describeUndo(const Change& undo);
