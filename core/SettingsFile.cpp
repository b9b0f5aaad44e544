#include "core/SettingsFile.h"

#include "core/ErrorText.h"
#include "core/Texts.h"
#include "store/Error.h"
#include "store/ServerAddress.h"
#include "store/ServerPublicKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace {

struct Key {
    const char* name;     // in the [connection] group
    const char* variable; // overrides every file; nullptr: none
};

constexpr Key keys[] = {
    {"host", "FETCH_PUBLISHER_HOST"},
    {"port", "FETCH_PUBLISHER_PORT"},
    {"database", "FETCH_PUBLISHER_DATABASE"},
    {"user", "FETCH_PUBLISHER_USER"},
    {"password", "FETCH_PUBLISHER_PASSWORD"},
    {"connect_timeout", nullptr},
    {"read_timeout", nullptr},
    {"write_timeout", nullptr},
    {"tls_ca_file", nullptr},
    {"tls_cert_file", nullptr},
    {"tls_key_file", nullptr},
    {"tls_fingerprint", nullptr},
    {"server_public_key_file", nullptr},
    {"socket", nullptr},
};

const QString passwordKey = QStringLiteral("password");
const QString connectionGroup = QStringLiteral("connection");
const QString settingsName = QStringLiteral("fetch-publisher/fetch-publisher.conf");

bool isKnown(const QString& name)
{
    return std::any_of(std::begin(keys), std::end(keys),
                       [&](const Key& key) { return name == QLatin1String(key.name); });
}

struct Value {
    QString text;
    QString origin; // file and line, or variable: for messages
};
using Values = QHash<QString, Value>;

bool exists(const QString& path)
{
    // A dangling link counts: it is a broken file to report, not an absent one to pass over.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString shown(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

[[noreturn]] void refuseUnreadable(const QString& path, const QString& reason, const QString& advice)
{
    throw Error(Texts::settingsFileUnreadable.arg(path, reason, advice));
}

QByteArray contentsOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        refuseUnreadable(path, Texts::settingsFileAbsent, Texts::settingsNameAnotherFile);
    if (info.isDir())
        refuseUnreadable(path, Texts::settingsFileIsFolder, Texts::settingsNameAnotherFile);
    // Anyone could point the tool at another server and collect the password.
    if (info.permissions().testFlag(QFileDevice::WriteOther))
        throw Error(Texts::settingsFileWorldWritable.arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!info.isReadable())
            refuseUnreadable(path, Texts::settingsFileNoPermission, Texts::settingsAskForGroup);
        refuseUnreadable(path, file.errorString(), Texts::settingsNameAnotherFile);
    }
    QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        refuseUnreadable(path, file.errorString(), Texts::settingsNameAnotherFile);
    return contents;
}

// QSettings does not fit: its INI reader turns a value with commas into a list, ends it at ';' and takes
// backslashes as escapes, so a password such as "ab,cd" or "ab;cd" would arrive changed. Here a value is
// the rest of its line, taken as written.
void readFile(const QString& path, Values& values, SettingsFile::Loaded& loaded)
{
    const QList<QByteArray> lines = contentsOf(path).split('\n');
    QHash<QString, qsizetype> lineOfKey; // a key given twice in one file is a mistake
    bool inConnection = false;
    bool holdsPassword = false;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const qsizetype lineNumber = index + 1;
        const QString origin = Texts::settingsFileLine.arg(path, QString::number(lineNumber));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = QString(utf8(lines.at(index))).trimmed(); // with the CR of a CRLF end
        if (utf8.hasError())
            throw Error(Texts::settingsNotUtf8.arg(origin));

        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString group = line.mid(1, line.size() - 2).trimmed();
            if (group != connectionGroup)
                throw Error(Texts::settingsUnknownGroup.arg(origin, group));
            inConnection = true;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        const QString key = line.left(equals).trimmed();
        if (equals < 0 || key.isEmpty())
            throw Error(Texts::settingsMalformedLine.arg(origin));
        if (!isKnown(key))
            throw Error(Texts::settingsUnknownKey.arg(origin, key));
        if (!inConnection)
            throw Error(Texts::settingsKeyOutsideGroup.arg(origin, key));
        if (const auto earlier = lineOfKey.constFind(key); earlier != lineOfKey.cend())
            throw Error(Texts::settingsRepeatedKey.arg(origin, key, QString::number(*earlier)));
        lineOfKey.insert(key, lineNumber);

        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        if (key == passwordKey && !value.isEmpty())
            holdsPassword = true;
        values.insert(key, {value, origin});
    }
    loaded.filesRead << path;
    if (holdsPassword && QFileInfo(path).permissions().testFlag(QFileDevice::ReadOther))
        loaded.warnings << Texts::settingsPasswordWorldReadable.arg(path);
}

QStringList filesToRead(const SettingsFile::Sources& sources)
{
    QString named = sources.explicitFile;
    if (named.isEmpty())
        named = sources.environment.value(QStringLiteral("FETCH_PUBLISHER_CONFIG"));
    if (!named.isEmpty())
        return {shown(named)}; // read even when absent, to say so
    QStringList files;
    const auto system =
        std::find_if(sources.systemCandidates.cbegin(), sources.systemCandidates.cend(), exists);
    if (system != sources.systemCandidates.cend())
        files << shown(*system);
    if (!sources.userFile.isEmpty() && exists(sources.userFile))
        files << shown(sources.userFile);
    return files;
}

void applyEnvironment(const QProcessEnvironment& environment, Values& values)
{
    for (const Key& key : keys) {
        if (!key.variable)
            continue;
        const QString variable = QString::fromLatin1(key.variable);
        if (environment.contains(variable))
            values.insert(QString::fromLatin1(key.name),
                          {environment.value(variable), Texts::settingsVariable.arg(variable)});
    }
}

// Turns the values found into settings, refusing those it cannot use.
class Resolver {
public:
    explicit Resolver(const Values& values)
        : values_(values)
    {}

    void text(const char* key, QString& field) const
    {
        if (const Value* found = find(key))
            field = found->text;
    }

    void path(const char* key, QString& field) const
    {
        text(key, field);
        // The driver's option string is separated by semicolons.
        if (field.contains(u';'))
            refuse(key, field);
    }

    void number(const char* key, int& field, int minimum, int maximum) const
    {
        const Value* found = find(key);
        if (!found)
            return;
        bool ok = false;
        const int parsed = found->text.trimmed().toInt(&ok);
        if (!ok || parsed < minimum || parsed > maximum)
            refuse(key, found->text);
        field = parsed;
    }

    void fingerprint(const char* key, QString& field) const
    {
        const Value* found = find(key);
        if (!found)
            return;
        QString digits = found->text;
        if (digits.contains(u':')) {
            const QStringList pairs = digits.split(u':');
            if (pairs.size() != 32 || !std::all_of(pairs.cbegin(), pairs.cend(),
                                                   [](const QString& pair) { return pair.size() == 2; }))
                refuse(key, Texts::badFingerprint);
            digits = pairs.join(QString());
        }
        const bool isHex = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return isHexDigit(c); });
        if (!digits.isEmpty() && (digits.size() != 64 || !isHex))
            refuse(key, Texts::badFingerprint);
        field = digits.toLower();
    }

    // The store reads the list when it connects; reading it here reports a mistake at start, with its origin.
    void checkServerList(const char* key, const QString& hosts, int defaultPort) const
    {
        try {
            parseServerList(hosts, defaultPort);
        } catch (const ServerListError& error) {
            refuse(key, describe(error));
        }
    }

    // Read again at each login; checked here so a bad file stops the tool at start, named.
    void checkPublicKey(const char* key, const QString& path) const
    {
        if (path.isEmpty())
            return;
        try {
            readServerPublicKey(path);
        } catch (const PublicKeyFileError& error) {
            refuse(key, describe(error));
        }
    }

    // With a socket the session never leaves the machine, so TLS settings would only seem to protect it.
    void checkSocket(const char* key, const ConnectionSettings& settings) const
    {
        if (!settings.socket.isEmpty() && settings.tlsRequired())
            refuse(key, Texts::socketWithTls);
    }

private:
    const Value* find(const char* key) const
    {
        const auto found = values_.constFind(QString::fromLatin1(key));
        return found == values_.cend() ? nullptr : &*found;
    }

    // Only ever called for keys other than the password: the message shows the value.
    [[noreturn]] void refuse(const char* key, const QString& why) const
    {
        const Value* found = find(key);
        throw Error(Texts::badSetting.arg(QString::fromLatin1(key), found ? found->origin : QString(), why));
    }

    static bool isHexDigit(QChar c)
    {
        return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    const Values& values_;
};

ConnectionSettings resolve(const Values& values)
{
    constexpr int maximumPort = 65535;
    constexpr int maximumTimeout = 3600;
    const Resolver resolver(values);
    ConnectionSettings settings;
    resolver.text("host", settings.host);
    resolver.number("port", settings.port, 1, maximumPort);
    resolver.text("database", settings.database);
    resolver.text("user", settings.user);
    resolver.text("password", settings.password);
    resolver.number("connect_timeout", settings.connectTimeoutSeconds, 1, maximumTimeout);
    resolver.number("read_timeout", settings.readTimeoutSeconds, 1, maximumTimeout);
    resolver.number("write_timeout", settings.writeTimeoutSeconds, 1, maximumTimeout);
    resolver.path("tls_ca_file", settings.tlsCaFile);
    resolver.path("tls_cert_file", settings.tlsCertFile);
    resolver.path("tls_key_file", settings.tlsKeyFile);
    resolver.fingerprint("tls_fingerprint", settings.tlsFingerprint);
    resolver.path("server_public_key_file", settings.serverPublicKeyFile);
    resolver.path("socket", settings.socket);
    resolver.checkServerList("host", settings.host, settings.port);
    resolver.checkPublicKey("server_public_key_file", settings.serverPublicKeyFile);
    resolver.checkSocket("socket", settings);
    return settings;
}

} // namespace

namespace SettingsFile {

QStringList systemCandidates(const QString& executableDirectory)
{
    const QDir folder(executableDirectory);
    return {
        folder.filePath(QStringLiteral("fetch-publisher.conf")), // a build folder
        // Written whole: the install test finds this very path in the executable.
        folder.filePath(QStringLiteral("../etc/fetch-publisher/fetch-publisher.conf")), // under a prefix
        QStringLiteral("/etc/fetch-publisher/fetch-publisher.conf"),
    };
}

QString userFile(const QProcessEnvironment& environment)
{
    // By hand rather than QStandardPaths, which reads this process's environment only. A relative
    // XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask.
    QString configHome = environment.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (!QDir::isAbsolutePath(configHome)) {
        const QString home = environment.value(QStringLiteral("HOME"));
        if (!QDir::isAbsolutePath(home))
            return {};
        configHome = QDir(home).filePath(QStringLiteral(".config"));
    }
    return QDir(configHome).filePath(settingsName);
}

Sources sourcesFor(const QString& executableDirectory, const QString& explicitFile,
                   const QProcessEnvironment& environment)
{
    return {explicitFile, systemCandidates(executableDirectory), userFile(environment), environment};
}

Loaded load(const Sources& sources)
{
    Loaded loaded;
    Values values;
    for (const QString& file : filesToRead(sources))
        readFile(file, values, loaded);
    applyEnvironment(sources.environment, values);
    loaded.settings = resolve(values);
    return loaded;
}

} // namespace SettingsFile
