#pragma once

#include "core/Journal.h"
#include "core/Publication.h"
#include "core/ServerStatus.h"

#include <QString>

#include <cstddef>
#include <optional>

class QAbstractItemModel;

// What the window's commands read from the window and show in it, by role: they never reach its widgets.
// The server it talks to, as ServerStatus has it.
class WindowView : public ServerStatus {
public:
    ~WindowView() override = default;

    // The new entry and limit, as typed.
    virtual PublicationText publicationText() const = 0;
    virtual void showVersionLimit(const QString& text) = 0;
    // The chosen target, as its position in targets(); nothing while none is chosen.
    virtual std::optional<std::size_t> chosenTarget() const = 0;
    virtual void showTarget(const QString& verb, const QString& localFileOrDir) = 0;
    virtual void showChosenFile(const QString& remoteFile, const QString& fileSize) = 0;
    // Binds the list view to the list on first use; later calls keep the binding.
    virtual void showFetchList(QAbstractItemModel& list) = 0;
    // Scrolls the list to its last row, where a new entry lands.
    virtual void showNewestEntry() = 0;
    // A warning that needs no answer (the status bar).
    virtual void showWarning(const QString& text) = 0;
    // The team's newest change, in the status bar; empty: none is known.
    virtual void showNewestChange(const QString& text) = 0;
    // A read-only table of changes, newest last, under a title that says whose history it is.
    virtual void showHistory(const QString& title, const QList<JournalRecord>& records) = 0;
};
