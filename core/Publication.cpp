#include "core/Publication.h"

#include "core/IntegerText.h"
#include "core/RemoteFileName.h"
#include "core/Targets.h"
#include "core/XfsFile.h"

FetchEntry entryFor(const Target& target, const XfsFile& file, std::int32_t fileVersion)
{
    return {applicationId, target.verb, target.localFileOrDir, file.remoteFile, fileVersion, file.fileSize};
}

std::int32_t fieldNumber(FieldValueError::Field field, const QString& text)
{
    try {
        return textToInt32(text);
    } catch (const Error& error) {
        throw FieldValueError(field, error.message());
    }
}

Publication toPublication(const PublicationText& text)
{
    using Field = FieldValueError::Field;
    // The order of conversion is the order of the fields, so the message names the first bad one.
    Publication publication;
    publication.entry.applicationId = fieldNumber(Field::ApplicationId, text.applicationId);
    publication.entry.verb = text.verb;
    publication.entry.localFileOrDir = text.localFileOrDir;
    publication.entry.remoteFile = text.remoteFile;
    checkRemoteFile(text.remoteFile);
    publication.entry.fileVersion = fieldNumber(Field::FileVersion, text.fileVersion);
    publication.entry.fileSize = fieldNumber(Field::FileSize, text.fileSize);
    publication.versionLimit = fieldNumber(Field::VersionLimit, text.versionLimit);
    return publication;
}
