/*
 * Lists past changes: it takes the records from one source, filters them, keeps the last N if
 * asked, and prints them as JSON or as a table. The source is the team's log when the server gives
 * one, otherwise this machine's journal; the two are not merged. Notices about the source and
 * about skipped journal lines go through output.error, apart from the listing.
 */
#include "cli/CommandLine.h"
#include "cli/Table.h"
#include "core/ChangeLog.h"
#include "core/ErrorText.h"
#include "core/Journal.h"
#include "core/Publisher.h"
#include "core/Texts.h"
#include "store/Error.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Part of a name is enough and case is ignored: "LOG" finds "catalog.xfs". A record without
// entries does not match, whatever the text.
bool anyFileNamed(const JournalRecord& record, const QString& text)
{
    return std::any_of(record.entries.cbegin(), record.entries.cend(), [&](const FetchEntry& entry) {
        return entry.remoteFile.contains(text, Qt::CaseInsensitive);
    });
}

// The team's log from the server, when it has one; the operator is told when it is this machine's journal
// instead, and why.
std::optional<QList<JournalRecord>> teamHistory(Publisher& publisher, const Journal& journal,
                                                const Output& output)
{
    // A failure to reach or read the log ends here as a notice, so the caller falls back on the
    // journal instead of failing.
    try {
        if (std::optional<QList<JournalRecord>> team = publisher.teamHistory())
            return team;
        output.error(Texts::historyNoTeamLog.arg(publisher.serverDescription(), journal.path()));
    } catch (const std::exception& error) {
        output.error(Texts::historyTeamLogUnread.arg(describe(error), journal.path()));
    }
    return std::nullopt;
}

} // namespace

int runHistory(const Invocation& invocation, const Journal& journal, Publisher* publisher,
               const Output& output)
{
    std::optional<QList<JournalRecord>> team;
    // With no publisher, or when local history is asked for, team stays empty and the journal is
    // read without a notice.
    if (publisher && !invocation.historyLocal)
        team = teamHistory(*publisher, journal, output);
    Journal::Contents contents;
    // An empty team log is still an answer: the optional is tested, not the size of its list.
    if (team) {
        contents.records = *team;
    } else {
        try {
            contents = journal.read();
        } catch (const Error& error) {
            // Nothing is left to fall back on, so the command ends before it prints any listing.
            output.error(error.message());
            return ExitCode::failed;
        }
    }
    // Those of the servers, times, operators and files asked for, then the last N of them.
    QList<JournalRecord> records;
    for (const JournalRecord& record : std::as_const(contents.records)) {
        // A record made exactly at the given time is kept; an invalid time sets no bound.
        if (invocation.historySince.isValid() && record.time < invocation.historySince)
            continue;
        // Any text contains the empty string, so a server or operator that was not given lets
        // every record through.
        if (!record.server.contains(invocation.historyServer, Qt::CaseInsensitive))
            continue;
        if (!record.user.contains(invocation.historyOperator, Qt::CaseInsensitive))
            continue;
        // The test for an empty filter is needed here: without it, records that have no entries
        // would be dropped.
        if (!invocation.historyFile.isEmpty() && !anyFileNamed(record, invocation.historyFile))
            continue;
        records << record;
    }
    // Of 10 records with a last of 3, sliced(7) keeps those at 7, 8 and 9. The size test keeps the
    // start from going below zero.
    if (invocation.historyLast && records.size() > *invocation.historyLast)
        records = records.sliced(records.size() - *invocation.historyLast);
    // Only reading the journal fills these line numbers; with the team's log just the records were
    // set.
    if (!contents.skippedLines.isEmpty()) {
        QStringList lines;
        for (const qsizetype line : std::as_const(contents.skippedLines))
            lines << QString::number(line);
        output.error(Texts::journalLinesSkipped.arg(journal.path(), QString::number(lines.size()),
                                                    lines.join(QStringLiteral(", "))));
    }
    if (invocation.format == QLatin1String("json")) {
        QJsonArray array;
        for (const JournalRecord& record : std::as_const(records))
            array.append(record.toJson());
        output.data(QJsonDocument(array).toJson(QJsonDocument::Indented));
        return output.finish(ExitCode::done);
    }
    const std::vector<HistoryColumn>& columns = historyColumns();
    QStringList titles;
    for (const HistoryColumn& column : columns)
        titles << column.title;
    try {
        printTable(output, titles, static_cast<int>(records.size()), [&](int row, int column) {
            return columns[static_cast<std::size_t>(column)].value(records[row]);
        });
    } catch (const OutputLost&) {
        // The reader went away: a normal end for a listing.
    }
    return output.finish(ExitCode::done);
}
