/*
 * Turns the operator's typed texts into a publication, or throws at the first one that cannot be
 * used, so no half-converted result reaches the caller.
 */
#include "core/Publication.h"

#include "core/IntegerText.h"
#include "core/RemoteFileName.h"

namespace {

// Rethrows the converter's error with the field attached, keeping its message, so a caller can
// tell which input was wrong.
std::int32_t numberIn(FieldValueError::Field field, const QString& text)
{
    try {
        return textToInt32(text);
    } catch (const Error& error) {
        throw FieldValueError(field, error.message());
    }
}

} // namespace

Publication toPublication(const PublicationText& text)
{
    using Field = FieldValueError::Field;
    // The order of conversion is the order of the fields, so the message names the first bad one.
    Publication publication;
    publication.entry.applicationId = numberIn(Field::ApplicationId, text.applicationId);
    publication.entry.verb = text.verb;
    publication.entry.localFileOrDir = text.localFileOrDir;
    publication.entry.remoteFile = text.remoteFile;
    // With a bad name here and a file size of "abc", only the name is reported.
    checkRemoteFile(text.remoteFile);
    publication.entry.fileVersion = numberIn(Field::FileVersion, text.fileVersion);
    publication.entry.fileSize = numberIn(Field::FileSize, text.fileSize);
    publication.versionLimit = numberIn(Field::VersionLimit, text.versionLimit);
    return publication;
}
