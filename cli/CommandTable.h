#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class FetchStore;
class Journal;
class Keyring;
class LoginPassword;
class PendingChanges;
class Publisher;
struct Hazards;
struct Invocation;
struct Output;
namespace SettingsFile {
struct Loaded;
}

// The command line's one description of itself. The parser, main.cpp's dispatch, --help (and so the
// manual page made from it) and the bash completion are all made from these rows: a command or an option
// is added, renamed or given a value here, and nowhere else.

// What main.cpp makes before a command runs, each step on top of the ones before it.
enum class Needs {
    Journal,   // this machine's journal: no settings, no server
    Settings,  // the settings file
    Store,     // the keyring and a store, not yet given a password
    Password,  // the password found, or the run ends before anything is sent
    Publisher, // the publisher, on that store
};

// What main.cpp made for the command: everything up to its Needs, the rest null.
struct Made {
    const Journal* journal = nullptr;
    const SettingsFile::Loaded* settings = nullptr;
    Keyring* keyring = nullptr;
    FetchStore* store = nullptr;
    const LoginPassword* password = nullptr;
    const PendingChanges* pending = nullptr;
    Publisher* publisher = nullptr;
};

// What the completion offers as an option's (or a command's word's) value.
enum class Offer { Nothing, Files, Choices, Commands };

// Keeps what was given in the invocation: a switch is read only when given, with an empty value. Throws
// UsageError for a value it does not take, naming the option as typed.
using Reader = void (*)(Invocation& invocation, const QString& value, const QString& option);

struct Option {
    QString name{};        // without the dashes
    QString value{};       // what it takes, as the help names it; empty: a switch
    QString help{};        // one line of --help
    QStringList choices{}; // the values it takes; shown in the synopsis and offered by the completion
    Offer offer = Offer::Nothing;
    // Given, the value must be one of the choices, or this is said (%1 the value, %2 the choices).
    QString badChoice{};
    // Not given, it is read with this value.
    QString byDefault{};
    bool required = false;
    // The hazard it lets a publish go through with, if any.
    bool Hazards::*allows = nullptr;
    // Taken only after this word of the command (password set --stdin).
    QString onlyAfter{};
    // The spelling it had until this release: still taken, with a notice, and shown nowhere.
    QString formerName{};
    // Given, the command needs no more than this (history --local: the journal alone).
    std::optional<Needs> narrows{};
    Reader read = nullptr;
};

// One of the words a command may take after its name, and what the command does with it.
struct Choice {
    QString word{};
    QString help{}; // a paragraph of --help
};

// A word the command takes after its name: a file (release MANIFIESTO) or one of a few (password set).
struct Word {
    QString name{}; // as the help names it
    Offer offer = Offer::Nothing;
    std::vector<Choice> choices{}; // for Offer::Choices
    // Whatever follows it may be a secret (a password typed there): refused without repeating it.
    bool restMayBeSecret = false;
    // It may be left out (help alone is the whole help).
    bool optional = false;
    Reader read = nullptr;
};

struct Command {
    QString name{};
    QString help{}; // the paragraph of --help; with a word of choices, each choice has its own
    std::optional<Word> word{};
    QStringList formats{}; // the first is the default; none: no --format
    QString formatsHelp{}; // what --format changes beyond the form of the output, if anything
    std::vector<Option> options{};
    // Command lines as an operator types them, for its help and the manual page: each "command # what it
    // does".
    QStringList examples{};
    Needs needs = Needs::Publisher;
    // Without a password it still runs, on the journal alone, saying why.
    bool journalWithoutPassword = false;
    // Without a password it still runs, on the settings alone.
    bool settingsWithoutPassword = false;
    int (*run)(const Invocation& invocation, const Made& made, const Output& output) = nullptr;
};

// In the order --help lists them.
const std::vector<Command>& commands();
// The command's options, --format first when it has formats.
std::vector<Option> optionsOf(const Command& command);
const Command* commandNamed(const QString& name);
// The options taken before the command; afterCommand: also among its own (--config, --help).
struct GlobalOption {
    Option option{};
    QString shortName{};
    bool afterCommand = false;
};
const std::vector<GlobalOption>& globalOptions();

// A mistake in what was typed: said with Texts::usageError, exit code 2, pointing at the help of the
// command it was typed for (the whole help when there is none).
struct UsageError {
    QString message{};
    // The command whose help it points at; empty: the whole help; not given: the one being read.
    std::optional<QString> command{};
};
// A message and, when the name typed is near some known one, the suggestion: "… "publsh". ¿Quiso decir
// "publish"?".
QString withSuggestion(const QString& message, const QString& typed, const QStringList& known,
                       const QString& prefix = {});
// The message of a UsageError as the operator reads it: "fetch-publisher: … (fetch-publisher show --help)".
QString usageErrorText(const QString& message, const QString& command = {});
// The options that allow each hazard, as the operator types them ("--allow-duplicate y --allow-…").
QString optionsAllowing(const Hazards& hazards);
QStringList commandNames();
// The commands' names as a sentence ("show, publish … y log-table").
QString commandNamesSentence();
// A list as a sentence: "a, b y c" with Texts::listAnd.
QString sentenceOf(const QStringList& items, const QString& last);
