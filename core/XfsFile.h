#pragma once

#include "store/Error.h"

#include <QString>

#include <cstdint>

// What the fetch list takes from a chosen .xfs file: its bare name and its size in bytes. Only the
// directory entry is looked up; the file is never opened.
struct XfsFile {
    QString remoteFile;
    std::int32_t fileSize = 0;
};

// Why a chosen file cannot be used. The message is the window's: "No se pudo obtener información del
// archivo." with the path and why on the line below, or the size refused for a file of 2 GiB or more.
class XfsFileError : public Error {
public:
    enum class Reason { NoName, Absent, NoPermission, Folder, Unreadable, TooLarge };
    // detail: the system's words for Unreadable
    XfsFileError(Reason reason, QString path, std::int64_t size = 0, const QString& detail = {});
    Reason reason() const noexcept { return reason_; }
    const QString& path() const noexcept { return path_; }
    // Why, without the path: "no existe", "es una carpeta, no un archivo"...
    const QString& why() const noexcept { return why_; }

private:
    Reason reason_;
    QString path_;
    QString why_;
};

// Throws RemoteFileNameError for a file whose name no download server can hold, XfsFileError when the entry
// cannot be looked up, or when the file is 2 GiB or larger (the fetch list carries sizes as 32-bit signed
// values). Any entry is taken, a folder too, as the window's chooser
// hands over whatever it was given.
XfsFile lookUpXfsFile(const QString& path);
