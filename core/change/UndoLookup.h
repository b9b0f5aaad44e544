#pragma once

#include "core/change/ChangeContext.h"
#include "core/change/UndoRules.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The facts undo's rules judge (UndoRules), gathered from the team's change log where it holds the change and
// from this machine's journal where not.

// What is known of the change an undo takes back, by its id (the team's change log, else the journal) or, for
// a journal line of an earlier version, its time; nothing when neither knows it.
std::optional<UndoFacts> undoFacts(const ChangeContext& context, const QString& changeId,
                                   const QDateTime& time);
// The same for a change of this machine's journal, with what the team's change log adds.
UndoFacts withTeamLog(const ChangeContext& context, UndoFacts facts);
