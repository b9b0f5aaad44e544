#pragma once

#include "store/FetchColumns.h"

#include <QString>

#include <cstdint>
#include <variant>

// One row of the fetch list: a file every game client must fetch. Two entries are the same entry when every
// value is the same, byte for byte: what a hazard check counts, a release may not name twice, and undo takes
// back one of.
struct FetchEntry {
    std::int32_t applicationId = 0;
    QString verb;
    QString localFileOrDir;
    QString remoteFile;
    std::int32_t fileVersion = 0;
    std::int32_t fileSize = 0;

    friend bool operator==(const FetchEntry&, const FetchEntry&) = default;

    // One column's value, by its place in FetchColumns: an integer or a text.
    using Value = std::variant<std::int32_t, QString>;
    Value value(std::size_t column) const
    {
        switch (static_cast<FetchColumns::Column>(column)) {
        case FetchColumns::ApplicationId:
            return applicationId;
        case FetchColumns::Verb:
            return verb;
        case FetchColumns::LocalFileOrDir:
            return localFileOrDir;
        case FetchColumns::RemoteFile:
            return remoteFile;
        case FetchColumns::FileVersion:
            return fileVersion;
        case FetchColumns::FileSize:
            break;
        }
        return fileSize;
    }
    void setValue(std::size_t column, const Value& value)
    {
        const auto number = [&] {
            return std::holds_alternative<std::int32_t>(value) ? std::get<std::int32_t>(value) : 0;
        };
        const auto text = [&] {
            return std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString();
        };
        switch (static_cast<FetchColumns::Column>(column)) {
        case FetchColumns::ApplicationId:
            applicationId = number();
            break;
        case FetchColumns::Verb:
            verb = text();
            break;
        case FetchColumns::LocalFileOrDir:
            localFileOrDir = text();
            break;
        case FetchColumns::RemoteFile:
            remoteFile = text();
            break;
        case FetchColumns::FileVersion:
            fileVersion = number();
            break;
        case FetchColumns::FileSize:
            fileSize = number();
            break;
        }
    }
};
