#pragma once

#include "core/Journal.h"
#include "core/Publication.h"

#include <QList>
#include <QStringList>

#include <optional>

struct Change;
struct DownloadSettings;
struct EarlierPublishes;
struct Output;
struct PublishResult;
class Publisher;

// What publish, release and undo share on the command line: the exit code of an outcome, the dry run, and
// the report of a change that was sent.

int exitCodeOf(Outcome outcome);

// The download server must hold every entry's file with its size before anything is written (the database
// is not even reached otherwise); the change records what it said. Returns the exit code to stop with, when
// the change is not to be sent.
std::optional<int> checkDownloads(Change& change, bool skip, const DownloadSettings& download,
                                  const QString& prefix, const Output& output);

// Each earlier change was named above, with what became of it; this one was not sent. The exit code says
// which way.
int notSent(const EarlierPublishes& earlier, const Output& output);

// The options that allow each hazard, as the operator types them.
QString optionsAllowing(const Hazards& hazards);

// Reads what the change would meet and prints it (the entries as tsv under their titles, then
// "VersionLimit: before -> after" or, for an undo, what it takes back); sends nothing that writes.
int dryRun(const Change& change, const Hazards& allowed, Publisher& publisher, const Output& output);

// Sends the change and says how it went; successLines go to standard output when it went through. The
// exit code tells what the server holds.
int sendChange(const Change& change, const Hazards& allowed, const QStringList& successLines,
               Publisher& publisher, const Output& output);
