#include "core/SettingsFile.h"

#include "core/Texts.h"
#include "store/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <optional>

namespace {

struct Source {
    const char* key;         // in the [connection] group of the file
    const char* environment; // overrides the file
};

constexpr Source host{"host", "FETCH_PUBLISHER_HOST"};
constexpr Source port{"port", "FETCH_PUBLISHER_PORT"};
constexpr Source database{"database", "FETCH_PUBLISHER_DATABASE"};
constexpr Source user{"user", "FETCH_PUBLISHER_USER"};
constexpr Source password{"password", "FETCH_PUBLISHER_PASSWORD"};
constexpr Source connectTimeout{"connect_timeout", nullptr};
constexpr Source readTimeout{"read_timeout", nullptr};
constexpr Source writeTimeout{"write_timeout", nullptr};
constexpr Source tlsCaFile{"tls_ca_file", nullptr};
constexpr Source tlsCertFile{"tls_cert_file", nullptr};
constexpr Source tlsKeyFile{"tls_key_file", nullptr};

class Reader {
public:
    Reader(const QString& file, const QProcessEnvironment& environment)
        : file_(file)
        , environment_(environment)
    {
        if (!file.isEmpty())
            settings_.emplace(file, QSettings::IniFormat);
    }

    void text(const Source& source, QString& value) const
    {
        if (const auto found = lookup(source))
            value = *found;
    }

    void path(const Source& source, QString& value) const
    {
        text(source, value);
        // The driver's option string is separated by semicolons.
        if (value.contains(u';'))
            throw Error(Texts::badSetting.arg(QString::fromLatin1(source.key), origin(source), value));
    }

    void number(const Source& source, int& value, int minimum, int maximum) const
    {
        const auto found = lookup(source);
        if (!found)
            return;
        bool ok = false;
        const int parsed = found->trimmed().toInt(&ok);
        if (!ok || parsed < minimum || parsed > maximum)
            throw Error(Texts::badSetting.arg(QString::fromLatin1(source.key), origin(source), *found));
        value = parsed;
    }

private:
    std::optional<QString> lookup(const Source& source) const
    {
        if (source.environment && environment_.contains(QString::fromLatin1(source.environment)))
            return environment_.value(QString::fromLatin1(source.environment));
        const QString key = QStringLiteral("connection/") + QString::fromLatin1(source.key);
        if (settings_ && settings_->contains(key))
            return settings_->value(key).toString();
        return std::nullopt;
    }

    QString origin(const Source& source) const
    {
        if (source.environment && environment_.contains(QString::fromLatin1(source.environment)))
            return QString::fromLatin1(source.environment);
        return file_;
    }

    QString file_;
    const QProcessEnvironment& environment_;
    std::optional<QSettings> settings_;
};

} // namespace

namespace SettingsFile {

QStringList candidates(const QString& executableDirectory)
{
    const QDir folder(executableDirectory);
    return {
        folder.filePath(QStringLiteral("fetch-publisher.conf")), // build folder
        folder.filePath(
            QStringLiteral("../etc/fetch-publisher/fetch-publisher.conf")), // installed in a prefix
        QStringLiteral("/etc/fetch-publisher/fetch-publisher.conf"),
    };
}

QString locate(const QProcessEnvironment& environment, const QStringList& candidates)
{
    const QString named = environment.value(QStringLiteral("FETCH_PUBLISHER_CONFIG"));
    if (!named.isEmpty()) {
        if (!QFileInfo(named).isReadable())
            throw Error(Texts::settingsFileMissing.arg(named));
        return named;
    }
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isReadable())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

ConnectionSettings load(const QString& file, const QProcessEnvironment& environment)
{
    constexpr int maximumPort = 65535;
    constexpr int maximumTimeout = 3600;
    const Reader reader(file, environment);
    ConnectionSettings settings;
    reader.text(host, settings.host);
    reader.number(port, settings.port, 1, maximumPort);
    reader.text(database, settings.database);
    reader.text(user, settings.user);
    reader.text(password, settings.password);
    reader.number(connectTimeout, settings.connectTimeoutSeconds, 1, maximumTimeout);
    reader.number(readTimeout, settings.readTimeoutSeconds, 1, maximumTimeout);
    reader.number(writeTimeout, settings.writeTimeoutSeconds, 1, maximumTimeout);
    reader.path(tlsCaFile, settings.tlsCaFile);
    reader.path(tlsCertFile, settings.tlsCertFile);
    reader.path(tlsKeyFile, settings.tlsKeyFile);
    return settings;
}

ConnectionSettings loadForExecutable(const QString& executableDirectory)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return load(locate(environment, candidates(executableDirectory)), environment);
}

} // namespace SettingsFile
