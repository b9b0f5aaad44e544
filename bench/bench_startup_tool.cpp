// Start-up of the tool: the window built as main.cpp builds it (runWindow), settings from the environment and
// the settings file, the keyring and the password's sources, ending once the window is first exposed and
// painted. It must not connect, nor load a library the first paint does not need (the keyring's QtKeychain,
// Qt Network, libcurl: the modules stay unloaded). The driver times whole runs of this program against
// bench_startup_bare. With --libraries it then lists the shared libraries loaded by the first paint.

#include "app/DesktopSetup.h"
#include "app/FileChooser.h"
#include "app/MessageBoxMessenger.h"
#include "app/PasswordDialog.h"
#include "app/TForm1.h"
#include "app/commands/Commands.h"
#include "bench/Offscreen.h"
#include "bench/StartupProbe.h"
#include "core/Journal.h"
#include "core/LazyDesktopKeyring.h"
#include "core/LoginPassword.h"
#include "core/Process.h"
#include "core/Publisher.h"
#include "core/ServerStatus.h"
#include "core/SettingsFile.h"
#include "core/StateFolder.h"
#include "core/change/PendingChange.h"
#include "store/Error.h"
#include "store/FetchStore.h"

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>

#include <chrono>
#include <cstdio>

int main(int argc, char* argv[])
{
    preferOffscreen();
    QApplication::setApplicationName(QStringLiteral("fetch-publisher"));
    process::identifyDesktopApplication();
    QApplication application(argc, argv);
    setUpDesktop(application); // Qt's Spanish texts, the icon and the desktop file name, as main.cpp

    // The real messenger, as main.cpp has it; a settings error is printed instead, as a box would never
    // close.
    MessageBoxMessenger messenger;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    SettingsFile::Loaded loaded;
    try {
        loaded =
            SettingsFile::load(SettingsFile::sourcesFor(QApplication::applicationDirPath(), {}, environment));
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_startup_tool: %s\n", qPrintable(error.message()));
        return 1;
    }

    const QString state = stateFolder(environment);
    const Journal journal = Journal::inStateFolder(state);
    const PendingChanges pending(state);
    LazyDesktopKeyring keyring(std::chrono::seconds(loaded.settings.connectTimeoutSeconds));
    DialogPasswordPrompt prompt;
    LoginPassword password(loaded, keyring, prompt, messenger);
    FetchStore store(loaded.settings);
    store.takePasswordsFrom(password);
    Publisher publisher(store, journal, pending, messenger, QStringLiteral("window"));
    DialogFileChooser fileChooser;
    Commands commands(publisher, messenger, messenger, fileChooser, loaded.download);
    TForm1 Form1(commands, QDir(state).filePath(QStringLiteral("window.ini")));
    showConnectionsIn(Form1, store);
    for (const QString& warning : std::as_const(loaded.warnings))
        Form1.showWarning(warning);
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
    const QStringList libraries = loadedLibraries();
    for (const QString& library : libraries) {
        if (library.contains(QLatin1String("fetch-publisher-"))) {
            std::fprintf(stderr, "bench_startup_tool: a module was loaded before the first paint: %s\n",
                         qPrintable(library));
            return 1;
        }
    }
    reportLibraries(argc, argv);
    return 0;
}
