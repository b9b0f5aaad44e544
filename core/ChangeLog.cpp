#include "core/ChangeLog.h"

#include "core/ErrorText.h"
#include "core/Texts.h"
#include "store/Error.h"
#include "store/Statements.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>

QString newChangeId()
{
    QByteArray bits(16, '\0');
    // Four 32-bit words fill the 16 bytes exactly, so the two sizes have to change together. The
    // system generator needs no seed, which keeps ids from different machines apart.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bits.data()), 4);
    return QString::fromLatin1(bits.toHex());
}

QString describeChange(const JournalRecord& record)
{
    QStringList names;
    for (const FetchEntry& entry : record.entries)
        names << Texts::quoted.arg(entry.remoteFile);
    // Every value but "window" counts as the command line.
    const QString frontEnd =
        record.frontEnd == QLatin1String("window") ? Texts::frontEndWindow : Texts::frontEndCommandLine;
    const QString what = record.action == Action::Undo
                             ? Texts::changeWhatUndo.arg(names.join(QStringLiteral(", ")))
                             : names.join(QStringLiteral(", "));
    // All values go into one arg call, which replaces in a single pass: a file name holding "%1"
    // is shown as it is and does not swallow the next value.
    return Texts::changeDescription.arg(
        record.user, record.machine, frontEnd, record.account.isEmpty() ? Texts::noValue : record.account,
        record.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")), what,
        record.limitBefore ? QString::number(*record.limitBefore) : Texts::noValue,
        QString::number(record.limitAfter), record.changeId);
}

QString quotedName(const QString& name, const QString& what)
{
    const auto unsafe = [](QChar c) {
        const char16_t code = c.unicode();
        return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == u'\\' || code == 0x2028 ||
               code == 0x2029;
    };
    if (name.isEmpty())
        throw Error(Texts::logTableNameEmpty.arg(what));
    if (const auto found = std::find_if(name.cbegin(), name.cend(), unsafe); found != name.cend())
        throw Error(Texts::logTableNameUnsafe.arg(
            what, visible(name),
            *found == u'\\' ? QStringLiteral("\"\\\"")
                            : QStringLiteral("U+%1")
                                  .arg(static_cast<uint>(found->unicode()), 4, 16, QLatin1Char('0'))
                                  .toUpper()));
    return u'`' + QString(name).replace(u'`', QStringLiteral("``")) + u'`';
}

QString changeLogSetUpSql(const ConnectionSettings& settings, const QString& account)
{
    const Statements::ChangeLog log(settings.logTable);
    const QString database = quotedName(settings.database, Texts::logTableDatabase);
    // CURRENT_USER() is user@host, and a host holds no "@".
    const qsizetype at = account.lastIndexOf(u'@');
    const QString user = account.isEmpty() ? settings.user : account.left(at);
    const QString host = account.isEmpty() ? QStringLiteral("%") : account.mid(at + 1);
    const QString grantee =
        quotedName(user, Texts::logTableAccount) + u'@' + quotedName(host, Texts::logTableHost);
    // The header names the database as written in the statements below it.
    return Texts::logTableSqlHeader.arg(database, settings.logTable) + u'\n' +
           QStringLiteral("USE %1;\n").arg(database) + log.createTable() + QStringLiteral(";\n") +
           Texts::logTableSqlTriggerNote + u'\n' + log.accountTrigger() + QStringLiteral(";\n") +
           (account.isEmpty() ? Texts::logTableSqlGrantNote : Texts::logTableSqlGrantNoteAccount) + u'\n' +
           log.grantTo(database, grantee) + QStringLiteral(";\n");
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
    case Outcome::Applied:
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
         [](const JournalRecord& r) -> QString {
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

// Shorter than describeChange: names without quotes, the time to the minute, and neither account
// nor change id.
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
