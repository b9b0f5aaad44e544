// The window's module: the window on QApplication, made of what StartUp makes for both front ends, with the
// window's own seams (message boxes, the password dialog, the file chooser).

#include "WindowMain.h"

#include "StartUp.h"
#include "app/DesktopSetup.h"
#include "app/FileChooser.h"
#include "app/MessageBoxMessenger.h"
#include "app/PasswordDialog.h"
#include "app/TForm1.h"
#include "app/commands/Commands.h"
#include "core/Process.h"
#include "core/ServerStatus.h"
#include "store/Error.h"

#include <QApplication>
#include <QDir>

int fetchPublisherWindow(int& argc, char** argv, const QString& configFile, int (*takeOver)(QWidget& window))
{
    process::identifyDesktopApplication();
    process::surviveOwnTermination();
    QApplication application(argc, argv);
    setUpDesktop(application);
    MessageBoxMessenger messenger;
    DialogPasswordPrompt prompt;
    StartUp startUp;
    try {
        startUp.loadSettings(configFile);
    } catch (const Error& error) {
        messenger.show(error.message());
        return 1;
    }
    FetchStore& store = startUp.makeStore(prompt, messenger);
    startUp.logInWithPassword();
    Publisher& publisher = startUp.makePublisher(messenger, QStringLiteral("window"));
    DialogFileChooser fileChooser;
    Commands commands(publisher, messenger, messenger, fileChooser, startUp.settings().download);
    TForm1 window(commands, QDir(startUp.stateFolder()).filePath(QStringLiteral("window.ini")));
    showConnectionsIn(window, store);
    for (const QString& warning : std::as_const(startUp.settings().warnings))
        window.showWarning(warning);
    if (takeOver)
        return takeOver(window);
    window.show();
    return QApplication::exec();
}
