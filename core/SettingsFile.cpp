#include "core/SettingsFile.h"

#include "core/ErrorText.h"
#include "core/NearestName.h"
#include "core/Texts.h"
#include "platform/Platform.h"
#include "store/Error.h"
#include "store/ServerAddress.h"
#include "store/ServerPublicKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

struct Value {
    QString text;
    QString origin; // file and line, or variable: for messages
    SettingsFile::Origin where;
};
using Values = QHash<QString, Value>;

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

    // http or https, to a named server; no user or password (messages show the URL), no query or fragment
    // (a file's name is put after it).
    void url(const char* key, QString& field) const
    {
        text(key, field);
        field = field.trimmed();
        if (field.isEmpty())
            return;
        const QUrl url(field, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty() ||
            !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
            refuse(key, Texts::badDownloadUrl);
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

    // A client certificate goes only to a server that has shown who it is; its key only with it.
    void checkClientCertificate(const ConnectionSettings& settings) const
    {
        if (!settings.tlsCertFile.isEmpty() && !settings.tlsRequired())
            refuse("tls_cert_file", Texts::clientCertificateWithoutVerification);
        if (!settings.tlsKeyFile.isEmpty() && settings.tlsCertFile.isEmpty())
            refuse("tls_key_file", Texts::clientKeyWithoutCertificate);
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
        } catch (const ModuleUnavailableError& error) { // Connector/C, asked which version it is
            refuse(key, describe(error));
        }
    }

    // The name goes into statements: letters, digits and underscores only, as an unquoted name of every
    // server may be, so it can never change what a statement does.
    void identifier(const char* key, QString& field) const
    {
        text(key, field);
        const bool plain =
            !field.isEmpty() && field.size() <= 64 && std::all_of(field.cbegin(), field.cend(), [](QChar c) {
                return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                       c == u'_';
            });
        if (!plain)
            refuse(key, Texts::badTableName);
    }

    // With a socket the session never leaves the machine, so TLS settings would only seem to protect it.
    void checkSocket(const char* key, const ConnectionSettings& settings) const
    {
        if (!settings.socket.isEmpty() && settings.tlsRequired())
            refuse(key, Texts::socketWithTls);
        // A relative path would be the working folder's socket: whoever listens there gets the login.
        if (!settings.socket.isEmpty() && !platform::localSocketNameIsFixed(settings.socket))
            refuse(key, Texts::socketNotAbsolute);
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
        // ASCII only: QChar::isDigit() would take other scripts' digits too.
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    const Values& values_;
};

// Every key of the [connection] group, in the order check lists them: the variable that overrides every
// file, how the value is read into the settings, and how check shows the value in use.
struct Key {
    const char* name;
    const char* variable; // nullptr: none
    void (*read)(const Resolver& resolver, const char* key, SettingsFile::Loaded& loaded);
    QString (*shown)(const SettingsFile::Loaded& loaded); // never the password
};

constexpr int maximumPort = 65535;
constexpr int maximumTimeout = 3600;
using Loaded = SettingsFile::Loaded;

const Key keys[] = {
    {"host", "FETCH_PUBLISHER_HOST",
     [](const Resolver& r, const char* k, Loaded& l) { r.text(k, l.settings.host); },
     [](const Loaded& l) { return l.settings.host; }},
    {"port", "FETCH_PUBLISHER_PORT",
     [](const Resolver& r, const char* k, Loaded& l) { r.number(k, l.settings.port, 1, maximumPort); },
     [](const Loaded& l) { return QString::number(l.settings.port); }},
    {"database", "FETCH_PUBLISHER_DATABASE",
     [](const Resolver& r, const char* k, Loaded& l) { r.text(k, l.settings.database); },
     [](const Loaded& l) { return l.settings.database; }},
    {"user", "FETCH_PUBLISHER_USER",
     [](const Resolver& r, const char* k, Loaded& l) { r.text(k, l.settings.user); },
     [](const Loaded& l) { return l.settings.user; }},
    {"password", "FETCH_PUBLISHER_PASSWORD",
     [](const Resolver& r, const char* k, Loaded& l) { r.text(k, l.settings.password); },
     [](const Loaded&) { return QString(); }},
    {"connect_timeout", nullptr,
     [](const Resolver& r, const char* k, Loaded& l) {
         r.number(k, l.settings.connectTimeoutSeconds, 1, maximumTimeout);
     },
     [](const Loaded& l) { return QString::number(l.settings.connectTimeoutSeconds); }},
    {"read_timeout", nullptr,
     [](const Resolver& r, const char* k, Loaded& l) {
         r.number(k, l.settings.readTimeoutSeconds, 1, maximumTimeout);
     },
     [](const Loaded& l) { return QString::number(l.settings.readTimeoutSeconds); }},
    {"write_timeout", nullptr,
     [](const Resolver& r, const char* k, Loaded& l) {
         r.number(k, l.settings.writeTimeoutSeconds, 1, maximumTimeout);
     },
     [](const Loaded& l) { return QString::number(l.settings.writeTimeoutSeconds); }},
    {"tls_ca_file", nullptr,
     [](const Resolver& r, const char* k, Loaded& l) { r.text(k, l.settings.tlsCaFile); },
     [](const Loaded& l) { return l.settings.tlsCaFile; }},
    {"tls_cert_file", nullptr,
     [](const Resolver& r, const char* k, Loaded& l) { r.text(k, l.settings.tlsCertFile); },
     [](const Loaded& l) { return l.settings.tlsCertFile; }},
    {"tls_key_file", nullptr,
     [](const Resolver& r, const char* k, Loaded& l) { r.text(k, l.settings.tlsKeyFile); },
     [](const Loaded& l) { return l.settings.tlsKeyFile; }},
    {"tls_fingerprint", nullptr,
     [](const Resolver& r, const char* k, Loaded& l) { r.fingerprint(k, l.settings.tlsFingerprint); },
     [](const Loaded& l) { return l.settings.tlsFingerprint; }},
    {"download_url", "FETCH_PUBLISHER_DOWNLOAD_URL",
     [](const Resolver& r, const char* k, Loaded& l) { r.url(k, l.download.url); },
     [](const Loaded& l) { return l.download.url; }},
    {"download_ca_file", nullptr,
     [](const Resolver& r, const char* k, Loaded& l) { r.text(k, l.download.caFile); },
     [](const Loaded& l) { return l.download.caFile; }},
    {"server_public_key_file", nullptr,
     [](const Resolver& r, const char* k, Loaded& l) { r.text(k, l.settings.serverPublicKeyFile); },
     [](const Loaded& l) { return l.settings.serverPublicKeyFile; }},
    {"socket", nullptr, [](const Resolver& r, const char* k, Loaded& l) { r.text(k, l.settings.socket); },
     [](const Loaded& l) { return l.settings.socket; }},
    {"log_table", "FETCH_PUBLISHER_LOG_TABLE",
     [](const Resolver& r, const char* k, Loaded& l) { r.identifier(k, l.settings.logTable); },
     [](const Loaded& l) { return l.settings.logTable; }},
};

const QString passwordKey = QStringLiteral("password");
const QString connectionGroup = QStringLiteral("connection");

bool isKnown(const QString& name)
{
    return std::any_of(std::begin(keys), std::end(keys),
                       [&](const Key& key) { return name == QLatin1String(key.name); });
}

QStringList keyNames()
{
    QStringList names;
    for (const Key& key : keys)
        names << QLatin1String(key.name);
    return names;
}

bool exists(const QString& path)
{
    // A file behind a folder that cannot be entered is reported, never passed over as absent.
    return platform::stateOf(path) != platform::PathState::Absent;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

[[noreturn]] void refuseUnreadable(const QString& path, const QString& reason, const QString& advice)
{
    throw Error(Texts::settingsFileUnreadable.arg(path, reason, advice));
}

// A file this account may not read: the system file of an install whose group the account is not in.
class NotAllowedToRead : public Error {
public:
    NotAllowedToRead(const QString& path, const QString& reason)
        : Error(Texts::settingsFileUnreadable.arg(path, reason, Texts::settingsAskForGroup))
        , reason_(reason)
    {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

// The file's contents, read through one handle and only if nobody but its owner or the administrator could
// have changed it or put it there.
platform::SettingsFileRead contentsOf(const QString& path)
{
    using Refusal = platform::SettingsFileRead::Refusal;
    platform::SettingsFileRead read = platform::readSettingsFile(path);
    switch (read.refusal) {
    case Refusal::None:
        return read;
    case Refusal::Absent:
        refuseUnreadable(path, Texts::settingsFileAbsent, Texts::settingsNameAnotherFile);
    case Refusal::Unreachable:
        throw NotAllowedToRead(path, Texts::settingsFolderUnreachable.arg(read.detail));
    case Refusal::IsFolder:
        refuseUnreadable(path, Texts::settingsFileIsFolder, Texts::settingsNameAnotherFile);
    case Refusal::NotAFile:
        refuseUnreadable(path, Texts::settingsFileNotRegular, Texts::settingsNameAnotherFile);
    case Refusal::NoPermission:
        throw NotAllowedToRead(path, Texts::settingsFileNoPermission);
    case Refusal::ReadFailed:
        refuseUnreadable(path, read.detail, Texts::settingsNameAnotherFile);
    case Refusal::WritableByEveryone:
        throw Error(inSystemTerms(Texts::settingsFileWorldWritable, Texts::settingsFileWorldWritableWindows)
                        .arg(path));
    case Refusal::WritableByGroup:
        throw Error(Texts::settingsFileGroupWritable.arg(path));
    case Refusal::WritableByAccount:
        throw Error(Texts::settingsFileWritableByAccountWindows.arg(path, read.detail));
    case Refusal::OwnedByAnother:
        throw Error(Texts::settingsFileOwnedByAnother.arg(path, read.detail));
    case Refusal::FolderWritableByEveryone:
        throw Error(
            inSystemTerms(Texts::settingsFolderWorldWritable, Texts::settingsFolderWorldWritableWindows)
                .arg(path, read.detail));
    case Refusal::FolderWritableByAccount:
        throw Error(Texts::settingsFolderWritableByAccountWindows.arg(path, read.detail.section(u'\n', 0, 0),
                                                                      read.detail.section(u'\n', 1)));
    case Refusal::FolderOwnedByAnother:
        throw Error(Texts::settingsFolderOwnedByAnother.arg(path, read.detail.section(u'\n', 0, 0),
                                                            read.detail.section(u'\n', 1)));
    }
    refuseUnreadable(path, read.detail, Texts::settingsNameAnotherFile);
}

// QSettings does not fit: its INI reader turns a value with commas into a list, ends it at ';' and takes
// backslashes as escapes, so a password such as "ab,cd" or "ab;cd" would arrive changed. Here a value is
// the rest of its line, taken as written.
void readFile(const QString& path, Values& values, SettingsFile::Loaded& loaded)
{
    const platform::SettingsFileRead read = contentsOf(path);
    const QList<QByteArray> lines = read.contents.split('\n');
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
            throw Error(Texts::settingsUnknownKey.arg(origin, key) + didYouMean(key, keyNames()));
        if (!inConnection)
            throw Error(Texts::settingsKeyOutsideGroup.arg(origin, key));
        if (const auto earlier = lineOfKey.constFind(key); earlier != lineOfKey.cend())
            throw Error(Texts::settingsRepeatedKey.arg(origin, key, QString::number(*earlier)));
        lineOfKey.insert(key, lineNumber);

        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // The library takes C strings: a NUL would silently cut the value short.
        if (value.contains(QChar(u'\0')))
            throw Error(Texts::settingsNulInValue.arg(origin, key));
        // An empty value sets nothing here, so a later file (or the shipped template's empty lines) can never
        // undo what an earlier one set, TLS above all.
        if (value.isEmpty())
            continue;
        if (key == passwordKey)
            holdsPassword = true;
        values.insert(key, {value, origin, {path, lineNumber, {}}});
    }
    loaded.filesRead << path;
    if (holdsPassword && read.readableByEveryone)
        loaded.warnings << inSystemTerms(Texts::settingsPasswordWorldReadable,
                                         Texts::settingsPasswordWorldReadableWindows)
                               .arg(path);
}

QString namedFile(const SettingsFile::Sources& sources)
{
    if (!sources.explicitFile.isEmpty())
        return sources.explicitFile;
    return sources.environment.value(QStringLiteral("FETCH_PUBLISHER_CONFIG"));
}

// The system file, unless a file is named instead.
QString systemFileOf(const SettingsFile::Sources& sources)
{
    if (!namedFile(sources).isEmpty())
        return {};
    const auto system =
        std::find_if(sources.systemCandidates.cbegin(), sources.systemCandidates.cend(), exists);
    return system == sources.systemCandidates.cend() ? QString() : shown(*system);
}

QStringList filesToRead(const SettingsFile::Sources& sources)
{
    if (const QString named = namedFile(sources); !named.isEmpty())
        return {shown(named)}; // read even when absent, to say so
    QStringList files;
    if (const QString system = systemFileOf(sources); !system.isEmpty())
        files << system;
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
            values.insert(
                QString::fromLatin1(key.name),
                {environment.value(variable), Texts::settingsVariable.arg(variable), {{}, 0, variable}});
    }
}

// Every key's value into the settings, then what no single key can tell.
void resolve(const Values& values, Loaded& loaded)
{
    const Resolver resolver(values);
    for (const Key& key : keys)
        key.read(resolver, key.name, loaded);
    const ConnectionSettings& settings = loaded.settings;
    resolver.checkClientCertificate(settings);
    resolver.checkServerList("host", settings.host, settings.port);
    resolver.checkPublicKey("server_public_key_file", settings.serverPublicKeyFile);
    resolver.checkSocket("socket", settings);
    loaded.download.timeoutSeconds = settings.connectTimeoutSeconds;
}

} // namespace

namespace SettingsFile {

QStringList keyNames()
{
    QStringList names;
    for (const Key& key : keys)
        names << QString::fromLatin1(key.name);
    return names;
}

QString variableOf(const QString& key)
{
    for (const Key& each : keys) {
        if (key == QLatin1String(each.name))
            return QString::fromLatin1(each.variable);
    }
    return {};
}

QString shownValue(const QString& key, const Loaded& loaded)
{
    for (const Key& each : keys) {
        if (key == QLatin1String(each.name))
            return each.shown(loaded);
    }
    return {};
}

QStringList systemCandidates(const QString& executableDirectory)
{
    return platform::systemSettingsCandidates(executableDirectory);
}

QString userFile(const QProcessEnvironment& environment)
{
    return platform::userSettingsFile(environment);
}

Sources sourcesFor(const QString& executableDirectory, const QString& explicitFile,
                   const QProcessEnvironment& environment)
{
    // Names the system file in place of the standard places (empty: none), so that a test suite reads
    // nothing of the machine's own.
    const QString systemVariable = QStringLiteral("FETCH_PUBLISHER_SYSTEM_CONFIG");
    QStringList system = systemCandidates(executableDirectory);
    if (environment.contains(systemVariable)) {
        system.clear();
        if (const QString named = environment.value(systemVariable); !named.isEmpty())
            system << named;
    }
    return {explicitFile, system, userFile(environment), environment};
}

Loaded load(const Sources& sources)
{
    Loaded loaded;
    Values values;
    loaded.systemFile = systemFileOf(sources);
    // A system file this account may not read is passed over when the account's own settings name the
    // server: an install's settings for its group are none of this account's business then.
    std::optional<NotAllowedToRead> systemUnread;
    for (const QString& file : filesToRead(sources)) {
        try {
            readFile(file, values, loaded);
        } catch (const NotAllowedToRead& refusal) {
            if (file != loaded.systemFile)
                throw;
            systemUnread = refusal;
        }
    }
    applyEnvironment(sources.environment, values);
    if (systemUnread) {
        if (!values.contains(QStringLiteral("host")) && !values.contains(QStringLiteral("socket")))
            throw *systemUnread;
        loaded.warnings << Texts::systemSettingsSkipped.arg(loaded.systemFile, systemUnread->reason());
        loaded.systemFile.clear();
    }
    resolve(values, loaded);
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        loaded.origins.insert(value.key(), value->where);
    return loaded;
}

} // namespace SettingsFile
