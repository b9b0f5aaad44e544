#include "core/ReleaseManifest.h"

#include "core/IntegerText.h"
#include "core/Publication.h"
#include "core/RemoteFileName.h"
#include "core/Targets.h"
#include "core/Texts.h"
#include "core/XfsFile.h"
#include "store/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// The lookups and the unknown-field check share these names; a new field must also join the known
// list of its level, or it is refused.
const QString limitField = QStringLiteral("limit");
const QString entriesField = QStringLiteral("entries");
const QString targetField = QStringLiteral("target");
const QString fileField = QStringLiteral("file");
const QString versionField = QStringLiteral("version");

// Where in the manifest a value is, for its message.
struct Place {
    // A reference, so a Place must not outlive the manifest name it was built from.
    const QString& manifest;
    qsizetype entry = 0; // from 1; 0: the top level
    QString file;        // as written, when known
    QString field;

    // The most specific text the filled parts allow: entry 0 gives the manifest and field, while
    // entry 2 without a field gives its number, and its file when known.
    [[noreturn]] void fail(const QString& reason) const
    {
        const QString number = QString::number(entry);
        if (entry == 0)
            throw Error(Texts::manifestField.arg(manifest, field, reason));
        if (field.isEmpty())
            throw Error(file.isEmpty() ? Texts::manifestEntry.arg(manifest, number, reason)
                                       : Texts::manifestEntryOf.arg(manifest, number, file, reason));
        if (file.isEmpty())
            throw Error(Texts::manifestEntryField.arg(manifest, number, field, reason));
        throw Error(Texts::manifestEntryOfFile.arg(manifest, number, file, field, reason));
    }
};

// The place is a copy, so naming the offending key in it leaves the caller's field as it was.
void refuseOtherFields(const QJsonObject& object, const QStringList& known, Place place)
{
    for (const QString& key : object.keys()) {
        if (!known.contains(key)) {
            place.field = key;
            place.fail(Texts::manifestUnknownField.arg(known.join(QStringLiteral(", "))));
        }
    }
}

// Only an absent key is refused here. A JSON null is a value and passes, to be refused by the type
// check of whoever asked for it.
QJsonValue required(const QJsonObject& object, const Place& place)
{
    const QJsonValue value = object.value(place.field);
    if (value.isUndefined())
        place.fail(Texts::manifestMissing);
    return value;
}

// A JSON integer as it is, or a text as the window's fields read it.
std::int32_t number(const QJsonObject& object, const Place& place)
{
    const QJsonValue value = required(object, place);
    if (value.isString()) {
        // Caught and raised again through the place, so the message also names the entry and
        // field.
        try {
            return textToInt32(value.toString());
        } catch (const Error& error) {
            place.fail(error.message());
        }
    }
    if (!value.isDouble())
        place.fail(Texts::manifestExpectsNumber);
    const double written = value.toDouble();
    // A double holds every 32-bit integer exactly, so 1206.0 passes while 1206.5 and 2147483648
    // are refused. The range is tested before the cast, which would be undefined outside it.
    // Seventeen digits keep a value such as 1206.0000001 from being shown as 1206.
    if (!std::isfinite(written) || std::trunc(written) != written ||
        written < std::numeric_limits<std::int32_t>::min() ||
        written > std::numeric_limits<std::int32_t>::max())
        place.fail(Texts::notValidInteger.arg(QString::number(written, 'g', 17)));
    return static_cast<std::int32_t>(written);
}

QString text(const QJsonObject& object, const Place& place)
{
    const QJsonValue value = required(object, place);
    if (!value.isString())
        place.fail(Texts::manifestExpectsText);
    return value.toString();
}

ReleaseEntry entryOf(const QJsonValue& value, Place place, const QDir& folder)
{
    if (!value.isObject())
        place.fail(Texts::manifestExpectsObject);
    const QJsonObject object = value.toObject();
    // The file names the entry in every later message, once it is known to be a text.
    if (const QJsonValue file = object.value(fileField); file.isString())
        place.file = file.toString();
    refuseOtherFields(object, {targetField, fileField, versionField}, place);

    place.field = targetField;
    const QString targetName = text(object, place);
    const std::optional<Target> target = targetNamed(targetName);
    if (!target)
        place.fail(Texts::badTarget.arg(targetName));

    place.field = fileField;
    const QString path = QDir::cleanPath(folder.absoluteFilePath(text(object, place)));
    const QFileInfo info(path);
    // The name first: one whose bytes are not UTF-8 cannot even be found again.
    if (const std::optional<RemoteFileProblem> problem = remoteFileProblem(info.fileName()))
        place.fail(RemoteFileNameError(info.fileName(), *problem).message());
    if (!info.exists())
        place.fail(Texts::manifestNoSuchFile.arg(path));
    if (info.isDir())
        place.fail(Texts::manifestFolder.arg(path));
    XfsFile file;
    try {
        file = lookUpXfsFile(path);
    } catch (const Error& error) {
        place.fail(error.message());
    }

    place.field = versionField;
    ReleaseEntry entry;
    entry.path = path;
    entry.entry = entryFor(*target, file, number(object, place));
    return entry;
}

} // namespace

Release parseReleaseManifest(const QByteArray& json, const QString& manifest, const QString& folder)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw Error(Texts::manifestNotJson.arg(manifest, error.errorString(), QString::number(error.offset)));
    if (!document.isObject())
        throw Error(Texts::manifestNotObject.arg(manifest));
    const QJsonObject object = document.object();
    // Comes before the required fields, so a manifest with "limt" is told of that unknown field
    // and not of a missing limit.
    refuseOtherFields(object, {limitField, entriesField}, {manifest, 0, {}, {}});

    Release release;
    release.versionLimit = number(object, {manifest, 0, {}, limitField});
    const Place entriesPlace{manifest, 0, {}, entriesField};
    const QJsonValue entries = required(object, entriesPlace);
    if (!entries.isArray())
        entriesPlace.fail(Texts::manifestExpectsList);
    // Without entries, the release would change nothing but the limit.
    if (entries.toArray().isEmpty())
        entriesPlace.fail(Texts::manifestNoEntries);
    const QDir base(folder);
    qsizetype index = 0;
    for (const QJsonValue& value : entries.toArray()) {
        ++index;
        ReleaseEntry entry = entryOf(value, {manifest, index, {}, {}}, base);
        // Published twice in one release, the entry would stand twice in the list.
        for (qsizetype earlier = 0; earlier < release.entries.size(); ++earlier) {
            // Compared once resolved, so "a.xfs" and "./a.xfs" with the same target and version
            // count as a repeat. The message counts from 1: a third entry equal to the first names
            // entry 1.
            if (release.entries[earlier].entry == entry.entry)
                Place{manifest, index, value.toObject().value(fileField).toString(), {}}.fail(
                    Texts::manifestRepeated.arg(earlier + 1));
        }
        release.entries << std::move(entry);
    }
    return release;
}

Release readReleaseManifest(const QString& manifest)
{
    QFile file(manifest);
    // Asked before opening, so a folder gets its own reason and not the system's error text.
    if (QFileInfo(manifest).isDir())
        throw Error(Texts::manifestUnreadable.arg(manifest, Texts::settingsFileIsFolder));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Texts::manifestUnreadable.arg(manifest, file.errorString()));
    const QByteArray json = file.readAll();
    // readAll() returns whatever it got even when reading fails, so the error is asked for before
    // a shortened text can be parsed.
    if (file.error() != QFileDevice::NoError)
        throw Error(Texts::manifestUnreadable.arg(manifest, file.errorString()));
    return parseReleaseManifest(json, manifest, QFileInfo(manifest).absolutePath());
}
