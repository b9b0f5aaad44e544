#pragma once

#include <QString>

// Where the game's clients download the files the fetch list names, for checking them before a publish.
struct DownloadSettings {
    // The base URL a client puts RemoteFile after (http or https). Empty: nothing is checked.
    QString url;
    // PEM certificate authorities an https server's certificate must verify against, in place of the
    // system's. Empty: the system's.
    QString caFile;
    // Bounds each file's check, redirects included: the database's connect timeout.
    int timeoutSeconds = 10;

    bool enabled() const { return !url.isEmpty(); }
};
