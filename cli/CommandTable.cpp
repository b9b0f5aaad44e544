#include "cli/CommandTable.h"

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "core/NearestName.h"
#include "core/Publication.h"
#include "core/SettingsFile.h"
#include "core/Targets.h"
#include "core/Texts.h"

#include <QTimeZone>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

template <QString Invocation::*member>
void keep(Invocation& invocation, const QString& value, const QString& /*option*/)
{
    invocation.*member = value;
}

template <bool Invocation::*member>
void raise(Invocation& invocation, const QString& /*a switch has none*/, const QString& /*option*/)
{
    invocation.*member = true;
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

void readLast(Invocation& invocation, const QString& text, const QString& option)
{
    bool isNumber = false;
    const int last = text.toInt(&isNumber);
    if (!isNumber || last < 1 || !text.front().isDigit())
        throw UsageError{Texts::badCount.arg(option, text)};
    invocation.historyLast = last;
}

void readSince(Invocation& invocation, const QString& text, const QString& option)
{
    const std::optional<QDateTime> since = momentOf(text);
    if (!since)
        throw UsageError{Texts::badMoment.arg(option, text)};
    invocation.historySince = *since;
}

void readServer(Invocation& invocation, const QString& text, const QString& /*option*/)
{
    invocation.historyServer = text;
}

void readChange(Invocation& invocation, const QString& id, const QString& option)
{
    if (id.isEmpty())
        throw UsageError{Texts::missingValue.arg(option)};
    invocation.undoChange = id;
}

QStringList targetNames()
{
    QStringList names;
    for (const Target& target : targets())
        names << target.commandLineName;
    return names;
}

// Each runs its command on what main.cpp made for it.
int show(const Invocation& invocation, const Made& made, const Output& output)
{
    return runShow(invocation, *made.publisher, output);
}

int publish(const Invocation& invocation, const Made& made, const Output& output)
{
    return runPublish(invocation, *made.publisher, made.settings->download, output);
}

int release(const Invocation& invocation, const Made& made, const Output& output)
{
    return runRelease(invocation, *made.publisher, made.settings->download, output);
}

int undo(const Invocation& invocation, const Made& made, const Output& output)
{
    return runUndo(invocation, *made.publisher, output);
}

int verify(const Invocation& invocation, const Made& made, const Output& output)
{
    return runVerify(invocation, *made.publisher, made.settings->download, output);
}

int history(const Invocation& invocation, const Made& made, const Output& output)
{
    return runHistory(invocation, *made.journal, made.store, made.publisher, output);
}

int check(const Invocation& invocation, const Made& made, const Output& output)
{
    return runCheck(invocation, *made.store, *made.settings, *made.password, *made.pending, output);
}

int password(const Invocation& invocation, const Made& made, const Output& output)
{
    return runPassword(invocation, *made.store, *made.settings, *made.keyring, output);
}

int logTable(const Invocation& invocation, const Made& made, const Output& output)
{
    return runLogTable(invocation, made.settings->settings, made.store, output);
}

int help(const Invocation& invocation, const Made& /*nothing*/, const Output& output)
{
    const Command* topic = commandNamed(invocation.helpTopic);
    output.data((topic ? commandHelp(*topic) : commandLineHelp()).toUtf8());
    return output.finish(ExitCode::done);
}

std::vector<Command> makeCommands()
{
    // publish and release take the same four.
    const std::vector<Option> changeOptions{
        {.name = u"dry-run"_s, .help = Texts::helpDryRun, .read = raise<&Invocation::dryRun>},
        {.name = u"allow-duplicate"_s,
         .help = Texts::helpAllowDuplicate,
         .allows = &Hazards::duplicateEntry,
         .read = raise<&Invocation::allowDuplicate>},
        {.name = u"allow-lower-limit"_s,
         .help = Texts::helpAllowLowerLimit,
         .allows = &Hazards::lowerLimit,
         .read = raise<&Invocation::allowLowerLimit>},
        {.name = u"skip-download-check"_s,
         .help = Texts::helpSkipDownloadCheck,
         .read = raise<&Invocation::skipDownloadCheck>},
    };
    std::vector<Option> publishOptions{
        {.name = u"target"_s,
         .value = Texts::valueTarget,
         .help = Texts::helpTarget,
         .choices = targetNames(),
         .offer = Offer::Choices,
         .required = true,
         .read = keep<&Invocation::target>},
        {.name = u"file"_s,
         .value = Texts::valuePath,
         .help = Texts::helpFile,
         .offer = Offer::Files,
         .required = true,
         .read = keep<&Invocation::file>},
        {.name = u"version"_s,
         .value = Texts::valueText,
         .help = Texts::helpFileVersion,
         .required = true,
         .read = keep<&Invocation::fileVersion>},
        {.name = u"limit"_s,
         .value = Texts::valueText,
         .help = Texts::helpVersionLimit,
         .required = true,
         .read = keep<&Invocation::versionLimit>},
    };
    publishOptions.insert(publishOptions.end(), changeOptions.cbegin(), changeOptions.cend());
    // publish, release and undo say how a change went in text, or as one JSON object.
    const QStringList changeFormats{u"text"_s, u"json"_s};

    return {
        {.name = u"show"_s,
         .help = Texts::helpShow,
         .formats = {u"table"_s, u"tsv"_s, u"json"_s},
         .formatsHelp = Texts::helpShowFormats,
         .examples = Texts::examplesShow,
         .run = show},
        {.name = u"publish"_s,
         .help = Texts::helpPublish,
         .formats = changeFormats,
         .formatsHelp = Texts::helpChangeFormats,
         .options = publishOptions,
         .examples = Texts::examplesPublish,
         .run = publish},
        {.name = u"release"_s,
         .help = Texts::helpRelease,
         .word =
             Word{.name = Texts::valueManifest, .offer = Offer::Files, .read = keep<&Invocation::manifest>},
         .formats = changeFormats,
         .formatsHelp = Texts::helpChangeFormats,
         .options = changeOptions,
         .examples = Texts::examplesRelease,
         .run = release},
        {.name = u"undo"_s,
         .help = Texts::helpUndo,
         .formats = changeFormats,
         .formatsHelp = Texts::helpChangeFormats,
         .options =
             {{.name = u"dry-run"_s, .help = Texts::helpUndoDryRun, .read = raise<&Invocation::dryRun>},
              {.name = u"change"_s, .value = Texts::valueId, .help = Texts::helpChange, .read = readChange}},
         .examples = Texts::examplesUndo,
         .run = undo},
        {.name = u"verify"_s,
         .help = Texts::helpVerify,
         .formats = {u"table"_s, u"json"_s},
         .examples = Texts::examplesVerify,
         .run = verify},
        {.name = u"history"_s,
         .help = Texts::helpHistory,
         .formats = {u"table"_s, u"json"_s},
         .options =
             {
                 // It was --limit, a count of records beside publish's version limit.
                 {.name = u"last"_s,
                  .value = Texts::valueCount,
                  .help = Texts::helpLast,
                  .formerName = u"limit"_s,
                  .read = readLast},
                 {.name = u"since"_s, .value = Texts::valueDate, .help = Texts::helpSince, .read = readSince},
                 {.name = u"server"_s,
                  .value = Texts::valueText,
                  .help = Texts::helpServer,
                  .read = readServer},
                 {.name = u"operator"_s,
                  .value = Texts::valueText,
                  .help = Texts::helpOperator,
                  .read = keep<&Invocation::historyOperator>},
                 {.name = u"file"_s,
                  .value = Texts::valueText,
                  .help = Texts::helpHistoryFile,
                  .read = keep<&Invocation::historyFile>},
                 {.name = u"local"_s,
                  .help = Texts::helpLocal,
                  .narrows = Needs::Store,
                  .read = raise<&Invocation::historyLocal>},
             },
         .examples = Texts::examplesHistory,
         .journalWithoutPassword = true,
         .run = history},
        {.name = u"check"_s,
         .help = Texts::helpCheck,
         .formats = {u"text"_s, u"json"_s},
         .examples = Texts::examplesCheck,
         .needs = Needs::Password,
         .run = check},
        // It logs in with the password it is given, never with one found elsewhere.
        {.name = u"password"_s,
         .word =
             Word{.offer = Offer::Choices,
                  .choices = {{u"set"_s, Texts::helpPasswordSet}, {u"forget"_s, Texts::helpPasswordForget}},
                  .restMayBeSecret = true,
                  .read = keep<&Invocation::passwordAction>},
         .options = {{.name = u"stdin"_s,
                      .help = Texts::helpStdin,
                      .onlyAfter = u"set"_s,
                      .read = raise<&Invocation::passwordFromStdin>}},
         .examples = Texts::examplesPassword,
         .needs = Needs::Store,
         .run = password},
        {.name = u"log-table"_s,
         .help = Texts::helpLogTable,
         .options =
             {{.name = u"sql"_s, .help = Texts::helpSql, .required = true, .read = raise<&Invocation::sql>}},
         .examples = Texts::examplesLogTable,
         .needs = Needs::Password,
         .settingsWithoutPassword = true,
         .run = logTable},
        {.name = u"help"_s,
         .help = Texts::helpHelpCommand,
         .word = Word{.name = Texts::valueCommand,
                      .offer = Offer::Commands,
                      .optional = true,
                      .read = keep<&Invocation::helpTopic>},
         .examples = Texts::examplesHelp,
         .needs = Needs::Journal,
         .run = help},
    };
}

std::vector<GlobalOption> makeGlobalOptions()
{
    const auto ignore = [](Invocation&, const QString&, const QString&) {}; // answered by the parser itself
    return {
        {{.name = u"config"_s,
          .value = Texts::valueFile,
          .help = Texts::helpConfig,
          .offer = Offer::Files,
          .read = keep<&Invocation::configFile>},
         QString(),
         true},
        {{.name = u"help"_s, .help = Texts::helpHelp, .read = ignore}, u"h"_s, true},
        {{.name = u"version"_s, .help = Texts::helpVersion, .read = ignore}, u"v"_s, false},
    };
}

} // namespace

const std::vector<Command>& commands()
{
    static const std::vector<Command> rows = makeCommands();
    return rows;
}

const Command* commandNamed(const QString& name)
{
    const auto found = std::find_if(commands().cbegin(), commands().cend(),
                                    [&](const Command& command) { return command.name == name; });
    return found == commands().cend() ? nullptr : &*found;
}

const std::vector<GlobalOption>& globalOptions()
{
    static const std::vector<GlobalOption> options = makeGlobalOptions();
    return options;
}

std::vector<Option> optionsOf(const Command& command)
{
    std::vector<Option> options;
    if (!command.formats.isEmpty()) {
        QString help = sentenceOf(QStringList{Texts::defaultValue.arg(command.formats.constFirst())} +
                                      command.formats.sliced(1),
                                  Texts::listOr);
        if (!command.formatsHelp.isEmpty())
            help += u": "_s + command.formatsHelp;
        options.push_back({.name = u"format"_s,
                           .value = command.formats.join(u'|'),
                           .help = help,
                           .choices = command.formats,
                           .offer = Offer::Choices,
                           .badChoice = Texts::badFormat,
                           .byDefault = command.formats.constFirst(),
                           .read = keep<&Invocation::format>});
    }
    options.insert(options.end(), command.options.cbegin(), command.options.cend());
    return options;
}

QString sentenceOf(const QStringList& items, const QString& last)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + last + items.constLast();
}

QString optionsAllowing(const Hazards& hazards)
{
    QStringList names;
    for (const Command& command : commands()) {
        for (const Option& option : command.options) {
            const QString typed = QStringLiteral("--") + option.name;
            if (option.allows && hazards.*option.allows && !names.contains(typed))
                names << typed;
        }
    }
    return sentenceOf(names, Texts::listAnd);
}

QStringList commandNames()
{
    QStringList names;
    for (const Command& command : commands())
        names << command.name;
    return names;
}

QString withSuggestion(const QString& message, const QString& typed, const QStringList& known,
                       const QString& prefix)
{
    const QString suggestion = didYouMean(typed, known, prefix);
    return suggestion.isEmpty() ? message : message + u'.' + suggestion;
}

QString usageErrorText(const QString& message, const QString& command)
{
    return command.isEmpty() ? Texts::usageError.arg(message) : Texts::usageErrorOf.arg(message, command);
}

QString commandNamesSentence()
{
    return sentenceOf(commandNames(), Texts::listAnd);
}
