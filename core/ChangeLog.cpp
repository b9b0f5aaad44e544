#include "core/ChangeLog.h"

#include "core/Texts.h"
#include "store/Statements.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

QString newChangeId()
{
    QByteArray bits(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bits.data()), 4);
    return QString::fromLatin1(bits.toHex());
}

ChangeRow changeRowOf(const JournalRecord& record)
{
    QJsonArray entries;
    for (const FetchEntry& entry : record.entries)
        entries.append(entryToJson(entry));
    ChangeRow row;
    row.changeId = record.changeId;
    row.operatorName = record.user;
    row.machine = record.machine;
    row.frontEnd = record.frontEnd;
    row.action = actionName(record.action);
    row.entries = QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    row.limitBefore = record.limitBefore;
    row.limitAfter = record.limitAfter;
    row.undoes = record.undoesId;
    row.listAfter = record.listAfter.value_or(ListState{});
    row.outcome = outcomeName(record.outcome);
    return row;
}

JournalRecord journalRecordOf(const ChangeRow& row, const QString& server)
{
    JournalRecord record;
    record.time = row.time;
    record.user = row.operatorName;
    record.machine = row.machine;
    record.frontEnd = row.frontEnd;
    record.server = server;
    record.action = actionNamed(row.action).value_or(Action::Publish);
    for (const QJsonValue& entry : QJsonDocument::fromJson(row.entries.toUtf8()).array())
        record.entries << entryFromJson(entry.toObject());
    record.limitBefore = row.limitBefore;
    record.limitAfter = row.limitAfter;
    record.outcome =
        row.outcome == outcomeName(Outcome::PartlyWritten) ? Outcome::PartlyWritten : Outcome::Published;
    record.listAfter = row.listAfter;
    record.changeId = row.changeId;
    record.undoesId = row.undoes;
    record.account = row.account;
    return record;
}

QString describeChange(const JournalRecord& record)
{
    QStringList names;
    for (const FetchEntry& entry : record.entries)
        names << Texts::quoted.arg(entry.remoteFile);
    const QString frontEnd =
        record.frontEnd == QLatin1String("window") ? Texts::frontEndWindow : Texts::frontEndCommandLine;
    const QString what = record.action == Action::Undo
                             ? Texts::changeWhatUndo.arg(names.join(QStringLiteral(", ")))
                             : names.join(QStringLiteral(", "));
    return Texts::changeDescription.arg(
        record.user, record.machine, frontEnd, record.account.isEmpty() ? Texts::noValue : record.account,
        record.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")), what,
        record.limitBefore ? QString::number(*record.limitBefore) : Texts::noValue,
        QString::number(record.limitAfter), record.changeId);
}

QString changeLogSetUpSql(const ConnectionSettings& settings)
{
    const Statements::ChangeLog log(settings.logTable);
    const QString database = QString(settings.database).replace(u'`', QStringLiteral("``"));
    const QString account =
        QStringLiteral("'%1'@'%'").arg(QString(settings.user).replace(u'\'', QStringLiteral("''")));
    return Texts::logTableSqlHeader.arg(settings.database, settings.logTable) + u'\n' +
           QStringLiteral("USE `%1`;\n").arg(database) + log.createTable() + QStringLiteral(";\n") +
           Texts::logTableSqlGrantNote + u'\n' + log.grantTo(database, account) + QStringLiteral(";\n");
}

namespace {

QString historyAction(Action action)
{
    switch (action) {
    case Action::Publish:
        return Texts::historyPublish;
    case Action::Release:
        return Texts::historyRelease;
    case Action::Undo:
        return Texts::historyUndo;
    }
    return {};
}

QString historyOutcome(const JournalRecord& record)
{
    switch (record.outcome) {
    case Outcome::Published:
        return record.action == Action::Undo ? Texts::historyUndone : Texts::historyPublished;
    case Outcome::Failed:
        return Texts::historyOutcomeFailed;
    case Outcome::Unknown:
        return Texts::historyUnknown;
    case Outcome::PartlyWritten:
        return Texts::historyPartlyWritten;
    }
    return {};
}

QString orUnknown(const QString& text)
{
    return text.isEmpty() ? Texts::historyNotKnown : text;
}

} // namespace

const std::vector<HistoryColumn>& historyColumns()
{
    static const std::vector<HistoryColumn> columns{
        {Texts::historyColumnTime,
         [](const JournalRecord& r) {
             return r.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
         }},
        {Texts::historyColumnOperator, [](const JournalRecord& r) { return r.user + u'@' + r.machine; },
         true},
        // Records made before the account was written down say so.
        {Texts::historyColumnAccount,
         [](const JournalRecord& r) {
             return r.account.isEmpty() ? Texts::historyAccountNotRecorded : r.account;
         },
         true},
        {Texts::historyColumnServer, [](const JournalRecord& r) { return r.server; }, true, true},
        {Texts::historyColumnFrontEnd,
         [](const JournalRecord& r) {
             return r.frontEnd == QLatin1String("window") ? Texts::historyFromWindow
                                                          : Texts::historyFromCommandLine;
         }},
        {Texts::historyColumnAction, [](const JournalRecord& r) { return historyAction(r.action); }},
        {Texts::historyColumnOutcome, historyOutcome},
        {Texts::labelRemoteFile,
         [](const JournalRecord& r) {
             QStringList names;
             for (const FetchEntry& entry : r.entries)
                 names << entry.remoteFile;
             return names.join(QStringLiteral(", "));
         },
         true},
        {QStringLiteral("VersionLimit"),
         [](const JournalRecord& r) {
             return Texts::historyLimits.arg(r.limitBefore ? QString::number(*r.limitBefore)
                                                           : Texts::historyNotKnown,
                                             QString::number(r.limitAfter));
         }},
        {Texts::historyColumnChange, [](const JournalRecord& r) { return orUnknown(r.changeId); }, true},
        {Texts::historyColumnMessage, [](const JournalRecord& r) { return r.message; }, true},
    };
    return columns;
}

QString newestChangeText(const JournalRecord& record)
{
    QStringList names;
    for (const FetchEntry& entry : record.entries)
        names << entry.remoteFile;
    const QString what = record.action == Action::Undo
                             ? Texts::changeWhatUndo.arg(names.join(QStringLiteral(", ")))
                             : names.join(QStringLiteral(", "));
    return Texts::statusNewestChange.arg(
        record.user, record.machine, record.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")),
        what, record.limitBefore ? QString::number(*record.limitBefore) : Texts::noValue,
        QString::number(record.limitAfter));
}
