#pragma once

#include "app/WindowCommands.h"
#include "core/DownloadSettings.h"

#include <exception>

class Confirmation;
class FileChooser;
class Messenger;
class Publisher;

// How many of the last changes Ctrl+H shows.
inline constexpr int recentChangesShown = 200;

// The window's commands, one file each. Every failure is shown after the command's own prefix and goes no
// further.
class Commands final : public WindowCommands {
public:
    // download: where each published file is asked for first; none asks nothing.
    Commands(Publisher& publisher, Messenger& messenger, Confirmation& confirmation, FileChooser& fileChooser,
             DownloadSettings download = {});

    void connectDatabase(WindowView& view) override;
    void read(WindowView& view) override;
    void chooseFile(WindowView& view) override;
    void publish(WindowView& view) override;
    void undo(WindowView& view) override;
    void history(WindowView& view) override;
    void applyTarget(WindowView& view) override;

private:
    // checkSession: whether the session is pinged first; the reload after a publish runs in the same command.
    void readAndShow(WindowView& view, bool checkSession);
    // After a publish: the list, limit and newest change it left, read again only where it cannot tell.
    void showPublished(WindowView& view);
    // The end of a read, once the last row of the list is in (or its read failed).
    void listRead(WindowView& view, std::exception_ptr failure);

    Publisher& publisher_;
    Messenger& messenger_;
    Confirmation& confirmation_;
    FileChooser& fileChooser_;
    DownloadSettings download_;
};
