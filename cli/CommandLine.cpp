#include "cli/CommandLine.h"

#include "core/Texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

struct UsageError {
    QString message;
};

QCommandLineOption valueOption(const char* name)
{
    return QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
}

// QCommandLineParser's own messages are English: ours name the option the way --help does.
void parseOrThrow(QCommandLineParser& parser, const QStringList& arguments)
{
    if (parser.parse(arguments))
        return;
    if (!parser.unknownOptionNames().isEmpty())
        throw UsageError{Texts::unknownOption.arg(parser.unknownOptionNames().constFirst())};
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

Invocation parseCommand(Invocation invocation, const QStringList& arguments)
{
    QCommandLineParser parser;
    const QString& command = invocation.command;
    if (command == QLatin1String("show") || command == QLatin1String("history")) {
        parser.addOption(valueOption("format"));
    } else if (command == QLatin1String("publish")) {
        for (const char* name : {"target", "file", "version", "limit"})
            parser.addOption(valueOption(name));
        parser.addOption(QCommandLineOption(QStringLiteral("dry-run")));
    } else {
        throw UsageError{Texts::unknownCommand.arg(command)};
    }
    parseOrThrow(parser, arguments);
    if (!parser.positionalArguments().isEmpty())
        throw UsageError{Texts::unexpectedArgument.arg(parser.positionalArguments().constFirst())};

    if (command == QLatin1String("show"))
        invocation.format =
            formatOf(parser, {QStringLiteral("table"), QStringLiteral("tsv"), QStringLiteral("json")});
    else if (command == QLatin1String("history"))
        invocation.format = formatOf(parser, {QStringLiteral("table"), QStringLiteral("json")});
    else {
        invocation.target = required(parser, "target");
        invocation.file = required(parser, "file");
        invocation.fileVersion = required(parser, "version");
        invocation.versionLimit = required(parser, "limit");
        invocation.dryRun = parser.isSet(QStringLiteral("dry-run"));
    }
    return invocation;
}

} // namespace

void Output::data(const QByteArray& bytes) const
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out);
}

void Output::line(const QString& text) const
{
    data((text + u'\n').toUtf8());
}

void Output::error(const QString& text) const
{
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fflush(out); // keeps the order of lines when both go to one terminal
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), err);
}

std::variant<Invocation, int> parseCommandLine(const QStringList& arguments, const Output& output)
{
    QCommandLineParser global;
    // Everything after the command is the command's own.
    global.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    global.addOption(help);
    global.addOption(version);
    global.addOption(valueOption("config"));
    try {
        parseOrThrow(global, arguments);
        if (global.isSet(help)) {
            output.data(Texts::commandLineHelp.toUtf8());
            return ExitCode::done;
        }
        if (global.isSet(version)) {
            output.line(Texts::commandLineVersion.arg(QCoreApplication::applicationVersion()));
            return ExitCode::done;
        }
        const QStringList rest = global.positionalArguments();
        if (rest.isEmpty())
            throw UsageError{Texts::missingOption.arg(QStringLiteral("COMANDO"))};
        Invocation invocation;
        invocation.configFile = global.value(QStringLiteral("config"));
        invocation.command = rest.constFirst();
        return parseCommand(invocation, rest);
    } catch (const UsageError& error) {
        output.error(Texts::usageError.arg(error.message));
        return ExitCode::badUsage;
    }
}
