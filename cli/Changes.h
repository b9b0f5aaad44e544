#pragma once

#include "core/Journal.h"
#include "core/Publication.h"

#include <QList>
#include <QStringList>

#include <optional>

struct Change;
struct DownloadSettings;
struct EarlierChanges;
struct Invocation;
struct Output;
struct ChangeResult;
class Publisher;

// What publish, release and undo share on the command line: the exit code of an outcome, the dry run, and
// the report of a change that was sent; publish and release also their whole end, once their change is read.

int exitCodeOf(Outcome outcome);

// How a change is reported: the operator's lines only, or (--format json) one JSON object on standard output
// as well, every line for the operator then going to standard error.
struct ChangeReport {
    const Output& output;
    bool json = false;
    QString server; // where the change went, or would have
    // The lines that go to standard output as text (what a dry run shows, a publish's success).
    void line(const QString& text) const;
    // The JSON object of a change: what it did (outcome: "not sent" when nothing of it was sent) and its
    // id once its writes reached the server.
    void writeJson(const Change& change, bool dryRun, const QString& outcome, bool reached,
                   const std::optional<std::int32_t>& limitBefore, const QString& message) const;
    void writeJson(const Change& change, bool dryRun, const QString& outcome, bool reached,
                   const std::optional<std::int32_t>& limitBefore,
                   const std::optional<std::int32_t>& limitAfter, const QString& message) const;
};
// The outcome of a change of which nothing was sent.
inline const QString notSentOutcome = QStringLiteral("not sent");

// Each earlier change was named above, with what became of it; this one was not sent. The exit code says
// which way.
int notSent(const Change& change, const EarlierChanges& earlier, const ChangeReport& report);

// Reads what the change would meet and prints it (the entries as tsv under their titles, then
// "VersionLimit: before -> after" or, for an undo, what it takes back); sends nothing that writes.
int dryRun(const Change& change, const Hazards& allowed, Publisher& publisher, const ChangeReport& report);

// Sends the change and says how it went; successLines go to standard output when it went through. The
// exit code tells what the server holds; "Cambio: ID" is said only once the change's writes reached the
// server.
int sendChange(const Change& change, const Hazards& allowed, const QStringList& successLines,
               Publisher& publisher, const ChangeReport& report);

// The report a command's --format asks for.
ChangeReport reportFor(const Invocation& invocation, const Publisher& publisher, const Output& output);

// The end of publish and release: the download server must hold every entry's file with its size before
// anything is written (the database is not even reached otherwise), and the change records what it said;
// then the change is shown (--dry-run) or sent, with the hazards the options allow.
int finishChange(Change& change, const Invocation& invocation, Publisher& publisher,
                 const DownloadSettings& download, const Output& output);
