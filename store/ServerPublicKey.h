#pragma once

#include "store/Error.h"

#include <QByteArray>
#include <QString>

// A server_public_key_file that cannot be used; the front ends word it. The message is the path.
class PublicKeyFileError : public Error {
public:
    enum class Reason {
        Unreadable,        // detail: the system's reason
        NotRsaPublicKey,   // the file holds no PEM RSA public key
        LibraryAsksServer, // detail: the client library's version, whose caching_sha2_password reads no key
                           // file
        NoEmptyFile, // with no key to pin: the empty file named instead could not be made in the temporary
                     // folder that path names (detail: the system's reason), or no name of it opens in the
                     // code page the library opens files in (no detail)
    };
    PublicKeyFileError(Reason reason, QString path, QString detail = {})
        : Error(std::move(path))
        , reason_(reason)
        , detail_(std::move(detail))
    {}
    Reason reason() const noexcept { return reason_; }
    const QString& path() const noexcept { return message(); }
    const QString& detail() const noexcept { return detail_; }

private:
    Reason reason_;
    QString detail_;
};

// The file's bytes, once they are known to hold an RSA public key in PEM ("BEGIN PUBLIC KEY", as MySQL writes
// public_key.pem) that the client library will use. Throws PublicKeyFileError.
QByteArray readServerPublicKey(const QString& path);
