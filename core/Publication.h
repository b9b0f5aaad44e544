#pragma once

#include "store/FetchEntry.h"

#include <QString>

#include <cstdint>

// Every publish is for this application.
inline constexpr std::int32_t applicationId = 701;

// A new entry and limit as the operator typed them, before any conversion.
struct PublicationText {
    QString applicationId = QString::number(::applicationId);
    QString verb;
    QString localFileOrDir;
    QString remoteFile;
    QString fileVersion;
    QString fileSize;
    QString versionLimit;
};

// What a publish writes: the entry, and the limit it sets for its application.
struct Publication {
    FetchEntry entry;
    std::int32_t versionLimit = 0;
};

// Converts every number field first, so a bad one stops the publish before anything is sent. Throws Error
// with the conversion message of the first field that is not a 32-bit integer.
Publication toPublication(const PublicationText& text);
