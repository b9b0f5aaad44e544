#include "store/ServerPublicKey.h"

#include "store/Pem.h"

#include <QFile>

#include <mysql.h>

namespace {

// Connector/C's caching_sha2_password up to 3.3.19 reads no key file longer than one byte (it compares
// fread's item count with the file's size) and then asks the server for its key, silently; 3.3.20 reads it
// (checked by the login tests). Other series are unchecked, so they count as asking.
bool libraryReadsKeyFiles()
{
    constexpr unsigned long firstReading = 30320;
    constexpr unsigned long nextSeries = 30400;
    const unsigned long version = mysql_get_client_version();
    return version >= firstReading && version < nextSeries;
}

} // namespace

QByteArray readServerPublicKey(const QString& path)
{
    if (!libraryReadsKeyFiles()) {
        const unsigned long version = mysql_get_client_version();
        throw PublicKeyFileError(
            PublicKeyFileError::Reason::LibraryAsksServer, path,
            QStringLiteral("%1.%2.%3").arg(version / 10000).arg(version / 100 % 100).arg(version % 100));
    }
    // A key of 16384 bits takes under 3 KiB in PEM: anything far larger is not one.
    constexpr qint64 largestKeyFile = 64 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PublicKeyFileError(PublicKeyFileError::Reason::Unreadable, path, file.errorString());
    const QByteArray pem = file.read(largestKeyFile + 1);
    if (file.error() != QFileDevice::NoError)
        throw PublicKeyFileError(PublicKeyFileError::Reason::Unreadable, path, file.errorString());
    // The library reads the key as a SubjectPublicKeyInfo ("PUBLIC KEY"): the first such block must be an RSA
    // key, well formed.
    const QList<QByteArray> keys = pem::blocks(pem, "PUBLIC KEY");
    if (pem.size() > largestKeyFile || keys.isEmpty() || !pem::isRsaPublicKeyInfo(keys.first()))
        throw PublicKeyFileError(PublicKeyFileError::Reason::NotRsaPublicKey, path);
    return pem;
}
