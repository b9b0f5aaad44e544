#include "cli/CommandLine.h"

#include "cli/CliTexts.h"
#include "cli/Logging.h"
#include "core/Texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cerrno>

namespace {

// --help: the command's help when given after one, the whole help before.
struct HelpAsked {
    const Command* command = nullptr;
};

// The option as QCommandLineParser takes it: its name last, which is the one messages use.
QCommandLineOption parserOption(const Option& option, const QString& shortName = QString())
{
    QStringList names;
    if (!shortName.isEmpty())
        names << shortName;
    if (!option.formerName.isEmpty())
        names << option.formerName;
    names << option.name;
    if (option.value.isEmpty())
        return QCommandLineOption(names);
    return QCommandLineOption(names, QString(), option.value);
}

// The option as it was typed ("-x", "--dry-run=yes"), found by its name.
QString asTyped(const QStringList& arguments, const QString& name)
{
    for (const QString& argument : arguments.sliced(1)) {
        if (argument == QLatin1String("--"))
            break;
        const QString bare = argument.section(u'=', 0, 0);
        if (bare == u'-' + name || bare == QLatin1String("--") + name)
            return argument;
    }
    return name;
}

// What QCommandLineParser lets through: an option given twice (it would keep the last), and an option taken
// as the value of the one before it (`--version --limit 1206`). A value that begins with "--" goes only as
// --option=VALUE.
void refuseAmbiguity(const QCommandLineParser& parser, const QStringList& arguments,
                     const QList<QCommandLineOption>& options)
{
    const QStringList given = parser.optionNames();
    for (const QCommandLineOption& option : options) {
        const QStringList names = option.names();
        const auto times = std::count_if(given.cbegin(), given.cend(),
                                         [&](const QString& name) { return names.contains(name); });
        const QString longName = QStringLiteral("--") + names.constLast();
        if (times > 1)
            throw UsageError{Texts::repeatedOption.arg(longName)};
        if (times == 0 || option.valueName().isEmpty())
            continue;
        const QString value = parser.value(names.constLast());
        if (!value.startsWith(QLatin1String("--")))
            continue;
        const bool joined = std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
            return arguments.contains(QStringLiteral("--") + name + u'=' + value) ||
                   arguments.contains(u'-' + name + u'=' + value);
        });
        if (!joined)
            throw UsageError{Texts::optionAsValue.arg(longName, value)};
    }
}

// A password given as an argument is visible to every account in the list of processes: refused whoever
// takes it, without repeating it.
void refusePasswordArgument(const QStringList& arguments)
{
    for (const QString& argument : arguments.sliced(1)) {
        if (argument == QLatin1String("--"))
            break;
        const QString name = argument.section(u'=', 0, 0);
        if (name == QLatin1String("--password") || name == QLatin1String("-password"))
            throw UsageError{Texts::passwordOnCommandLine};
    }
}

// QCommandLineParser's own messages are English: ours name the option the way it was typed. Besides an
// unknown option, it refuses a value option given last (no value follows) and a value given to an option
// that takes none.
void parseOrThrow(QCommandLineParser& parser, const QStringList& arguments,
                  const QList<QCommandLineOption>& options)
{
    if (parser.parse(arguments)) {
        refuseAmbiguity(parser, arguments, options);
        return;
    }
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString unknown = parser.unknownOptionNames().constFirst();
        QStringList known;
        for (const QCommandLineOption& option : options) {
            for (const QString& name : option.names()) {
                if (name.size() > 1)
                    known << name;
            }
        }
        throw UsageError{
            withSuggestion(Texts::unknownOption.arg(asTyped(arguments, unknown).section(u'=', 0, 0)), unknown,
                           known, QStringLiteral("--"))};
    }
    for (const QCommandLineOption& option : options) {
        for (const QString& name : option.names()) {
            const QString typed = asTyped(arguments, name);
            if (typed == name)
                continue;
            if (option.valueName().isEmpty() && typed.contains(u'='))
                throw UsageError{Texts::unexpectedArgument.arg(typed)};
            if (!option.valueName().isEmpty() && typed == arguments.constLast())
                throw UsageError{Texts::missingValue.arg(typed)};
        }
    }
    throw UsageError{parser.errorText()};
}

// The word after the command's name (release MANIFIESTO, password set), and the options that go only with
// one of its choices.
void readWord(const Command& command, QStringList& positional, const QCommandLineParser& parser,
              Invocation& invocation)
{
    const Word& word = *command.word;
    QStringList choices;
    for (const Choice& choice : word.choices)
        choices << choice.word;
    if (positional.isEmpty() && word.optional)
        return;
    if (positional.isEmpty())
        throw UsageError{
            Texts::missingOption.arg(choices.isEmpty() ? word.name : choices.join(QStringLiteral(" | ")))};
    const QString given = positional.takeFirst();
    if (!choices.isEmpty() && !choices.contains(given))
        throw UsageError{withSuggestion(
            Texts::badWord.arg(command.name, sentenceOf(choices, Texts::listOr), given), given, choices)};
    // help COMMAND: an unknown one is pointed at the whole help, which lists them all.
    if (word.offer == Offer::Commands && !commandNamed(given))
        throw UsageError{withSuggestion(Texts::unknownCommand.arg(given), given, commandNames()), QString()};
    word.read(invocation, given, QString());
    for (const Option& option : command.options) {
        if (!option.onlyAfter.isEmpty() && option.onlyAfter != given && parser.isSet(option.name))
            throw UsageError{Texts::unexpectedArgument.arg(QStringLiteral("--") + option.name)};
    }
    // Whatever follows could be the password itself: it is not repeated.
    if (word.restMayBeSecret && !positional.isEmpty())
        throw UsageError{Texts::passwordOnCommandLine};
}

Invocation parseCommandOf(const Command* command, Invocation invocation, const QStringList& arguments,
                          bool configGiven, const Output& output);

Invocation parseCommand(Invocation invocation, const QStringList& arguments, bool configGiven,
                        const Output& output)
{
    const Command* command = commandNamed(invocation.command);
    if (!command)
        throw UsageError{withSuggestion(Texts::unknownCommand.arg(invocation.command), invocation.command,
                                        commandNames())};
    // A mistake in the command's options points at the command's own help.
    try {
        return parseCommandOf(command, std::move(invocation), arguments, configGiven, output);
    } catch (UsageError& error) {
        if (!error.command)
            error.command = command->name;
        throw;
    }
}

Invocation parseCommandOf(const Command* command, Invocation invocation, const QStringList& arguments,
                          bool configGiven, const Output& output)
{
    // --config where the operator puts it: before the command or among its options; --help as well.
    QList<QCommandLineOption> parserOptions;
    for (const GlobalOption& global : globalOptions()) {
        if (global.afterCommand)
            parserOptions << parserOption(global.option, global.shortName);
    }
    const std::vector<Option> options = optionsOf(*command);
    for (const Option& option : options)
        parserOptions << parserOption(option);
    QCommandLineParser parser;
    parser.addOptions(parserOptions);
    parseOrThrow(parser, arguments, parserOptions);
    if (parser.isSet(QStringLiteral("help")))
        throw HelpAsked{command};
    if (parser.isSet(QStringLiteral("config"))) {
        if (configGiven)
            throw UsageError{Texts::repeatedOption.arg(QStringLiteral("--config"))};
        invocation.configFile = parser.value(QStringLiteral("config"));
    }
    const QStringList given = parser.optionNames();
    for (const Option& option : options) {
        if (!option.formerName.isEmpty() && given.contains(option.formerName))
            output.error(Texts::renamedOption.arg(QStringLiteral("--") + option.formerName,
                                                  QStringLiteral("--") + option.name));
    }

    QStringList positional = parser.positionalArguments();
    if (command->word)
        readWord(*command, positional, parser, invocation);
    if (!positional.isEmpty())
        throw UsageError{Texts::unexpectedArgument.arg(positional.constFirst())};

    invocation.needs = command->needs;
    for (const Option& option : options) {
        const QString typed =
            QStringLiteral("--") + (given.contains(option.formerName) ? option.formerName : option.name);
        if (!parser.isSet(option.name)) {
            if (option.required)
                throw UsageError{Texts::missingOption.arg(typed)};
            if (!option.byDefault.isEmpty())
                option.read(invocation, option.byDefault, typed);
            continue;
        }
        const QString value = parser.value(option.name);
        if (!option.badChoice.isEmpty() && !option.choices.contains(value))
            throw UsageError{option.badChoice.arg(value, option.choices.join(u'|'))};
        option.read(invocation, value, typed);
        if (option.narrows)
            invocation.needs = std::min(invocation.needs, *option.narrows);
    }
    return invocation;
}

} // namespace

void Output::data(const QByteArray& bytes) const
{
    data(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void Output::data(std::string_view bytes) const
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
        lostErrno_ = errno;
}

void Output::checkWritten() const
{
    if (std::ferror(out))
        throw OutputLost{};
}

void Output::line(const QString& text) const
{
    data((text + u'\n').toUtf8());
}

void Output::error(const QString& text) const
{
    const QByteArray bytes = (text + u'\n').toUtf8();
    if (std::fflush(out) != 0) // keeps the order of lines when both go to one terminal
        lostErrno_ = errno;
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), err);
}

int Output::finish(int exitCode, Written written) const
{
    if (std::fflush(out) != 0)
        lostErrno_ = errno;
    if (!std::ferror(out))
        return exitCode;
    if (lostErrno_ == EPIPE && written == Written::Result)
        return exitCode;
    error(Texts::outputNotWritten.arg(qt_error_string(lostErrno_)));
    return written == Written::Result ? ExitCode::failed : exitCode;
}

std::variant<Invocation, int> parseCommandLine(const QStringList& arguments, const Output& output)
{
    QCommandLineParser global;
    // Everything after the command is the command's own.
    global.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    QList<QCommandLineOption> options;
    for (const GlobalOption& option : globalOptions())
        options << parserOption(option.option, option.shortName);
    global.addOptions(options);
    try {
        refusePasswordArgument(arguments);
        parseOrThrow(global, arguments, options);
        if (global.isSet(QStringLiteral("help")))
            throw HelpAsked{};
        if (global.isSet(QStringLiteral("version"))) {
            output.line(Texts::commandLineVersion.arg(QCoreApplication::applicationVersion()));
            return output.finish(ExitCode::done);
        }
        Invocation invocation;
        invocation.configFile = global.value(QStringLiteral("config"));
        const QStringList rest = global.positionalArguments();
        if (rest.isEmpty())
            return invocation; // the window's
        invocation.command = rest.constFirst();
        std::variant<Invocation, int> parsed =
            parseCommand(invocation, rest, global.isSet(QStringLiteral("config")), output);
        if (std::holds_alternative<Invocation>(parsed))
            qCDebug(cliLog).noquote() << "command:" << invocation.command;
        return parsed;
    } catch (const HelpAsked& asked) {
        output.data((asked.command ? commandHelp(*asked.command) : commandLineHelp()).toUtf8());
        return output.finish(ExitCode::done);
    } catch (const UsageError& error) {
        output.error(usageErrorText(error.message, error.command.value_or(QString())));
        return ExitCode::badUsage;
    }
}
