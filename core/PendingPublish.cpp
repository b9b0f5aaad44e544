#include "core/PendingPublish.h"

#include "core/Journal.h"
#include "core/Texts.h"
#include "store/ConnectionSettings.h"
#include "store/Error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

QString pendingPublishPath(const QString& stateDirectory, const ConnectionSettings& settings)
{
    // A socket is another server than the host and port, which it leaves unused.
    const QByteArray server =
        settings.socket.isEmpty()
            ? QStringLiteral("%1\n%2\n%3")
                  .arg(settings.host)
                  .arg(settings.port)
                  .arg(settings.database)
                  .toUtf8()
            : QStringLiteral("socket\n%1\n%2").arg(settings.socket, settings.database).toUtf8();
    const QByteArray key = QCryptographicHash::hash(server, QCryptographicHash::Sha256).toHex().left(16);
    return QDir(stateDirectory)
        .filePath(QStringLiteral("pending-publish-%1.json").arg(QString::fromLatin1(key)));
}

PendingPublishFile::PendingPublishFile(QString path)
    : path_(std::move(path))
{}

QString PendingPublishFile::save(const PendingPublish& publish) const
{
    if (const QString problem = ensureStateDirectory(QFileInfo(path_).path()); !problem.isEmpty())
        return problem;
    // The journal's record shape, plus what the check needs.
    JournalRecord record;
    record.time = publish.time;
    record.frontEnd = publish.frontEnd;
    record.server = publish.server;
    record.entry = publish.entry;
    record.limitBefore = publish.limitBefore;
    record.limitAfter = publish.limitAfter;
    QJsonObject object = record.toJson();
    object.insert(QStringLiteral("database"), publish.database);
    object.insert(QStringLiteral("identical_before"), static_cast<qint64>(publish.identicalBefore));

    // Written aside and renamed into place: a crash leaves the old record or the new one, never half.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!file.commit())
        return file.errorString();
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner); // in an owner-only folder
    return {};
}

QString PendingPublishFile::clear() const
{
    QFile file(path_);
    if (file.exists() && !file.remove())
        return file.errorString();
    return {};
}

std::optional<PendingPublish> PendingPublishFile::load() const
{
    QFile file(path_);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Texts::pendingUnreadable.arg(path_, file.errorString()));
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const auto record = document.isObject() ? JournalRecord::fromJson(document.object()) : std::nullopt;
    if (!record || !record->limitBefore)
        throw Error(Texts::pendingUnreadable.arg(path_, Texts::pendingDamaged));
    PendingPublish publish;
    publish.time = record->time;
    publish.frontEnd = record->frontEnd;
    publish.server = record->server;
    publish.database = document.object().value(QStringLiteral("database")).toString();
    publish.entry = record->entry;
    publish.limitBefore = *record->limitBefore;
    publish.limitAfter = record->limitAfter;
    publish.identicalBefore = document.object().value(QStringLiteral("identical_before")).toInteger();
    return publish;
}
