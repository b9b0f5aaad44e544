#include "cli/CommandTable.h"

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "core/NearestName.h"
#include "core/change/Change.h"
#include "core/SettingsFile.h"
#include "core/Targets.h"
#include "core/Texts.h"
#include "store/TableNames.h"

#include <QTimeZone>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The field is a template argument, so each use is a plain function that fits Reader without a
// capture. Nothing is checked here: an empty value is stored as it is.
template <QString Invocation::*member>
void keep(Invocation& invocation, const QString& value, const QString& /*option*/)
{
    invocation.*member = value;
}

// It can only set the field to true, so a switch given twice has the same effect as once, and one
// not given keeps its default of false.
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
    // Qt's ISO date parsing can accept text after the first ten characters. The length check keeps
    // 2024-05-01T08:30 from being taken as midnight of that day.
    if (date.isValid() && text.size() == 10)
        return QDateTime(date, QTime(0, 0), QTimeZone::utc());
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    // A date and time must be joined by a capital T, even where Qt would parse another separator.
    if (!moment.isValid() || !text.contains(u'T'))
        return std::nullopt;
    // Qt reads a time without an offset as local time. Setting the zone keeps the clock reading,
    // so 08:30 becomes 08:30 UTC on any machine, while 08:30+02:00 skips this and is converted to
    // 06:30 UTC below.
    if (moment.timeSpec() == Qt::LocalTime)
        moment.setTimeZone(QTimeZone::utc());
    return moment.toUTC();
}

void readLast(Invocation& invocation, const QString& text, const QString& option)
{
    bool isNumber = false;
    const int last = text.toInt(&isNumber);
    // toInt also takes a sign, so "+5" would pass as 5; the first character must be a digit. The
    // order matters: empty text already fails as a number, so front() is never called on it. A
    // number too large for int fails the same way.
    if (!isNumber || last < 1 || !text.front().isDigit())
        throw UsageError{Texts::badCount.arg(option, text)};
    invocation.historyLast = last;
}

// The stored moment is in UTC. Without the option historySince stays an invalid QDateTime.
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
    // An empty undoChange is also what the Invocation holds when --change was not given, so an
    // empty id could not be told from no id.
    if (id.isEmpty())
        throw UsageError{Texts::missingValue.arg(option)};
    invocation.undoChange = id;
}

// These become the choices of --target, in the order of targets().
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

// Its row stops at Needs::Password, one step before a publisher is made, so it works on the store
// directly.
int check(const Invocation& invocation, const Made& made, const Output& output)
{
    return runCheck(invocation, *made.store, *made.settings, *made.password, *made.pending, output);
}

// With Needs::Store no password has been looked up, so made.password is null here and must not be
// used.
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

// Each command and option with its help beside it: --help, each command's help, the manual page and the
// bash completion say what this table says. A value's name is what the help calls it; each command's
// examples are as an operator types them.
std::vector<Command> makeCommands()
{
    const QString textValue = QStringLiteral("TEXTO");
    // publish and release take the same four.
    const std::vector<Option> changeOptions{
        {.name = u"dry-run"_s,
         .help = QStringLiteral("lo comprueba todo, lee el límite actual y muestra la entrada y "
                                "\"VersionLimit: antes -> después\" sin escribir nada"),
         .read = raise<&Invocation::dryRun>},
        {.name = u"allow-duplicate"_s,
         .help = QStringLiteral("publica aunque ya haya en la lista una entrada igual"),
         .allows = &Hazards::duplicateEntry,
         .read = raise<&Invocation::allowDuplicate>},
        {.name = u"allow-lower-limit"_s,
         .help = QStringLiteral("publica aunque el nuevo VersionLimit sea menor que el actual"),
         .allows = &Hazards::lowerLimit,
         .read = raise<&Invocation::allowLowerLimit>},
        {.name = u"skip-download-check"_s,
         .help =
             QStringLiteral("publica sin pedir el archivo al servidor de descargas, y el historial lo anota"),
         .read = raise<&Invocation::skipDownloadCheck>},
    };
    std::vector<Option> publishOptions{
        {.name = u"target"_s,
         .value = QStringLiteral("DESTINO"),
         .help =
             QStringLiteral("dónde va la entrada en la carpeta del juego; fija su Verb y su LocalFileOrDir"),
         .choices = targetNames(),
         .offer = Offer::Choices,
         .required = true,
         .read = keep<&Invocation::target>},
        {.name = u"file"_s,
         .value = QStringLiteral("RUTA"),
         .help =
             QStringLiteral("el archivo que se publica: su nombre es el RemoteFile y su tamaño el FileSize"),
         .offer = Offer::Files,
         .required = true,
         .read = keep<&Invocation::file>},
        {.name = u"version"_s,
         .value = textValue,
         .help = QStringLiteral("el FileVersion de la entrada"),
         .required = true,
         .read = keep<&Invocation::fileVersion>},
        {.name = u"limit"_s,
         .value = textValue,
         .help = QStringLiteral("el nuevo VersionLimit de la aplicación 701"),
         .required = true,
         .read = keep<&Invocation::versionLimit>},
    };
    publishOptions.insert(publishOptions.end(), changeOptions.cbegin(), changeOptions.cend());
    // publish, release and undo say how a change went in text, or as one JSON object.
    const QStringList changeFormats{u"text"_s, u"json"_s};
    const QString changeFormatsHelp =
        QStringLiteral("json escribe en stdout un objeto con el resultado, el ID del cambio, las entradas y "
                       "el VersionLimit antes y después, y lo demás va a stderr");

    return {
        {.name = u"show"_s,
         .help = QStringLiteral("Muestra el VersionLimit de la aplicación 701 y toda la lista de fetch, en "
                                "el orden del servidor."),
         .formats = {u"table"_s, u"tsv"_s, u"json"_s},
         .formatsHelp = QStringLiteral("con table y tsv, el VersionLimit va a stderr; json lo incluye"),
         .examples =
             {
                 QStringLiteral("fetch-publisher show"),
                 QStringLiteral("fetch-publisher show --format tsv > lista.tsv"),
                 QStringLiteral("fetch-publisher show --format json | jq '.entries | length'"),
             },
         .run = show},
        {.name = u"publish"_s,
         .help = QStringLiteral(
             "Añade la entrada y fija el VersionLimit de la aplicación 701, todo o nada. Los números admiten "
             "decimal y hexadecimal ($FF, 0xFF). No publica (código 2) una entrada igual a otra que ya esté "
             "en la lista, ni un VersionLimit menor que el actual, salvo con la opción que lo permite. Con "
             "download_url en la configuración, antes de escribir nada pide al servidor de descargas "
             "<download_url>/<RemoteFile> (HEAD) y no publica (código 1) si no responde 200 con el tamaño "
             "del archivo; --dry-run también lo pide."),
         .formats = changeFormats,
         .formatsHelp = changeFormatsHelp,
         .options = publishOptions,
         .examples =
             {
                 QStringLiteral("fetch-publisher publish --target graphics --file out/Graphics_1205.xfs "
                                "--version 1205 --limit 1205 --dry-run"),
                 QStringLiteral("fetch-publisher publish --target graphics --file out/Graphics_1205.xfs "
                                "--version 1205 --limit 1205"),
                 QStringLiteral("fetch-publisher publish --target root --file launcher.xfs --version 0x4B5 "
                                "--limit 1205 --format json"),
             },
         .run = publish},
        {.name = u"release"_s,
         .help =
             QStringLiteral("Publica todas las entradas de un manifiesto JSON y su VersionLimit en una sola "
                            "vez, todo o nada, con las mismas comprobaciones que publish para cada entrada."),
         .word = Word{.name = QStringLiteral("MANIFIESTO"),
                      .offer = Offer::Files,
                      .read = keep<&Invocation::manifest>},
         .formats = changeFormats,
         .formatsHelp = changeFormatsHelp,
         .options = changeOptions,
         .examples =
             {
                 QStringLiteral("fetch-publisher release release-1205.json --dry-run"),
                 QStringLiteral("fetch-publisher release release-1205.json"),
             },
         .run = release},
        {.name = u"undo"_s,
         .help = QStringLiteral("Deshace la última publicación (o release) de esta cuenta en este servidor, "
                                "según el historial: borra una entrada igual a cada una de las publicadas y "
                                "devuelve VersionLimit a su valor anterior, solo si nada cambió después (ni "
                                "otro cambio, ni la lista, ni el límite). Necesita el permiso DELETE en ") +
                 TableNames::entries +
                 QStringLiteral(
                     ". publish, release y undo dicen en stderr el ID de cada cambio (\"Cambio: ID\")."),
         .formats = changeFormats,
         .formatsHelp = changeFormatsHelp,
         .options = {{.name = u"dry-run"_s,
                      .help = QStringLiteral("dice qué desharía, sin escribir nada"),
                      .read = raise<&Invocation::dryRun>},
                     {.name = u"change"_s,
                      .value = QStringLiteral("ID"),
                      .help = QStringLiteral("el cambio ID del historial del equipo, sea de quien sea, en "
                                             "lugar del último de esta cuenta"),
                      .read = readChange}},
         .examples =
             {
                 QStringLiteral("fetch-publisher undo --dry-run"),
                 QStringLiteral("fetch-publisher undo"),
                 QStringLiteral("fetch-publisher undo --change 3f2a9c1b4e5d6f708192a3b4c5d6e7f8"),
             },
         .run = undo},
        {.name = u"verify"_s,
         .help =
             QStringLiteral("Pide al servidor de descargas (download_url) el archivo de cada entrada de la "
                            "lista de fetch, 6 a la vez, y muestra las entradas cuyo archivo falta o tiene "
                            "otro tamaño. Termina con 0 si todas están bien y con 1 si alguna no lo está o "
                            "si no pudo leer la lista. En un terminal muestra el avance en stderr."),
         .formats = {u"table"_s, u"json"_s},
         .examples =
             {
                 QStringLiteral("fetch-publisher verify"),
                 QStringLiteral("fetch-publisher verify --format json > mal.json"),
             },
         .run = verify},
        {.name = u"history"_s,
         .help = QStringLiteral("Muestra el historial de cambios del servidor configurado: el del equipo, de "
                                "todos los operadores, si el servidor lo tiene (log_table), o si no el de "
                                "esta máquina, de la ventana y de la línea de comandos. La tabla cabe en 120 "
                                "columnas (lo largo se corta con \"…\"); json lo da todo entero."),
         .formats = {u"table"_s, u"json"_s},
         .options =
             {
                 // It was --limit, a count of records beside publish's version limit.
                 {.name = u"last"_s,
                  .value = QStringLiteral("N"),
                  .help = QStringLiteral("los N últimos registros"),
                  .formerName = u"limit"_s,
                  .read = readLast},
                 {.name = u"since"_s,
                  .value = QStringLiteral("FECHA"),
                  .help = QStringLiteral("los desde FECHA (AAAA-MM-DD o AAAA-MM-DDTHH:MM:SS, en UTC)"),
                  .read = readSince},
                 {.name = u"server"_s,
                  .value = textValue,
                  .help =
                      QStringLiteral("en lugar del servidor configurado, los de los servidores cuyo nombre "
                                     "contiene TEXTO, del historial de esta máquina (--server= todos)"),
                  .read = readServer},
                 {.name = u"operator"_s,
                  .value = textValue,
                  .help = QStringLiteral("los de los operadores cuyo nombre contiene TEXTO"),
                  .read = keep<&Invocation::historyOperator>},
                 {.name = u"file"_s,
                  .value = textValue,
                  .help = QStringLiteral("los de los archivos cuyo nombre contiene TEXTO"),
                  .read = keep<&Invocation::historyFile>},
                 {.name = u"local"_s,
                  .help =
                      QStringLiteral("el historial de esta máquina, aunque el servidor tenga el del equipo"),
                  .narrows = Needs::Store,
                  .read = raise<&Invocation::historyLocal>},
             },
         .examples =
             {
                 QStringLiteral("fetch-publisher history --last 10"),
                 QStringLiteral("fetch-publisher history --since 2026-12-01 --file Graphics"),
                 QStringLiteral("fetch-publisher history --server= --local --format json"),
             },
         .journalWithoutPassword = true,
         .run = history},
        {.name = u"check"_s,
         .help = QStringLiteral(
             "Comprueba, sin escribir nada, si una publicación podría hacerse ahora: cada valor de la "
             "configuración y de dónde sale (archivo y línea, variable de entorno o valor por omisión; la "
             "contraseña nunca se muestra), el servidor alcanzado (MySQL o MariaDB, versión, clúster), TLS y "
             "cómo se verificó el servidor, la cuenta y sus permisos frente a los que necesitan publish y "
             "undo, el motor de cada tabla, el VersionLimit, el número de entradas y, con download_url, si "
             "el servidor de descargas responde. Termina con 0 si se puede publicar y con 1 si no, nombrando "
             "lo que lo impide; a undo le puede faltar DELETE sin que eso impida publicar."),
         .formats = {u"text"_s, u"json"_s},
         .examples =
             {
                 QStringLiteral("fetch-publisher check"),
                 QStringLiteral("fetch-publisher check --format json"),
             },
         .needs = Needs::Password,
         .run = check},
        // It logs in with the password it is given, never with one found elsewhere.
        {.name = u"password"_s,
         .word =
             Word{.offer = Offer::Choices,
                  .choices =
                      {{u"set"_s,
                        QStringLiteral(
                            "Guarda en el llavero de la sesión la contraseña de la cuenta para el servidor "
                            "configurado (user@host:port/database), después de iniciar sesión con ella: una "
                            "contraseña que el servidor rechaza no se guarda. La pide sin mostrarla.")},
                       {u"forget"_s,
                        QStringLiteral(
                            "Borra del llavero la contraseña de la cuenta para el servidor configurado.")}},
                  .restMayBeSecret = true,
                  .read = keep<&Invocation::passwordAction>},
         .options = {{.name = u"stdin"_s,
                      .help = QStringLiteral("la lee de la entrada estándar en lugar de pedirla"),
                      .onlyAfter = u"set"_s,
                      .read = raise<&Invocation::passwordFromStdin>}},
         .examples =
             {
                 QStringLiteral("fetch-publisher password set"),
                 QStringLiteral("printf '%s\\n' \"$PW\" | fetch-publisher password set --stdin"),
                 QStringLiteral("fetch-publisher password forget"),
             },
         .needs = Needs::Store,
         .run = password},
        {.name = u"log-table"_s,
         .help = QStringLiteral("Para el administrador de la base de datos: el historial del equipo "
                                "(log_table), que la herramienta nunca crea."),
         .options = {{.name = u"sql"_s,
                      .help = QStringLiteral(
                          "escribe el CREATE TABLE de la tabla y el GRANT que necesita cada cuenta"),
                      .required = true,
                      .read = raise<&Invocation::sql>}},
         .examples =
             {
                 QStringLiteral("fetch-publisher log-table --sql > fetch-publisher-log.sql"),
             },
         .needs = Needs::Password,
         .settingsWithoutPassword = true,
         .run = logTable},
        {.name = u"help"_s,
         .help = QStringLiteral("Muestra la ayuda de COMANDO (lo mismo que fetch-publisher COMANDO --help), "
                                "o sin COMANDO esta ayuda."),
         .word = Word{.name = QStringLiteral("COMANDO"),
                      .offer = Offer::Commands,
                      .optional = true,
                      .read = keep<&Invocation::helpTopic>},
         .examples =
             {
                 QStringLiteral("fetch-publisher help publish"),
                 QStringLiteral("fetch-publisher publish --help"),
             },
         .needs = Needs::Journal,
         .run = help},
    };
}

std::vector<GlobalOption> makeGlobalOptions()
{
    const auto ignore = [](Invocation&, const QString&, const QString&) {}; // answered by the parser itself
    return {
        {{.name = u"config"_s,
          .value = QStringLiteral("ARCHIVO"),
          .help = QStringLiteral("el archivo de configuración a leer en lugar de los demás (como "
                                 "FETCH_PUBLISHER_CONFIG); antes o después del comando"),
          .offer = Offer::Files,
          .read = keep<&Invocation::configFile>},
         QString(),
         true},
        {{.name = u"help"_s, .help = QStringLiteral("muestra esta ayuda"), .read = ignore}, u"h"_s, true},
        {{.name = u"version"_s, .help = QStringLiteral("muestra la versión"), .read = ignore}, u"v"_s, false},
    };
}

} // namespace

const std::vector<Command>& commands()
{
    // Built on the first call and never changed afterwards, so pointers and references to rows
    // stay valid while the program runs.
    static const std::vector<Command> rows = makeCommands();
    return rows;
}

// The match is exact, including case. An unknown or empty name gives null, which the caller has to
// check.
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

// Returns fresh copies, so a pointer to one of them lasts only as long as the returned vector. A
// command without formats gets no --format, and its invocation.format stays empty.
std::vector<Option> optionsOf(const Command& command)
{
    std::vector<Option> options;
    if (!command.formats.isEmpty()) {
        // For show, the items are "table" marked as the default, then "tsv" and "json". The check
        // above guarantees a first format, which constFirst and sliced(1) rely on.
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
    // No items give an empty string and one item gives itself. Past this point there are at least
    // two, so something always stands before last, which must bring its own spaces.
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
            // The null check comes first, since most options allow no hazard and a null member
            // pointer must not be applied. publish and release share these options, so without the
            // contains check each would be named twice.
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
