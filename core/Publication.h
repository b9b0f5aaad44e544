#pragma once

#include "store/Error.h"
#include "store/FetchEntry.h"

#include <QList>
#include <QString>

#include <cstdint>

struct Target;
struct XfsFile;

// Every publish is for this application.
inline constexpr std::int32_t applicationId = 701;

// A new entry and limit as the operator typed them, before any conversion.
struct PublicationText {
    QString applicationId = QString::number(::applicationId);
    QString verb;
    QString localFileOrDir;
    QString remoteFile;
    QString fileVersion;
    QString fileSize;
    QString versionLimit;
};

// What a publish writes: the entry, and the limit it sets for its application.
struct Publication {
    FetchEntry entry;
    std::int32_t versionLimit = 0;
};

// The entry that puts a file at a target with a version: the target gives its Verb and LocalFileOrDir, the
// file its RemoteFile and FileSize. What the command line's publish and a release's manifest both publish.
FetchEntry entryFor(const Target& target, const XfsFile& file, std::int32_t fileVersion);

// A number field whose text is not a 32-bit integer: the conversion's message, and which field it was.
class FieldValueError : public Error {
public:
    enum class Field { ApplicationId, FileVersion, FileSize, VersionLimit };
    FieldValueError(Field field, const QString& message)
        : Error(message)
        , field_(field)
    {}
    Field field() const noexcept { return field_; }

private:
    Field field_;
};

// A number field's text as a 32-bit integer. Throws FieldValueError naming the field, with the conversion's
// message.
std::int32_t fieldNumber(FieldValueError::Field field, const QString& text);

// Converts every field first, so a bad one stops the publish before anything is sent. Throws, for the first
// bad field in their order, FieldValueError with the conversion message of a field that is not a 32-bit
// integer, or RemoteFileNameError for a name no download server can hold.
Publication toPublication(const PublicationText& text);
