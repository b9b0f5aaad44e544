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
    const QJsonArray entries = entriesToJson(record.entries, record.entryStayed);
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
    record.entries =
        entriesFromJson(QJsonDocument::fromJson(row.entries.toUtf8()).array(), record.entryStayed);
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
           Texts::logTableSqlTriggerNote + u'\n' + log.accountTrigger() + QStringLiteral(";\n") +
           Texts::logTableSqlGrantNote + u'\n' + log.grantTo(database, account) + QStringLiteral(";\n");
}

const std::vector<HistoryColumn>& historyColumns()
{
    static const std::vector<HistoryColumn> columns{
        {QStringLiteral("time"), [](const JournalRecord& r) { return r.time.toUTC().toString(Qt::ISODate); }},
        {QStringLiteral("front_end"), [](const JournalRecord& r) { return r.frontEnd; }},
        {QStringLiteral("user"), [](const JournalRecord& r) { return r.user + u'@' + r.machine; }},
        {QStringLiteral("account"),
         [](const JournalRecord& r) { return r.account.isEmpty() ? QStringLiteral("-") : r.account; }},
        {QStringLiteral("server"), [](const JournalRecord& r) { return r.server; }},
        {QStringLiteral("action"), [](const JournalRecord& r) { return actionName(r.action); }},
        {QStringLiteral("outcome"), [](const JournalRecord& r) { return outcomeName(r.outcome, r.action); }},
        {QStringLiteral("RemoteFile"),
         [](const JournalRecord& r) {
             QStringList names;
             for (const FetchEntry& entry : r.entries)
                 names << entry.remoteFile;
             return names.join(QStringLiteral(", "));
         }},
        {QStringLiteral("VersionLimit"),
         [](const JournalRecord& r) {
             return (r.limitBefore ? QString::number(*r.limitBefore) : QStringLiteral("-")) +
                    QStringLiteral(" -> ") + QString::number(r.limitAfter);
         }},
        {QStringLiteral("change"),
         [](const JournalRecord& r) { return r.changeId.isEmpty() ? QStringLiteral("-") : r.changeId; }},
        {QStringLiteral("message"), [](const JournalRecord& r) { return r.message; }},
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
