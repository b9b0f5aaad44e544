#include "core/change/PendingChange.h"

#include "core/change/ChangeShapes.h"

#include "core/StateFolder.h"
#include "core/Texts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

const QString lockSuffix = QStringLiteral(".lock");

// A lock that only a running holder keeps: one whose process has died is taken over. Why it was not taken,
// when asked.
std::unique_ptr<QLockFile> tryLock(const QString& recordPath, QString* whyNot = nullptr)
{
    auto lock = std::make_unique<QLockFile>(recordPath + lockSuffix);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (whyNot)
            *whyNot = stateLockFailure(QFileInfo(recordPath).path(), lock->error());
        return nullptr;
    }
    return lock;
}

// The file names of one server's records start with this.
QString prefixOf(const QString& server)
{
    const QByteArray key =
        QCryptographicHash::hash(server.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("pending-%1-").arg(QString::fromLatin1(key));
}

QByteArray toJson(const PendingChange& pending);

// Written aside and renamed into place, flushed to the disk: a crash leaves the whole record or the one
// before. Returns why it could not be, empty on success.
QString writeWhole(const QString& path, const PendingChange& pending)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return stateWriteFailure(QFileInfo(path).path(), file);
    file.write(toJson(pending));
    if (!file.commit())
        return stateWriteFailure(QFileInfo(path).path(), file);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); // in an owner-only folder
    return {};
}

QByteArray toJson(const PendingChange& pending)
{
    // The journal's record shape, plus the database and, beside each distinct entry, the counts before and
    // after.
    QJsonArray counts;
    for (const PendingChange::Counted& counted : pending.entries)
        counts.append(QJsonArray{static_cast<qint64>(counted.before), static_cast<qint64>(counted.after)});
    QJsonObject object = journalRecordOf(pending).toJson();
    if (pending.loggedInTransaction)
        object.insert(QStringLiteral("logged_in_transaction"), true);
    if (!pending.logWitness.isEmpty())
        object.insert(QStringLiteral("log_witness"), pending.logWitness);
    if (pending.undecided)
        object.insert(QStringLiteral("undecided"), true);
    if (pending.owedLogRow)
        object.insert(QStringLiteral("owed_log_row"), pending.owedLogRow->toJson());
    object.insert(QStringLiteral("database"), pending.database);
    object.insert(QStringLiteral("counts"), counts);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<PendingChange> fromJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const auto record = document.isObject() ? JournalRecord::fromJson(document.object()) : std::nullopt;
    if (!record || !record->limitBefore)
        return std::nullopt;
    const QJsonObject object = document.object();
    PendingChange pending = pendingChangeOf(*record, object.value(QStringLiteral("database")).toString(), {});
    pending.loggedInTransaction = object.value(QStringLiteral("logged_in_transaction")).toBool();
    pending.logWitness = object.value(QStringLiteral("log_witness")).toString();
    pending.undecided = object.value(QStringLiteral("undecided")).toBool();
    if (object.value(QStringLiteral("owed_log_row")).isObject())
        pending.owedLogRow = JournalRecord::fromJson(object.value(QStringLiteral("owed_log_row")).toObject());
    const QJsonArray counts = object.value(QStringLiteral("counts")).toArray();
    for (qsizetype index = 0; index < record->entries.size(); ++index) {
        PendingChange::Counted counted{record->entries[index], 0, 0};
        if (index < counts.size()) {
            counted.before = counts[index].toArray().at(0).toInteger();
            counted.after = counts[index].toArray().at(1).toInteger();
        } else if (object.contains(QStringLiteral("identical_before"))) {
            // Written by a version that knew only single publishes: one entry more than before.
            counted.before = object.value(QStringLiteral("identical_before")).toInteger();
            counted.after = counted.before + 1;
        } else {
            return std::nullopt;
        }
        pending.entries.push_back(counted);
    }
    if (pending.entries.empty())
        return std::nullopt;
    return pending;
}

} // namespace

PendingChanges::Held::Held(QString path, PendingChange pending, std::unique_ptr<QLockFile> lock)
    : path_(std::move(path))
    , record_(std::move(pending))
    , lock_(std::move(lock))
{}

PendingChanges::Held::Held(Held&&) noexcept = default;
PendingChanges::Held& PendingChanges::Held::operator=(Held&&) noexcept = default;
PendingChanges::Held::~Held() = default; // QLockFile unlocks as it goes

PendingChanges::PendingChanges(QString stateFolder)
    : folder_(std::move(stateFolder))
{}

PendingChanges::~PendingChanges() = default;

std::optional<PendingChanges::Held> PendingChanges::save(const PendingChange& pending, QString& problem) const
{
    if (problem = readyStateFolder(folder_); !problem.isEmpty())
        return std::nullopt;
    // Named by server, then by time, so a listing by name is oldest first for each server; the process and a
    // random part keep two changes of the same millisecond apart.
    const QString name = prefixOf(pending.server) +
                         QStringLiteral("%1-%2-%3.json")
                             .arg(pending.time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz")),
                                  QString::number(QCoreApplication::applicationPid()),
                                  QString::number(QRandomGenerator::system()->generate(), 16));
    const QString path = QDir(folder_).filePath(name);
    // Locked before it exists: no other process may take it for a lost change while this one waits.
    std::unique_ptr<QLockFile> lock = tryLock(path, &problem);
    if (!lock)
        return std::nullopt;
    if (problem = writeWhole(path, pending); !problem.isEmpty())
        return std::nullopt;
    return Held(path, pending, std::move(lock));
}

QString PendingChanges::update(Held& held, const PendingChange& pending) const
{
    const QString problem = writeWhole(held.path_, pending);
    if (problem.isEmpty())
        held.record_ = pending;
    return problem;
}

QString PendingChanges::remove(const Held& held) const
{
    QFile file(held.path_);
    if (file.exists() && !file.remove())
        return file.errorString();
    return {};
}

namespace {

// Whether a record names this server: by its identity, or, for an earlier version's record, by description.
bool ofServer(const PendingChange& pending, const QString& server, const QString& identity)
{
    if (!pending.serverIdentity.isEmpty())
        return pending.serverIdentity == identity;
    return pending.server == server;
}

} // namespace

std::vector<PendingChanges::Held>
PendingChanges::claimUnsettled(const QString& server, const QString& identity, QStringList& problems) const
{
    std::vector<Held> claimed;
    const QDir folder(folder_);
    // Records are told apart by the server they name inside; earlier versions named files by the settings
    // (one record per server at first), so every record is looked at, those of earlier versions first.
    QStringList names =
        folder.entryList({QStringLiteral("pending-publish-*.json")}, QDir::Files | QDir::Hidden);
    for (const QString& name :
         folder.entryList({QStringLiteral("pending-*.json")}, QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!names.contains(name))
            names << name;
    }
    for (const QString& name : std::as_const(names)) {
        const QString path = folder.filePath(name);
        std::unique_ptr<QLockFile> lock = tryLock(path);
        if (!lock)
            continue; // its change is still waiting for the COMMIT's answer
        QFile file(path);
        if (!file.exists())
            continue; // answered and removed while this one was listing
        if (!file.open(QIODevice::ReadOnly)) {
            problems << Texts::pendingUnreadable.arg(path, file.errorString());
            continue;
        }
        const QByteArray json = file.readAll();
        const std::optional<PendingChange> pending = fromJson(json);
        if (!pending) {
            // Whose it is cannot be told when it cannot be read: only a record that names this server, or one
            // of this server's file names, is reported.
            if (name.startsWith(prefixOf(server)) || json.contains(server.toUtf8()))
                problems << Texts::pendingUnreadable.arg(path, Texts::pendingDamaged);
            continue;
        }
        if (!ofServer(*pending, server, identity) || pending->undecided)
            continue; // sent to another server: only a session there can settle it
        claimed.push_back(Held(path, *pending, std::move(lock)));
    }
    return claimed;
}

QString PendingChanges::keepUndecided(Held& held) const
{
    PendingChange pending = held.record();
    pending.undecided = true;
    return update(held, pending);
}

QStringList PendingChanges::undecided(const QString& server, const QString& identity) const
{
    QStringList paths;
    const QDir folder(folder_);
    for (const QString& name :
         folder.entryList({QStringLiteral("pending-*.json")}, QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const std::optional<PendingChange> pending = fromJson(file.readAll());
        if (pending && pending->undecided && ofServer(*pending, server, identity))
            paths << file.fileName();
    }
    return paths;
}
