#include "core/Journal.h"

#include "core/Texts.h"
#include "store/Error.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QJsonObject entryJson(const FetchEntry& entry)
{
    return {{QStringLiteral("ApplicationId"), entry.applicationId},
            {QStringLiteral("Verb"), entry.verb},
            {QStringLiteral("LocalFileOrDir"), entry.localFileOrDir},
            {QStringLiteral("RemoteFile"), entry.remoteFile},
            {QStringLiteral("FileVersion"), entry.fileVersion},
            {QStringLiteral("FileSize"), entry.fileSize}};
}

FetchEntry entryFrom(const QJsonObject& object)
{
    return {object.value(QStringLiteral("ApplicationId")).toInt(),
            object.value(QStringLiteral("Verb")).toString(),
            object.value(QStringLiteral("LocalFileOrDir")).toString(),
            object.value(QStringLiteral("RemoteFile")).toString(),
            object.value(QStringLiteral("FileVersion")).toInt(),
            object.value(QStringLiteral("FileSize")).toInt()};
}

QString isoTime(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

QString outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Published:
        return QStringLiteral("published");
    case Outcome::Failed:
        return QStringLiteral("failed");
    case Outcome::Unknown:
        return QStringLiteral("unknown");
    case Outcome::PartlyWritten:
        return QStringLiteral("partly written");
    }
    return {};
}

QJsonObject JournalRecord::toJson() const
{
    QJsonObject object{
        {QStringLiteral("time"), isoTime(time)},
        {QStringLiteral("user"), user},
        {QStringLiteral("machine"), machine},
        {QStringLiteral("front_end"), frontEnd},
        {QStringLiteral("server"), server},
        {QStringLiteral("entry"), entryJson(entry)},
        {QStringLiteral("limit_before"), limitBefore ? QJsonValue(*limitBefore) : QJsonValue()},
        {QStringLiteral("limit_after"), limitAfter},
        {QStringLiteral("outcome"), outcomeName(outcome)},
        {QStringLiteral("message"), message},
    };
    if (settles.isValid())
        object.insert(QStringLiteral("settles"), isoTime(settles));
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
    if (!record.time.isValid() || !object.value(QStringLiteral("entry")).isObject())
        return std::nullopt;
    record.user = object.value(QStringLiteral("user")).toString();
    record.machine = object.value(QStringLiteral("machine")).toString();
    record.frontEnd = object.value(QStringLiteral("front_end")).toString();
    record.server = object.value(QStringLiteral("server")).toString();
    record.entry = entryFrom(object.value(QStringLiteral("entry")).toObject());
    if (object.value(QStringLiteral("limit_before")).isDouble())
        record.limitBefore = object.value(QStringLiteral("limit_before")).toInt();
    record.limitAfter = object.value(QStringLiteral("limit_after")).toInt();
    const QString outcome = object.value(QStringLiteral("outcome")).toString();
    for (const Outcome known :
         {Outcome::Published, Outcome::Failed, Outcome::Unknown, Outcome::PartlyWritten}) {
        if (outcome == outcomeName(known))
            record.outcome = known;
    }
    record.message = object.value(QStringLiteral("message")).toString();
    record.settles =
        QDateTime::fromString(object.value(QStringLiteral("settles")).toString(), Qt::ISODateWithMs);
    const QString downloadCheck = object.value(QStringLiteral("download_check")).toString();
    if (downloadCheck == u"passed")
        record.downloadCheck = DownloadCheckState::Passed;
    else if (downloadCheck == u"skipped")
        record.downloadCheck = DownloadCheckState::Skipped;
    return record;
}

QString stateDirectory(const QProcessEnvironment& environment)
{
    // XDG: a relative XDG_STATE_HOME is to be ignored.
    QString base = environment.value(QStringLiteral("XDG_STATE_HOME"));
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir(environment.value(QStringLiteral("HOME"), QDir::homePath()))
                   .filePath(QStringLiteral(".local/state"));
    return QDir(base).filePath(QStringLiteral("fetch-publisher"));
}

QString ensureStateDirectory(const QString& directory)
{
    if (QDir(directory).exists())
        return {};
    if (!QDir().mkpath(directory))
        return Texts::cannotCreateFolder;
    QFile::setPermissions(directory, ownerOnly | QFileDevice::ExeOwner);
    return {};
}

Journal::Journal(QString path)
    : path_(std::move(path))
{}

QString Journal::append(const JournalRecord& record) const
{
    if (const QString problem = ensureStateDirectory(QFileInfo(path_).path()); !problem.isEmpty())
        return problem;
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly))
        return file.errorString();
    const QByteArray line = QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact) + '\n';
    if (file.write(line) != line.size() || !file.flush())
        return file.errorString();
    return {};
}

QList<JournalRecord> Journal::records() const
{
    QList<JournalRecord> records;
    QFile file(path_);
    if (!file.exists())
        return records;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Texts::journalUnreadable.arg(path_, file.errorString()));
    while (!file.atEnd()) {
        const QJsonDocument line = QJsonDocument::fromJson(file.readLine());
        if (const auto record = line.isObject() ? JournalRecord::fromJson(line.object()) : std::nullopt)
            records << *record;
    }
    return records;
}

QString currentLogin()
{
    if (const passwd* account = getpwuid(geteuid()))
        return QString::fromLocal8Bit(account->pw_name);
    return QString::number(geteuid());
}

QString machineName()
{
    return QSysInfo::machineHostName();
}
