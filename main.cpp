// The executable: with a command it runs the command line on QCoreApplication, without one it opens the
// window (with the settings file --config names, if any). Either way it owns the settings, the store and the
// seams the front ends report through.

#include "app/DesktopSetup.h"
#include "app/FileChooser.h"
#include "app/MessageBoxMessenger.h"
#include "app/PasswordDialog.h"
#include "app/TForm1.h"
#include "app/commands/Commands.h"
#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/ConnectionNotices.h"
#include "cli/TerminalPrompt.h"
#include "core/Journal.h"
#include "core/LazyDesktopKeyring.h"
#include "core/LoginPassword.h"
#include "core/Messenger.h"
#include "core/Process.h"
#include "core/Publisher.h"
#include "core/ServerStatus.h"
#include "core/SettingsFile.h"
#include "core/StateFolder.h"
#include "core/Texts.h"
#include "core/change/PendingChange.h"
#include "store/Error.h"
#include "store/FetchStore.h"

#include <QApplication>
#include <QDir>

#include <chrono>

namespace {

class ErrorStreamMessenger final : public Messenger {
public:
    explicit ErrorStreamMessenger(const Output& output)
        : output_(output)
    {}
    void show(const QString& text) override { output_.error(text); }

private:
    const Output& output_;
};

// The keyring waits as long as a server may take to accept a connection.
std::chrono::milliseconds keyringPatience(const ConnectionSettings& settings)
{
    return std::chrono::seconds(settings.connectTimeoutSeconds);
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("fetch-publisher"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FETCH_PUBLISHER_VERSION));
}

// Makes what the command needs, in order, and runs it as soon as it has that much.
int runCommandLine(int argc, char* argv[], const Invocation& invocation, const Output& output)
{
    const QCoreApplication application(argc, argv);
    // Ctrl+C or SIGTERM never ends a run without a word on what the server holds.
    process::catchInterruptions();
    const Command& command = *commandNamed(invocation.command);
    const auto run = [&](const Made& made) { return command.run(invocation, made, output); };
    Made made;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The journal and the record of a publish in flight, shared by both front ends.
    const QString state = stateFolder(environment);
    const Journal journal = Journal::inStateFolder(state);
    made.journal = &journal;
    if (invocation.needs == Needs::Journal)
        return run(made);

    SettingsFile::Loaded loaded;
    try {
        loaded = SettingsFile::load(SettingsFile::sourcesFor(QCoreApplication::applicationDirPath(),
                                                             invocation.configFile, environment));
    } catch (const Error& error) {
        output.error(error.message());
        return ExitCode::badUsage;
    }
    for (const QString& warning : std::as_const(loaded.warnings))
        output.error(warning);
    made.settings = &loaded;
    if (invocation.needs == Needs::Settings)
        return run(made);

    LazyDesktopKeyring keyring(keyringPatience(loaded.settings));
    ErrorStreamMessenger notices(output);
    TerminalPrompt prompt;
    LoginPassword password(loaded, keyring, prompt, notices);
    FetchStore store(loaded.settings);
    ConnectionNotices connections(output, store);
    store.watchConnections(std::ref(connections));
    made.keyring = &keyring;
    made.store = &store;
    if (invocation.needs == Needs::Store)
        return run(made);

    // A pipeline learns at once, before anything is sent, that it has no password to log in with.
    if (!password.prepare()) {
        if (command.journalWithoutPassword) {
            output.error(Texts::historyTeamLogUnread.arg(Texts::passwordNowhere.arg(password.account()),
                                                         journal.path()));
            return run(Made{.journal = &journal, .settings = &loaded, .store = &store});
        }
        if (command.settingsWithoutPassword)
            return run(Made{.journal = &journal, .settings = &loaded});
        output.error(Texts::usageError.arg(Texts::passwordNowhere.arg(password.account())));
        return ExitCode::badUsage;
    }
    store.takePasswordsFrom(password);
    // Whose lock a publish waits for is asked on a session of its own: with the password of the settings,
    // when the login took it from there (the keyring is asked on this thread only, and nobody twice).
    store.watchLockWaits([&](bool waiting, const LockWait& wait) {
        using Place = PasswordOrigin::Place;
        const Place place = password.origin().place;
        const bool fromSettings =
            place == Place::Variable || place == Place::File || place == Place::SystemFile;
        connections.lockWait(waiting, wait, loaded.settings,
                             waiting && fromSettings ? std::optional<QString>(loaded.settings.password)
                                                     : std::nullopt);
    });
    const PendingChanges pending(state);
    made.password = &password;
    made.pending = &pending;
    if (invocation.needs == Needs::Password)
        return run(made);

    Publisher publisher(store, journal, pending, notices, QStringLiteral("command line"));
    made.publisher = &publisher;
    return run(made);
}

int runWindow(int argc, char* argv[], const QString& configFile)
{
    process::identifyDesktopApplication();
    process::surviveOwnTermination();
    QApplication application(argc, argv);
    setUpDesktop(application);
    MessageBoxMessenger messenger;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    SettingsFile::Loaded loaded;
    try {
        loaded = SettingsFile::load(
            SettingsFile::sourcesFor(QApplication::applicationDirPath(), configFile, environment));
    } catch (const Error& error) {
        messenger.show(error.message());
        return 1;
    }

    const QString state = stateFolder(environment);
    const Journal journal = Journal::inStateFolder(state);
    const PendingChanges pending(state);
    LazyDesktopKeyring keyring(keyringPatience(loaded.settings));
    DialogPasswordPrompt prompt;
    LoginPassword password(loaded, keyring, prompt, messenger);
    FetchStore store(loaded.settings);
    store.takePasswordsFrom(password);
    Publisher publisher(store, journal, pending, messenger, QStringLiteral("window"));
    DialogFileChooser fileChooser;
    Commands commands(publisher, messenger, messenger, fileChooser, loaded.download);
    TForm1 window(commands, QDir(state).filePath(QStringLiteral("window.ini")));
    showConnectionsIn(window, store);
    for (const QString& warning : std::as_const(loaded.warnings))
        window.showWarning(warning);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    process::prepareConsole();
    nameApplication();
    const Output output;

    // Read before any application object: whether there is a command decides which one to make.
    const auto parsed = parseCommandLine(process::arguments(argc, argv), output);
    if (const int* exitCode = std::get_if<int>(&parsed))
        return *exitCode;
    const Invocation& invocation = std::get<Invocation>(parsed);
    if (!invocation.command.isEmpty())
        return runCommandLine(argc, argv, invocation, output);
    if (!process::displayAvailable(QProcessEnvironment::systemEnvironment())) {
        output.error(Texts::noDisplay.arg(commandNamesSentence()));
        return ExitCode::badUsage;
    }
    return runWindow(argc, argv, invocation.configFile);
}
