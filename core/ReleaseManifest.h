#pragma once

#include "store/FetchEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// A release: several entries published together, with one new limit, as a manifest lists them:
//
//   {"limit": 1206,
//    "entries": [{"target": "graphics", "file": "Graphics_1206.xfs", "version": 1206}, ...]}
//
// limit and version take a JSON integer, or a text read as the window's number fields read theirs ("$4B6",
// "0x4B6"); target is root, avatar, graphics or sound; file is the .xfs file, relative to the manifest's
// folder unless absolute, and gives RemoteFile and FileSize. No other field is taken, so a misspelt one is
// never silently passed over.
struct ReleaseEntry {
    FetchEntry entry;
    QString path; // the file on disk
};

struct Release {
    QList<ReleaseEntry> entries; // in the manifest's order
    std::int32_t versionLimit = 0;
};

// Throws Error, in the operator's words, naming the manifest, the entry (its number from 1, and its file
// when known) and the field.
Release readReleaseManifest(const QString& manifest);
// The same from the manifest's bytes: manifest names it in messages, folder is where relative files start.
Release parseReleaseManifest(const QByteArray& json, const QString& manifest, const QString& folder);
