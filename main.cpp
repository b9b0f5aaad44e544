// The executable: with a command it runs the command line on QCoreApplication, without one it loads the
// window's module (WindowMain.h) and opens the window (with the settings file --config names, if any). Either
// way StartUp makes the settings, the store and the publisher, and the front end gives the seams they
// report through. The executable links Qt Core alone: Qt's graphical libraries come with the window.

#include "StartUp.h"
#include "WindowMain.h"
#include "cli/CommandLine.h"
#include "cli/ConnectionNotices.h"
#include "cli/TerminalPrompt.h"
#include "core/Messenger.h"
#include "core/Process.h"
#include "cli/CliTexts.h"
#include "core/Texts.h"
#include "platform/Module.h"
#include "store/Error.h"

#include <QCoreApplication>

#include <functional>
#include <optional>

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
    ErrorStreamMessenger notices(output);
    TerminalPrompt prompt;
    // The journal first: a command that reads only the journal needs no settings.
    StartUp startUp;
    const Journal& journal = startUp.journal();
    Made made;
    made.journal = &journal;
    if (invocation.needs == Needs::Journal)
        return run(made);

    try {
        startUp.loadSettings(invocation.configFile);
    } catch (const Error& error) {
        output.error(error.message());
        return ExitCode::badUsage;
    }
    const SettingsFile::Loaded& loaded = startUp.settings();
    for (const QString& warning : std::as_const(loaded.warnings))
        output.error(warning);
    made.settings = &loaded;
    if (invocation.needs == Needs::Settings)
        return run(made);

    FetchStore& store = startUp.makeStore(prompt, notices);
    LoginPassword& password = startUp.password();
    ConnectionNotices connections(output, store);
    store.watchConnections(std::ref(connections));
    made.keyring = &startUp.keyring();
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
    made.pending = &startUp.logInWithPassword();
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
    made.password = &password;
    if (invocation.needs == Needs::Password)
        return run(made);

    made.publisher = &startUp.makePublisher(notices, QStringLiteral("command line"));
    return run(made);
}

// Loads the window's module and runs the window; without the module, the operator is told why.
int runWindow(int& argc, char* argv[], const QString& configFile, const Output& output)
{
    const auto window = platform::moduleEntry<decltype(fetchPublisherWindow)>(
        QStringLiteral(FETCH_PUBLISHER_WINDOW_MODULE), "fetchPublisherWindow");
    if (!window.function) {
        output.error(Texts::moduleUnavailable.arg(window.file, window.problem));
        return ExitCode::failed;
    }
    return window.function(argc, argv, configFile, nullptr);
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
    return runWindow(argc, argv, invocation.configFile, output);
}
