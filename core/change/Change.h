#pragma once

#include "core/Journal.h"
#include "core/Publication.h"
#include "core/ReleaseManifest.h"
#include "store/FetchEntry.h"
#include "store/ListState.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// What the tool says and knows of changes to the server: a change to send, and the rules that judge one.
// The rules here are functions over a change's facts, which a test can call without a server.

// A change to the server: entries added (a publish, a release) or taken back (an undo), and the limit it
// sets, all of it or nothing.
struct Change {
    Action action = Action::Publish;
    QList<FetchEntry> entries;
    std::int32_t versionLimit = 0;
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

// An undo as the operator reads it: what it takes back, and the limit's move.
QString describeUndo(const Change& undo);
