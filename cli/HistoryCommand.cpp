#include "cli/CommandLine.h"
#include "cli/Table.h"
#include "core/Journal.h"
#include "core/Texts.h"
#include "store/Error.h"

#include <QJsonArray>
#include <QJsonDocument>

int runHistory(const Invocation& invocation, const Journal& journal, const Output& output)
{
    Journal::Contents contents;
    try {
        contents = journal.read();
    } catch (const Error& error) {
        output.error(error.message());
        return ExitCode::failed;
    }
    // Those of the servers and times asked for, then the last N of them.
    QList<JournalRecord> records;
    for (const JournalRecord& record : std::as_const(contents.records)) {
        if (invocation.historySince.isValid() && record.time < invocation.historySince)
            continue;
        if (!record.server.contains(invocation.historyServer, Qt::CaseInsensitive))
            continue;
        records << record;
    }
    if (invocation.historyLimit && records.size() > *invocation.historyLimit)
        records = records.sliced(records.size() - *invocation.historyLimit);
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
    const QStringList titles{QStringLiteral("time"),         QStringLiteral("front_end"),
                             QStringLiteral("user"),         QStringLiteral("server"),
                             QStringLiteral("outcome"),      QStringLiteral("RemoteFile"),
                             QStringLiteral("VersionLimit"), QStringLiteral("message")};
    try {
        printTable(output, titles, static_cast<int>(records.size()), [&](int row, int column) {
            const JournalRecord& record = records[row];
            switch (column) {
            case 0:
                return record.time.toUTC().toString(Qt::ISODate);
            case 1:
                return record.frontEnd;
            case 2:
                return record.user + u'@' + record.machine;
            case 3:
                return record.server;
            case 4:
                return outcomeName(record.outcome);
            case 5: {
                QStringList names;
                for (const FetchEntry& entry : record.entries)
                    names << entry.remoteFile;
                return names.join(QStringLiteral(", "));
            }
            case 6:
                return (record.limitBefore ? QString::number(*record.limitBefore) : QStringLiteral("-")) +
                       QStringLiteral(" -> ") + QString::number(record.limitAfter);
            default:
                return record.message;
            }
        });
    } catch (const OutputLost&) {
        // The reader went away: a normal end for a listing.
    }
    return output.finish(ExitCode::done);
}
