#include "core/Journal.h"

#include "core/StateFolder.h"
#include "core/Texts.h"
#include "store/Error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QSysInfo>

namespace {

// These apply when opening creates the file; a file that is already there keeps the permissions it
// has.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QJsonObject entryToJson(const FetchEntry& entry)
{
    // Each value under its column's name: a number or a text.
    QJsonObject object;
    // The generic lambda is compiled for each type the value can hold, so a number goes in as a
    // JSON number and a text as a JSON string.
    for (std::size_t column = 0; column < FetchColumns::count; ++column)
        std::visit([&](const auto& value) { object.insert(FetchColumns::name(column), value); },
                   entry.value(column));
    return object;
}

// Reports no failure: a column that is missing from the object becomes 0 or an empty text.
FetchEntry entryFromJson(const QJsonObject& object)
{
    FetchEntry entry;
    for (std::size_t column = 0; column < FetchColumns::count; ++column) {
        const QJsonValue value = object.value(FetchColumns::name(column));
        // The column decides the type, not the JSON value: the text "7" under an integer column
        // reads as 0, because toInt does not convert strings.
        entry.setValue(column, FetchColumns::integer(column) ? FetchEntry::Value(value.toInt())
                                                             : FetchEntry::Value(value.toString()));
    }
    return entry;
}

QJsonArray entriesToJson(const QList<FetchEntry>& entries, const QList<bool>& stayed)
{
    QJsonArray all;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        QJsonObject entry = entryToJson(entries[index]);
        if (index < stayed.size())
            entry.insert(QStringLiteral("stayed"), stayed[index]);
        all.append(entry);
    }
    return all;
}

QList<FetchEntry> entriesFromJson(const QJsonArray& array, QList<bool>& stayed)
{
    QList<FetchEntry> entries;
    QList<bool> flags;
    bool anyFlag = false;
    for (const QJsonValue& each : array) {
        const QJsonObject entry = each.toObject();
        entries << entryFromJson(entry);
        const QJsonValue flag = entry.value(QStringLiteral("stayed"));
        anyFlag = anyFlag || flag.isBool();
        flags << flag.toBool(true);
    }
    stayed = anyFlag ? flags : QList<bool>();
    return entries;
}

namespace {

// The digest as decimal text: a JSON number would go through a double.
QJsonObject listStateJson(const ListState& state)
{
    return {{QStringLiteral("count"), static_cast<qint64>(state.count)},
            {QStringLiteral("digest"), QString::number(state.digest)}};
}

// Needs both parts in the form listStateJson gives them. Count 3 with digest "12" gives {3, 12}; a
// digest stored as the number 12 gives nothing, since toString returns an empty text for it. An
// absent value ends the same way, through an empty object.
std::optional<ListState> listStateFrom(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    bool digestRead = false;
    const qint64 digest = object.value(QStringLiteral("digest")).toString().toLongLong(&digestRead);
    if (!digestRead || !object.value(QStringLiteral("count")).isDouble())
        return std::nullopt;
    return ListState{object.value(QStringLiteral("count")).toInteger(), digest};
}

// Keeps the milliseconds because a settling or undoing record points to another change by its
// time: the text must read back as exactly the same moment.
QString isoTime(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

QJsonObject JournalRecord::toJson() const
{
    QJsonObject object{
        {QStringLiteral("time"), isoTime(time)},
        {QStringLiteral("user"), user},
        {QStringLiteral("machine"), machine},
        {QStringLiteral("front_end"), frontEnd},
        {QStringLiteral("server"), server},
        {QStringLiteral("limit_before"), limitBefore ? QJsonValue(*limitBefore) : QJsonValue()},
        {QStringLiteral("limit_after"), limitAfter},
        {QStringLiteral("outcome"), outcomeName(outcome, action)},
        {QStringLiteral("message"), message},
    };
    // A publish keeps the shape of the lines before releases and undos existed: one "entry", no action.
    if (action != Action::Publish)
        object.insert(QStringLiteral("action"), actionName(action));
    const QJsonArray all = entriesToJson(entries, entryStayed);
    if (action == Action::Publish && entries.size() == 1)
        object.insert(QStringLiteral("entry"), all.first());
    else
        object.insert(QStringLiteral("entries"), all);
    if (!serverIdentity.isEmpty())
        object.insert(QStringLiteral("server_identity"), serverIdentity);
    if (!changeId.isEmpty())
        object.insert(QStringLiteral("change_id"), changeId);
    if (!undoesId.isEmpty())
        object.insert(QStringLiteral("undoes_id"), undoesId);
    if (!account.isEmpty())
        object.insert(QStringLiteral("account"), account);
    if (settles.isValid())
        object.insert(QStringLiteral("settles"), isoTime(settles));
    if (undoes.isValid())
        object.insert(QStringLiteral("undoes"), isoTime(undoes));
    if (listAfter)
        object.insert(QStringLiteral("list_after"), listStateJson(*listAfter));
    if (downloadCheck != DownloadCheckState::NotRun)
        object.insert(QStringLiteral("download_check"), downloadCheck == DownloadCheckState::Passed
                                                            ? QStringLiteral("passed")
                                                            : QStringLiteral("skipped"));
    return object;
}

std::optional<JournalRecord> JournalRecord::fromJson(const QJsonObject& object)
{
    JournalRecord record;
    record.time = QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    const QJsonValue entry = object.value(QStringLiteral("entry"));
    const QJsonValue entries = object.value(QStringLiteral("entries"));
    if (!record.time.isValid() || !(entry.isObject() || entries.isArray()))
        return std::nullopt;
    record.entries =
        entriesFromJson(entry.isObject() ? QJsonArray{entry} : entries.toArray(), record.entryStayed);
    record.serverIdentity = object.value(QStringLiteral("server_identity")).toString();
    record.action = actionNamed(object.value(QStringLiteral("action")).toString()).value_or(Action::Publish);
    record.changeId = object.value(QStringLiteral("change_id")).toString();
    record.undoesId = object.value(QStringLiteral("undoes_id")).toString();
    record.account = object.value(QStringLiteral("account")).toString();
    record.user = object.value(QStringLiteral("user")).toString();
    record.machine = object.value(QStringLiteral("machine")).toString();
    record.frontEnd = object.value(QStringLiteral("front_end")).toString();
    record.server = object.value(QStringLiteral("server")).toString();
    if (object.value(QStringLiteral("limit_before")).isDouble())
        record.limitBefore = object.value(QStringLiteral("limit_before")).toInt();
    record.limitAfter = object.value(QStringLiteral("limit_after")).toInt();
    const QString outcome = object.value(QStringLiteral("outcome")).toString();
    for (const Outcome known :
         {Outcome::Applied, Outcome::Failed, Outcome::Unknown, Outcome::PartlyWritten}) {
        if (outcome == outcomeName(known, record.action))
            record.outcome = known;
    }
    record.message = object.value(QStringLiteral("message")).toString();
    record.settles =
        QDateTime::fromString(object.value(QStringLiteral("settles")).toString(), Qt::ISODateWithMs);
    record.undoes =
        QDateTime::fromString(object.value(QStringLiteral("undoes")).toString(), Qt::ISODateWithMs);
    const QString downloadCheck = object.value(QStringLiteral("download_check")).toString();
    if (downloadCheck == u"passed")
        record.downloadCheck = DownloadCheckState::Passed;
    else if (downloadCheck == u"skipped")
        record.downloadCheck = DownloadCheckState::Skipped;
    record.listAfter = listStateFrom(object.value(QStringLiteral("list_after")));
    return record;
}

Journal::Journal(QString path)
    : path_(std::move(path))
{}

Journal Journal::inStateFolder(const QString& stateFolder)
{
    return Journal(QDir(stateFolder).filePath(QStringLiteral("publish-log.jsonl")));
}

Journal::Appended Journal::append(const JournalRecord& record) const
{
    Appended appended;
    if (appended.failure = readyStateFolder(QFileInfo(path_).path()); !appended.failure.isEmpty())
        return appended;
    // Both front ends may append at once; the check of the last line and the write go together.
    const QString folder = QFileInfo(path_).path();
    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (appended.failure = lockInStateFolder(lock, folder, 5000); !appended.failure.isEmpty())
        return appended;
    QFile file(path_);
    // Unbuffered: a write cut short is known at once, and nothing is left waiting to be written after it.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered, ownerOnly)) {
        appended.failure = stateWriteFailure(folder, file);
        return appended;
    }
    const qint64 size = file.size();
    QByteArray line = QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact) + '\n';
    char last = '\n';
    if (size > 0 && (!file.seek(size - 1) || !file.getChar(&last))) {
        appended.failure = file.errorString();
        return appended;
    }
    if (last != '\n') {
        // What an earlier cut write left stays as it is, on its own line, for history to report.
        line.prepend('\n');
        appended.repairedTail = true;
    }
    // A write cut short is tried on, so the failure that stopped it is the one named.
    qint64 written = file.seek(size) ? 0 : -1;
    while (written >= 0 && written < line.size()) {
        const qint64 more = file.write(line.constData() + written, line.size() - written);
        written = more > 0 ? written + more : -1;
    }
    if (written < 0) {
        appended.failure = stateWriteFailure(folder, file);
        file.resize(size); // a part of a line would glue the next record onto it
        appended.repairedTail = false;
    }
    return appended;
}

// A journal that does not exist yet is an empty one, not an error.
Journal::Contents Journal::read() const
{
    Contents contents;
    QFile file(path_);
    if (!file.exists())
        return contents;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Texts::journalUnreadable.arg(path_, file.errorString()));
    // Blank lines are passed over but still counted, so a reported number matches the line an
    // editor shows.
    for (qsizetype lineNumber = 1; !file.atEnd(); ++lineNumber) {
        const QByteArray line = file.readLine();
        if (line.trimmed().isEmpty())
            continue;
        // A line that does not parse gives a null document, so it is listed as skipped and the
        // lines after it are still read.
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (const auto record =
                document.isObject() ? JournalRecord::fromJson(document.object()) : std::nullopt)
            contents.records << *record;
        else
            contents.skippedLines << lineNumber;
    }
    // readLine cannot tell an error from an empty result, so the error is checked here, before a
    // list that broke off could pass for the whole journal.
    if (file.error() != QFileDevice::NoError)
        throw Error(Texts::journalUnreadable.arg(path_, file.errorString()));
    return contents;
}

QString machineName()
{
    return QSysInfo::machineHostName();
}
