#pragma once

#include <QString>

#include <cstdint>

// What the fetch list takes from a chosen .xfs file: its bare name and its size in bytes. Only the
// directory entry is looked up; the file is never opened.
struct XfsFile {
    QString remoteFile;
    std::int32_t fileSize = 0;
};

// Throws Error with the operator's message when the entry cannot be looked up, or when the file is 2 GiB
// or larger (the fetch list carries sizes as 32-bit signed values).
XfsFile lookUpXfsFile(const QString& path);
