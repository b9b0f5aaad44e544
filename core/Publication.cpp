#include "core/Publication.h"

#include "core/IntegerText.h"

Publication toPublication(const PublicationText& text)
{
    // The order of conversion is the order of the fields, so the message names the first bad one.
    Publication publication;
    publication.entry.applicationId = textToInt32(text.applicationId);
    publication.entry.verb = text.verb;
    publication.entry.localFileOrDir = text.localFileOrDir;
    publication.entry.remoteFile = text.remoteFile;
    publication.entry.fileVersion = textToInt32(text.fileVersion);
    publication.entry.fileSize = textToInt32(text.fileSize);
    publication.versionLimit = textToInt32(text.versionLimit);
    return publication;
}
