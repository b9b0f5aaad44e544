#pragma once

#include "core/Journal.h"
#include "core/Publication.h"

#include <QList>
#include <QStringList>

struct Change;
struct Output;
struct PublishResult;
class Publisher;

// What publish, release and undo share on the command line: the exit code of an outcome, the dry run, and
// the report of a change that was sent.

int exitCodeOf(Outcome outcome);

// The options that allow each hazard, as the operator types them.
QString optionsAllowing(const Hazards& hazards);

// Reads what the change would meet and prints it (the entries as tsv under their titles, then
// "VersionLimit: before -> after" or, for an undo, what it takes back); sends nothing that writes.
int dryRun(const Change& change, const Hazards& allowed, Publisher& publisher, const Output& output);

// Sends the change and says how it went; successLines go to standard output when it went through. The
// exit code tells what the server holds.
int sendChange(const Change& change, const Hazards& allowed, const QStringList& successLines,
               Publisher& publisher, const Output& output);
