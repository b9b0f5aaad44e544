// Start-up of the tool: the window built as main.cpp builds it, settings from the environment and the
// settings file, ending once the window is first exposed and painted. It must not connect. The driver times
// whole runs of this program against bench_startup_bare.

#include "app/DesktopSetup.h"
#include "app/FileChooser.h"
#include "app/MessageBoxMessenger.h"
#include "app/TForm1.h"
#include "app/commands/Commands.h"
#include "bench/Offscreen.h"
#include "bench/StartupProbe.h"
#include "core/Journal.h"
#include "core/PendingPublish.h"
#include "core/Publisher.h"
#include "core/SettingsFile.h"
#include "store/Error.h"
#include "store/FetchStore.h"

#include <QApplication>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char* argv[])
{
    preferOffscreen();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fetch-publisher"));
    setUpDesktop(application); // Qt's Spanish texts, the icon and the desktop file name, as main.cpp

    // The real messenger, as main.cpp has it; a settings error is printed instead, as a box would never
    // close.
    MessageBoxMessenger messenger;
    ConnectionSettings settings;
    try {
        settings = SettingsFile::load(SettingsFile::sourcesFor(QApplication::applicationDirPath())).settings;
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_startup_tool: %s\n", qPrintable(error.message()));
        return 1;
    }

    const QString state = stateFolder(QProcessEnvironment::systemEnvironment());
    const Journal journal(state + QStringLiteral("/publish-log.jsonl"));
    const PendingPublishes pending(state);
    FetchStore store(settings);
    Publisher publisher(store, journal, pending, messenger, QStringLiteral("window"));
    DialogFileChooser fileChooser;
    Commands commands(publisher, messenger, messenger, fileChooser);
    TForm1 Form1(commands);
    Form1.showServer(publisher.serverDescription());
    // Compared with a never-shown bare widget: Qt adds implied hints (the system menu) to the flags given.
    if (const QWidget bare(nullptr, startupWindowFlags);
        Form1.size() != startupWindowSize || Form1.windowFlags() != bare.windowFlags()) {
        std::fprintf(stderr,
                     "bench_startup_tool: the bare window no longer matches the tool's size and flags\n");
        return 1;
    }
    if (!showUntilFirstExposed(Form1)) {
        std::fprintf(stderr, "bench_startup_tool: the window was not exposed and painted\n");
        return 1;
    }
    if (store.isConnected()) {
        std::fprintf(stderr, "bench_startup_tool: the window connected while starting\n");
        return 1;
    }
    return 0;
}
