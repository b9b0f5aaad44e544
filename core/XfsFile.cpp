#include "core/XfsFile.h"

#include "core/Texts.h"
#include "store/Error.h"

#include <QFileInfo>

#include <limits>

XfsFile lookUpXfsFile(const QString& path)
{
    const QFileInfo entry(path);
    if (path.isEmpty() || !entry.exists())
        throw Error(Texts::fileLookupFailed);
    if (entry.size() > std::numeric_limits<std::int32_t>::max())
        throw Error(Texts::fileTooLarge.arg(entry.size()));
    return {entry.fileName(), static_cast<std::int32_t>(entry.size())};
}
