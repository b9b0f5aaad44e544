#pragma once

#include "core/DownloadSettings.h"
#include "core/Publisher.h"

#include <QStringList>

// What stands between a change and the server that the operator may still allow, asked the same way for
// every front end: the download server not holding a file as its entry says, and a hazard (the same entry
// again, a lower limit). Each front end answers in its own way: the window in a Sí/No box, the command line
// from its options.
class ChangeQuestions {
public:
    virtual ~ChangeQuestions() = default;
    // The download server does not hold these files as their entries say (each described): send anyway?
    virtual bool sendDespiteDownloads(const QStringList& refused) = 0;
    // The change meets these hazards on the server, named in named: allow them and send it again?
    virtual bool allowHazards(const Hazards& found, const QString& named) = 0;
    // Around the waits on the servers, for a front end that shows them.
    virtual void waiting(bool /*on*/) {}
};

// What the download server said of a change's files; the change records it (Passed, or Skipped when the
// operator sent it all the same or asked not to check).
struct DownloadStep {
    bool send = true; // false: the operator did not want it sent despite a refusal
    QStringList passed;
    QStringList refused;
};
// Asks the download server for every file of the change, unless there is none or skip says not to. Throws
// Error when the download settings cannot be used.
DownloadStep checkDownloadServer(Change& change, const DownloadSettings& settings, bool skip,
                                 ChangeQuestions& questions);

// Sends the change with the hazards allowed; one found beyond them is asked about and, when allowed, the
// change sent again, as often as new ones are found. A result with refusedHazards was not sent.
ChangeResult applyAsking(Publisher& publisher, const Change& change, Hazards allowed,
                         ChangeQuestions& questions);
