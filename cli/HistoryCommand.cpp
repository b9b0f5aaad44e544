#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/JsonWriter.h"
#include "cli/Table.h"
#include "core/ChangeLog.h"
#include "core/ErrorText.h"
#include "core/Journal.h"
#include "core/Publisher.h"
#include "store/Error.h"
#include "store/FetchColumns.h"
#include "store/FetchStore.h"

namespace {

// The order of a record's keys in history's JSON (the journal's keys, which pipelines read).
QStringList recordKeyOrder()
{
    return QStringList{"time",        "user",    "machine",        "front_end",  "server",
                       "account",     "action",  "entry",          "entries",    "limit_before",
                       "limit_after", "outcome", "message",        "change_id",  "undoes_id",
                       "settles",     "undoes",  "download_check", "list_after", "server_identity",
                       "count",       "digest"} +
           FetchColumns::names() + QStringList{QStringLiteral("stayed")};
}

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

// Whether the record is of a server the settings name: without --server, history shows only those.
bool ofTheConfiguredServer(const JournalRecord& record, const FetchStore* store)
{
    return store && store->describesOneOfMine(record.server);
}

void printJson(const QList<JournalRecord>& records, const Output& output)
{
    const QStringList order = recordKeyOrder();
    JsonWriter json(output);
    json.beginArray();
    for (const JournalRecord& record : records) {
        json.value(record.toJson(), order);
        if (json.flushIfFull())
            output.checkWritten();
    }
    json.endArray().finish();
}

// The columns of history's table for a terminal: the server's only when the records are not all of the
// configured one.
void printTable(const QList<JournalRecord>& records, const FetchStore* store, const Output& output)
{
    const bool oneServer = std::all_of(records.cbegin(), records.cend(), [&](const JournalRecord& record) {
        return ofTheConfiguredServer(record, store);
    });
    std::vector<const HistoryColumn*> columns;
    for (const HistoryColumn& column : historyColumns()) {
        if (!(column.namesServer && oneServer))
            columns.push_back(&column);
    }
    QStringList titles;
    QList<bool> mayBeCut;
    for (const HistoryColumn* column : columns) {
        titles << column->title;
        mayBeCut << column->mayBeCut;
    }
    printTableWithin(
        terminalWidth, output, titles, static_cast<int>(records.size()),
        [&](int row, int column) { return columns[static_cast<std::size_t>(column)]->value(records[row]); },
        mayBeCut);
}

} // namespace

int runHistory(const Invocation& invocation, const Journal& journal, const FetchStore* store,
               Publisher* publisher, const Output& output)
{
    // The team's log is the configured server's: asked for other servers, only this machine's journal has
    // their changes.
    const bool otherServers =
        invocation.historyServer &&
        !(store && store->serverDescription().contains(*invocation.historyServer, Qt::CaseInsensitive));
    std::optional<QList<JournalRecord>> team;
    if (publisher && !invocation.historyLocal && !otherServers)
        team = teamHistory(*publisher, journal, output);
    if (otherServers && !invocation.historyLocal)
        output.error(Texts::historyOtherServers.arg(journal.path()));
    Journal::Contents contents;
    if (team) {
        contents.records = *team;
    } else {
        try {
            contents = journal.read();
        } catch (const Error& error) {
            output.error(error.message());
            return ExitCode::failed;
        }
    }
    // Those of the servers, times, operators and files asked for, then the last N of them.
    QList<JournalRecord> records;
    for (const JournalRecord& record : std::as_const(contents.records)) {
        if (invocation.historySince.isValid() && record.time < invocation.historySince)
            continue;
        if (invocation.historyServer ? !record.server.contains(*invocation.historyServer, Qt::CaseInsensitive)
                                     : !ofTheConfiguredServer(record, store))
            continue;
        if (!record.user.contains(invocation.historyOperator, Qt::CaseInsensitive))
            continue;
        if (!invocation.historyFile.isEmpty() && !anyFileNamed(record, invocation.historyFile))
            continue;
        records << record;
    }
    if (invocation.historyLast && records.size() > *invocation.historyLast)
        records = records.sliced(records.size() - *invocation.historyLast);
    if (!contents.skippedLines.isEmpty()) {
        QStringList lines;
        for (const qsizetype line : std::as_const(contents.skippedLines))
            lines << QString::number(line);
        const QString& text = lines.size() == 1 ? Texts::journalLineSkipped : Texts::journalLinesSkipped;
        output.error(
            text.arg(journal.path(), QString::number(lines.size()), lines.join(QStringLiteral(", "))));
    }
    try {
        if (invocation.format == QLatin1String("json"))
            printJson(records, output);
        else
            printTable(records, store, output);
    } catch (const OutputLost&) {
        // The reader went away: a normal end for a listing.
    }
    return output.finish(ExitCode::done);
}
