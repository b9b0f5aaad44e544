#pragma once

#include "core/change/ChangeContext.h"
#include "core/change/LostChange.h"

#include <QString>
#include <QStringList>

#include <vector>

// A change whose outcome was lost, settled at a later connection on the server it was sent to: read back
// under the change lock and judged (LostChange), told to the operator and journaled. And a change's row in
// the team's change log written on its own, after the change, or owed until the next connection writes it.

// Settles every record of a lost change of the session's server, telling the operator; an owed log row is
// written first. Records of other servers are left alone.
EarlierChanges settleLostChanges(const ChangeContext& context);

// What the server holds of a change's entries and the limit, read in a transaction of its own (waiting for
// one the server may still be finishing); with the change's row of the team's change log and its witness when
// loggedChange is given.
LostChangeView lookAtServer(const ChangeContext& context, const std::vector<PendingChange::Counted>& entries,
                            const QString& loggedChange = {}, const QString& logWitness = {});

// Writes the change's row in the team's change log on its own, after the change: where the game's tables
// cannot roll back, with the outcome read back; and for a lost change once it is settled. Returns whether the
// row is written.
bool logAfterwards(const ChangeContext& context, JournalRecord record, QStringList& problems);
// A change whose row the log refused: kept, to be written by the next connection before anything else.
void oweLogRow(const ChangeContext& context, const JournalRecord& record, QStringList& problems);
