#include "cli/CommandLine.h"

#include "core/Texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimeZone>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

struct UsageError {
    QString message;
};

// --help given after a command: answered as before it.
struct HelpAsked {};

QCommandLineOption valueOption(const char* name)
{
    return QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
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
    if (!parser.unknownOptionNames().isEmpty())
        throw UsageError{Texts::unknownOption.arg(
            asTyped(arguments, parser.unknownOptionNames().constFirst()).section(u'=', 0, 0))};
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

QString formatOf(const QCommandLineParser& parser, const QStringList& allowed)
{
    if (!parser.isSet(QStringLiteral("format")))
        return allowed.constFirst();
    const QString format = parser.value(QStringLiteral("format"));
    if (!allowed.contains(format))
        throw UsageError{Texts::badFormat.arg(format, allowed.join(u'|'))};
    return format;
}

QString required(const QCommandLineParser& parser, const char* name)
{
    const QString option = QString::fromLatin1(name);
    if (!parser.isSet(option))
        throw UsageError{Texts::missingOption.arg(QStringLiteral("--") + option)};
    return parser.value(option);
}

// A moment as the operator may write it: a date (its midnight) or a date and time, in UTC unless an offset
// is given.
std::optional<QDateTime> momentOf(const QString& text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid() && text.size() == 10)
        return QDateTime(date, QTime(0, 0), QTimeZone::utc());
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid() || !text.contains(u'T'))
        return std::nullopt;
    if (moment.timeSpec() == Qt::LocalTime)
        moment.setTimeZone(QTimeZone::utc());
    return moment.toUTC();
}

void readHistoryOptions(const QCommandLineParser& parser, Invocation& invocation)
{
    if (parser.isSet(QStringLiteral("limit"))) {
        const QString text = parser.value(QStringLiteral("limit"));
        bool isNumber = false;
        const int limit = text.toInt(&isNumber);
        if (!isNumber || limit < 1 || !text.front().isDigit())
            throw UsageError{Texts::badHistoryLimit.arg(text)};
        invocation.historyLimit = limit;
    }
    if (parser.isSet(QStringLiteral("since"))) {
        const QString text = parser.value(QStringLiteral("since"));
        const std::optional<QDateTime> since = momentOf(text);
        if (!since)
            throw UsageError{Texts::badHistorySince.arg(text)};
        invocation.historySince = *since;
    }
    invocation.historyServer = parser.value(QStringLiteral("server"));
    invocation.historyOperator = parser.value(QStringLiteral("operator"));
    invocation.historyFile = parser.value(QStringLiteral("file"));
    invocation.historyLocal = parser.isSet(QStringLiteral("local"));
}

Invocation parseCommand(Invocation invocation, const QStringList& arguments, bool configGiven)
{
    QCommandLineParser parser;
    const QString& command = invocation.command;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    // Where the operator puts it: before the command or among its options.
    const QCommandLineOption config = valueOption("config");
    QList<QCommandLineOption> options{help, config};
    if (command == QLatin1String("show") || command == QLatin1String("verify") ||
        command == QLatin1String("check")) {
        options << valueOption("format");
    } else if (command == QLatin1String("history")) {
        for (const char* name : {"format", "limit", "since", "server", "operator", "file"})
            options << valueOption(name);
        options << QCommandLineOption(QStringLiteral("local"));
    } else if (command == QLatin1String("publish")) {
        for (const char* name : {"target", "file", "version", "limit"})
            options << valueOption(name);
        for (const char* name : {"dry-run", "allow-duplicate", "allow-lower-limit", "skip-download-check"})
            options << QCommandLineOption(QString::fromLatin1(name));
    } else if (command == QLatin1String("release")) {
        for (const char* name : {"dry-run", "allow-duplicate", "allow-lower-limit", "skip-download-check"})
            options << QCommandLineOption(QString::fromLatin1(name));
    } else if (command == QLatin1String("undo")) {
        options << QCommandLineOption(QStringLiteral("dry-run")) << valueOption("change");
    } else if (command == QLatin1String("log-table")) {
        options << QCommandLineOption(QStringLiteral("sql"));
    } else if (command == QLatin1String("password")) {
        options << QCommandLineOption(QStringLiteral("stdin"));
    } else {
        throw UsageError{Texts::unknownCommand.arg(command)};
    }
    parser.addOptions(options);
    parseOrThrow(parser, arguments, options);
    if (parser.isSet(help))
        throw HelpAsked{};
    if (parser.isSet(config)) {
        if (configGiven)
            throw UsageError{Texts::repeatedOption.arg(QStringLiteral("--config"))};
        invocation.configFile = parser.value(config);
    }
    QStringList positional = parser.positionalArguments();
    if (command == QLatin1String("release")) {
        if (positional.isEmpty())
            throw UsageError{Texts::missingOption.arg(QStringLiteral("MANIFIESTO"))};
        invocation.manifest = positional.takeFirst();
    }
    if (command == QLatin1String("password")) {
        if (positional.isEmpty())
            throw UsageError{Texts::missingOption.arg(QStringLiteral("set | forget"))};
        invocation.passwordAction = positional.takeFirst();
        if (invocation.passwordAction != QLatin1String("set") &&
            invocation.passwordAction != QLatin1String("forget"))
            throw UsageError{Texts::passwordAction.arg(invocation.passwordAction)};
        invocation.passwordFromStdin = parser.isSet(QStringLiteral("stdin"));
        if (invocation.passwordFromStdin && invocation.passwordAction != QLatin1String("set"))
            throw UsageError{Texts::unexpectedArgument.arg(QStringLiteral("--stdin"))};
        // Whatever follows could be the password itself: it is not repeated.
        if (!positional.isEmpty())
            throw UsageError{Texts::passwordOnCommandLine};
    }
    if (!positional.isEmpty())
        throw UsageError{Texts::unexpectedArgument.arg(positional.constFirst())};

    if (command == QLatin1String("show"))
        invocation.format =
            formatOf(parser, {QStringLiteral("table"), QStringLiteral("tsv"), QStringLiteral("json")});
    else if (command == QLatin1String("verify"))
        invocation.format = formatOf(parser, {QStringLiteral("table"), QStringLiteral("json")});
    else if (command == QLatin1String("check"))
        invocation.format = formatOf(parser, {QStringLiteral("text"), QStringLiteral("json")});
    else if (command == QLatin1String("history")) {
        invocation.format = formatOf(parser, {QStringLiteral("table"), QStringLiteral("json")});
        readHistoryOptions(parser, invocation);
    } else if (command == QLatin1String("undo")) {
        invocation.dryRun = parser.isSet(QStringLiteral("dry-run"));
        invocation.undoChange = parser.value(QStringLiteral("change"));
        if (parser.isSet(QStringLiteral("change")) && invocation.undoChange.isEmpty())
            throw UsageError{Texts::missingValue.arg(QStringLiteral("--change"))};
    } else if (command == QLatin1String("log-table")) {
        invocation.sql = parser.isSet(QStringLiteral("sql"));
        if (!invocation.sql)
            throw UsageError{Texts::missingOption.arg(QStringLiteral("--sql"))};
    } else if (command == QLatin1String("password")) {
        return invocation; // read above
    } else if (command == QLatin1String("release")) {
        invocation.dryRun = parser.isSet(QStringLiteral("dry-run"));
        invocation.allowDuplicate = parser.isSet(QStringLiteral("allow-duplicate"));
        invocation.allowLowerLimit = parser.isSet(QStringLiteral("allow-lower-limit"));
        invocation.skipDownloadCheck = parser.isSet(QStringLiteral("skip-download-check"));
    } else {
        invocation.target = required(parser, "target");
        invocation.file = required(parser, "file");
        invocation.fileVersion = required(parser, "version");
        invocation.versionLimit = required(parser, "limit");
        invocation.dryRun = parser.isSet(QStringLiteral("dry-run"));
        invocation.allowDuplicate = parser.isSet(QStringLiteral("allow-duplicate"));
        invocation.allowLowerLimit = parser.isSet(QStringLiteral("allow-lower-limit"));
        invocation.skipDownloadCheck = parser.isSet(QStringLiteral("skip-download-check"));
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
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QList<QCommandLineOption> options{help, version, valueOption("config")};
    global.addOptions(options);
    try {
        refusePasswordArgument(arguments);
        parseOrThrow(global, arguments, options);
        if (global.isSet(help))
            throw HelpAsked{};
        if (global.isSet(version)) {
            output.line(Texts::commandLineVersion.arg(QCoreApplication::applicationVersion()));
            return output.finish(ExitCode::done);
        }
        Invocation invocation;
        invocation.configFile = global.value(QStringLiteral("config"));
        const QStringList rest = global.positionalArguments();
        if (rest.isEmpty())
            return invocation; // the window's
        invocation.command = rest.constFirst();
        return parseCommand(invocation, rest, global.isSet(QStringLiteral("config")));
    } catch (const HelpAsked&) {
        output.data(Texts::commandLineHelp.toUtf8());
        return output.finish(ExitCode::done);
    } catch (const UsageError& error) {
        output.error(Texts::usageError.arg(error.message));
        return ExitCode::badUsage;
    }
}
