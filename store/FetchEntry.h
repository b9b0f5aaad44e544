#pragma once

#include <QString>

#include <cstdint>

// One row of the fetch list: a file every game client must fetch.
struct FetchEntry {
    std::int32_t applicationId = 0;
    QString verb;
    QString localFileOrDir;
    QString remoteFile;
    std::int32_t fileVersion = 0;
    std::int32_t fileSize = 0;
};
