#include "cli/CommandLine.h"
#include "core/ErrorText.h"
#include "core/Publication.h"
#include "core/PublishCheck.h"
#include "core/Texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

using Check = PublishCheck;

QString originText(const SettingsFile::Origin& origin)
{
    if (!origin.file.isEmpty())
        return Texts::settingsFileLine.arg(origin.file, QString::number(origin.line));
    if (!origin.variable.isEmpty())
        return Texts::settingsVariable.arg(origin.variable);
    return Texts::checkDefault;
}

QString passwordOriginText(const Check& check)
{
    using Place = PasswordOrigin::Place;
    switch (check.passwordOrigin.place) {
    case Place::Variable:
    case Place::File:
    case Place::SystemFile:
        return originText(check.passwordOrigin.setting);
    case Place::Keyring:
        return Texts::checkPasswordFromKeyring.arg(check.passwordAccount);
    case Place::Asked:
        return Texts::checkPasswordAsked;
    case Place::None:
        break;
    }
    return Texts::checkPasswordNone;
}

QJsonObject originJson(const SettingsFile::Origin& origin)
{
    if (!origin.file.isEmpty())
        return {{QStringLiteral("kind"), QStringLiteral("file")},
                {QStringLiteral("file"), origin.file},
                {QStringLiteral("line"), origin.line}};
    if (!origin.variable.isEmpty())
        return {{QStringLiteral("kind"), QStringLiteral("variable")},
                {QStringLiteral("variable"), origin.variable}};
    return {{QStringLiteral("kind"), QStringLiteral("default")}};
}

QJsonObject passwordOriginJson(const Check& check)
{
    using Place = PasswordOrigin::Place;
    switch (check.passwordOrigin.place) {
    case Place::Variable:
    case Place::File:
    case Place::SystemFile:
        return originJson(check.passwordOrigin.setting);
    case Place::Keyring:
        return {{QStringLiteral("kind"), QStringLiteral("keyring")},
                {QStringLiteral("key"), check.passwordAccount}};
    case Place::Asked:
        return {{QStringLiteral("kind"), QStringLiteral("asked")}};
    case Place::None:
        break;
    }
    return {{QStringLiteral("kind"), QStringLiteral("default")}};
}

QString describeTable(const FetchStore::TableFacts& table)
{
    const bool rollsBack = table.rollback == FetchStore::Rollback::Yes;
    if (!table.view)
        return (rollsBack ? Texts::checkTableTransactional : Texts::checkTableNotTransactional)
            .arg(table.name, visible(table.engine));
    if (table.baseTable.isEmpty())
        return Texts::checkViewHidden.arg(table.name);
    if (table.rollback == FetchStore::Rollback::Unknown)
        return Texts::checkViewEngineHidden.arg(table.name, table.baseTable);
    return (rollsBack ? Texts::checkViewTransactional : Texts::checkViewNotTransactional)
        .arg(table.name, table.baseTable, visible(table.engine));
}

// Whether a table rolls back: true, false, or null when the server does not say.
QJsonValue rollbackJson(FetchStore::Rollback rollback)
{
    return rollback == FetchStore::Rollback::Unknown ? QJsonValue()
                                                     : QJsonValue(rollback == FetchStore::Rollback::Yes);
}

QString verificationText(Check::TlsCheck tls)
{
    switch (tls) {
    case Check::TlsCheck::Authority:
        return Texts::checkTlsByAuthority;
    case Check::TlsCheck::Pin:
        return Texts::checkTlsByPin;
    case Check::TlsCheck::AuthorityAndPin:
        return Texts::checkTlsByBoth;
    case Check::TlsCheck::LocalSocket:
        return Texts::checkTlsSocket;
    case Check::TlsCheck::None:
        break;
    }
    return Texts::checkTlsUnverified;
}

// The settings that make TLS required; nothing when it is not.
const char* requiredBy(Check::TlsCheck tls)
{
    switch (tls) {
    case Check::TlsCheck::Authority:
        return "tls_ca_file";
    case Check::TlsCheck::Pin:
        return "tls_fingerprint";
    case Check::TlsCheck::AuthorityAndPin:
        return "tls_ca_file, tls_fingerprint";
    case Check::TlsCheck::None:
    case Check::TlsCheck::LocalSocket:
        break;
    }
    return nullptr;
}

QString verificationName(Check::TlsCheck tls)
{
    switch (tls) {
    case Check::TlsCheck::Authority:
        return QStringLiteral("authority");
    case Check::TlsCheck::Pin:
        return QStringLiteral("pin");
    case Check::TlsCheck::AuthorityAndPin:
        return QStringLiteral("authority_and_pin");
    case Check::TlsCheck::LocalSocket:
        return QStringLiteral("local_socket");
    case Check::TlsCheck::None:
        break;
    }
    return QStringLiteral("none");
}

QString kindOf(const Check& check)
{
    return check.mariaDb ? QStringLiteral("MariaDB") : QStringLiteral("MySQL");
}

// The text report: one function a section, each printing only what the check could learn.
class TextReport {
public:
    TextReport(const Check& check, const QString& database, const Output& output)
        : check_(check)
        , database_(database)
        , output_(output)
        , session_(check.session ? &*check.session : nullptr)
    {}

    void print() const
    {
        settings();
        server();
        tls();
        if (session_)
            account();
        if (check_.connected)
            tables();
        download();
        verdict();
    }

private:
    void section(const QString& title) const { output_.line(u'\n' + title); }
    void item(const QString& text) const { output_.line(indent + text); }

    void settings() const
    {
        output_.line(Texts::checkSettingsTitle);
        item(check_.filesRead.isEmpty()
                 ? Texts::checkNoFileRead
                 : Texts::checkFilesRead.arg(visible(check_.filesRead.join(QStringLiteral(", ")))));
        qsizetype keyWidth = 0;
        qsizetype valueWidth = 0;
        QStringList values;
        for (const Check::Setting& setting : check_.settings) {
            const bool password = setting.key == QLatin1String("password");
            values << (password      ? (setting.set ? Texts::checkPasswordSet : Texts::checkPasswordUnset)
                       : setting.set ? visible(setting.value)
                                     : Texts::checkEmpty);
            keyWidth = std::max(keyWidth, setting.key.size());
            valueWidth = std::max(valueWidth, values.constLast().size());
        }
        for (std::size_t index = 0; index < check_.settings.size(); ++index) {
            const Check::Setting& setting = check_.settings[index];
            const bool password = setting.key == QLatin1String("password");
            item(setting.key.leftJustified(keyWidth) + QStringLiteral(" = ") +
                 values[static_cast<qsizetype>(index)].leftJustified(valueWidth) + QStringLiteral("  ") +
                 visible(password ? passwordOriginText(check_) : originText(setting.origin)));
        }
    }

    void server() const
    {
        section(Texts::checkServerTitle);
        if (!check_.connected)
            item(Texts::checkServerNotReached.arg(check_.server));
        if (!session_)
            return;
        item(Texts::checkServerReached.arg(check_.server, kindOf(check_), visible(session_->serverVersion)));
        item(!session_->galera ? Texts::checkNotGalera
             : session_->ready ? Texts::checkGaleraReady.arg(visible(session_->clusterStatus))
                               : Texts::checkGaleraNotReady.arg(visible(session_->clusterStatus)));
        item(session_->readOnly ? Texts::checkReadOnly : Texts::checkWritable);
    }

    void tls() const
    {
        section(Texts::checkTlsTitle);
        if (session_ && check_.tlsCheck != Check::TlsCheck::LocalSocket)
            item(session_->tlsCipher.isEmpty() ? Texts::checkTlsNotEncrypted
                                               : Texts::checkTlsEncrypted.arg(visible(session_->tlsVersion),
                                                                              visible(session_->tlsCipher)));
        // Without a session nothing was verified: say only what the settings demand of the server.
        if (!check_.connected && requiredBy(check_.tlsCheck))
            item(Texts::checkTlsRequired.arg(QString::fromLatin1(requiredBy(check_.tlsCheck))));
        else
            item(verificationText(check_.tlsCheck));
    }

    void account() const
    {
        section(Texts::checkAccountTitle);
        item(Texts::checkAccount.arg(visible(session_->account)));
        if (!check_.grantsRead)
            return;
        item(Texts::checkGrants);
        for (const GrantLine& line : check_.grants)
            item(indent + visible(line.shown));
        item(Texts::checkPublishNeeds.arg(check_.publishMissing.empty() ? Texts::checkHasAll
                                                                        : lacking(check_.publishMissing)));
        item(Texts::checkUndoNeeds.arg(check_.undoMissing.empty() ? Texts::checkHasIt
                                                                  : lacking(check_.undoMissing)));
    }

    QString lacking(const std::vector<NeededPrivilege>& missing) const
    {
        return Texts::checkLacks.arg(describeGrants(missing, database_));
    }

    void tables() const
    {
        section(Texts::checkTablesTitle);
        for (const Check::Table& table : check_.tables) {
            if (!table.facts)
                item(Texts::checkTableNotListed.arg(table.name));
            else
                item(describeTable(*table.facts));
        }
        if (const std::optional<Check::Serialisation>& serialisation = check_.serialisation) {
            section(Texts::checkSerialisationTitle);
            if (serialisation->kind == FetchStore::Serialisation::Cluster) {
                item(Texts::checkByCluster);
            } else {
                item(Texts::checkByNamedLock.arg(serialisation->lockName));
                if (serialisation->lockFree)
                    item(*serialisation->lockFree ? Texts::checkLockFree : Texts::checkLockHeld);
                else if (!serialisation->lockRefused.isEmpty())
                    item(Texts::checkLockRefused.arg(serialisation->lockName,
                                                     visible(serialisation->lockRefused)));
            }
        }
        if (const std::optional<Check::ChangeLog>& log = check_.changeLog) {
            section(Texts::checkChangeLogTitle);
            if (!log->present)
                item(Texts::checkChangeLogAbsent.arg(log->table));
            else if (log->insertRefused.isEmpty())
                item((log->inTransaction ? Texts::checkChangeLogInTransaction : Texts::checkChangeLogAfter)
                         .arg(log->table));
            else
                item(Texts::checkChangeLogRefused.arg(log->table, visible(log->insertRefused)));
            if (log->account)
                item(*log->account == FetchStore::LogAccount::Server   ? Texts::checkLogAccountServer
                     : *log->account == FetchStore::LogAccount::Client ? Texts::checkLogAccountClient
                                                                       : Texts::checkLogAccountOther);
        }
        section(Texts::checkDataTitle);
        if (check_.tables[1].readable)
            item(check_.limit
                     ? Texts::checkLimit.arg(QString::number(applicationId), QString::number(*check_.limit))
                     : Texts::checkNoApplicationRow.arg(applicationId));
        if (check_.entries)
            item(Texts::checkEntries.arg(*check_.entries));
    }

    void download() const
    {
        section(Texts::checkDownloadTitle);
        if (check_.downloadUrl.isEmpty())
            item(Texts::checkNoDownloadUrl);
        else if (check_.download)
            item(describeProbe(*check_.download));
        else
            item(visible(check_.downloadUrl));
    }

    void verdict() const
    {
        output_.line(QString());
        if (check_.publishCanGo()) {
            output_.line(Texts::checkCanPublish);
        } else {
            output_.line(Texts::checkCannotPublish);
            for (const QString& problem : check_.problems)
                output_.line(Texts::checkItem.arg(problem));
        }
        if (!check_.notes.isEmpty()) {
            output_.line(Texts::checkNotes);
            for (const QString& note : check_.notes)
                output_.line(Texts::checkItem.arg(note));
        }
    }

    inline static const QString indent = QStringLiteral("  ");
    const Check& check_;
    const QString& database_;
    const Output& output_;
    const FetchStore::SessionFacts* session_;
};

QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QJsonArray privilegeNames(const std::vector<NeededPrivilege>& privileges)
{
    QJsonArray names;
    for (const NeededPrivilege& privilege : privileges)
        names.append(privilege.name());
    return names;
}

QJsonObject settingsJson(const Check& check)
{
    QJsonArray keys;
    for (const Check::Setting& setting : check.settings) {
        const bool password = setting.key == QLatin1String("password");
        const QJsonObject origin = password ? passwordOriginJson(check) : originJson(setting.origin);
        keys.append(
            QJsonObject{{QStringLiteral("key"), setting.key},
                        {QStringLiteral("value"), password ? QJsonValue() : QJsonValue(setting.value)},
                        {QStringLiteral("set"), setting.set},
                        {QStringLiteral("origin"), origin}});
    }
    return {{QStringLiteral("files_read"), QJsonArray::fromStringList(check.filesRead)},
            {QStringLiteral("keys"), keys}};
}

QJsonObject serverJson(const Check& check, const FetchStore::SessionFacts* session)
{
    return {{QStringLiteral("address"), check.server},
            {QStringLiteral("connected"), check.connected},
            {QStringLiteral("kind"), session ? QJsonValue(kindOf(check)) : QJsonValue()},
            {QStringLiteral("version"), session ? QJsonValue(session->serverVersion) : QJsonValue()},
            {QStringLiteral("galera"), session ? QJsonValue(session->galera) : QJsonValue()},
            {QStringLiteral("cluster_status"),
             session && session->galera ? QJsonValue(session->clusterStatus) : QJsonValue()},
            {QStringLiteral("ready"), session && session->galera ? QJsonValue(session->ready) : QJsonValue()},
            {QStringLiteral("read_only"), session ? QJsonValue(session->readOnly) : QJsonValue()}};
}

QJsonObject tlsJson(const Check& check, const FetchStore::SessionFacts* session)
{
    return {{QStringLiteral("verification"), verificationName(check.tlsCheck)},
            {QStringLiteral("encrypted"), session ? QJsonValue(!session->tlsCipher.isEmpty()) : QJsonValue()},
            {QStringLiteral("version"), session ? textOrNull(session->tlsVersion) : QJsonValue()},
            {QStringLiteral("cipher"), session ? textOrNull(session->tlsCipher) : QJsonValue()}};
}

QJsonObject accountJson(const Check& check, const FetchStore::SessionFacts* session)
{
    QJsonArray grants;
    for (const GrantLine& line : check.grants)
        grants.append(line.shown);
    return {{QStringLiteral("user"), session ? QJsonValue(session->account) : QJsonValue()},
            {QStringLiteral("grants"), check.grantsRead ? QJsonValue(grants) : QJsonValue()},
            {QStringLiteral("publish_missing"),
             check.grantsRead ? QJsonValue(privilegeNames(check.publishMissing)) : QJsonValue()},
            {QStringLiteral("undo_missing"),
             check.grantsRead ? QJsonValue(privilegeNames(check.undoMissing)) : QJsonValue()}};
}

QJsonArray tablesJson(const Check& check)
{
    QJsonArray tables;
    for (const Check::Table& table : check.tables) {
        tables.append(QJsonObject{
            {QStringLiteral("name"), table.name},
            {QStringLiteral("engine"), table.facts ? QJsonValue(table.facts->engine) : QJsonValue()},
            {QStringLiteral("transactions"),
             table.facts ? rollbackJson(table.facts->rollback) : QJsonValue()},
            {QStringLiteral("view"), table.facts ? QJsonValue(table.facts->view) : QJsonValue()},
            {QStringLiteral("base_table"),
             table.facts && table.facts->view ? textOrNull(table.facts->baseTable) : QJsonValue()},
            {QStringLiteral("readable"), table.readable},
            {QStringLiteral("error"), textOrNull(table.readFailure)}});
    }
    return tables;
}

QJsonValue changeLogJson(const Check& check)
{
    if (!check.changeLog)
        return {};
    const Check::ChangeLog& log = *check.changeLog;
    const auto account = [&]() -> QJsonValue {
        if (!log.account)
            return {};
        switch (*log.account) {
        case FetchStore::LogAccount::Server:
            return QStringLiteral("server");
        case FetchStore::LogAccount::Client:
            return QStringLiteral("client");
        case FetchStore::LogAccount::Other:
            break;
        }
        return QStringLiteral("other");
    };
    return QJsonObject{
        {QStringLiteral("table"), log.table},
        {QStringLiteral("present"), log.present},
        {QStringLiteral("insert_allowed"),
         log.present ? QJsonValue(log.insertRefused.isEmpty()) : QJsonValue()},
        {QStringLiteral("in_transaction"), log.present ? QJsonValue(log.inTransaction) : QJsonValue()},
        {QStringLiteral("account_set_by"), account()}};
}

QJsonValue serialisationJson(const Check& check)
{
    if (!check.serialisation)
        return {};
    const Check::Serialisation& serialisation = *check.serialisation;
    const bool cluster = serialisation.kind == FetchStore::Serialisation::Cluster;
    return QJsonObject{
        {QStringLiteral("by"), cluster ? QStringLiteral("cluster") : QStringLiteral("named_lock")},
        {QStringLiteral("lock"), cluster ? QJsonValue() : QJsonValue(serialisation.lockName)},
        {QStringLiteral("lock_free"),
         serialisation.lockFree ? QJsonValue(*serialisation.lockFree) : QJsonValue()},
        {QStringLiteral("lock_refused"), textOrNull(serialisation.lockRefused)}};
}

QJsonValue downloadJson(const Check& check)
{
    if (check.downloadUrl.isEmpty())
        return {};
    const DownloadAnswer* answer = check.download ? &*check.download : nullptr;
    return QJsonObject{
        {QStringLiteral("url"), check.downloadUrl},
        {QStringLiteral("reachable"), answer && answer->answered()},
        {QStringLiteral("status"), answer && answer->status ? QJsonValue(answer->status) : QJsonValue()},
        {QStringLiteral("answer"), answer ? QJsonValue(answer->kindName()) : QJsonValue()}};
}

void printJson(const Check& check, const Output& output)
{
    const FetchStore::SessionFacts* session = check.session ? &*check.session : nullptr;
    const QJsonObject document{
        {QStringLiteral("settings"), settingsJson(check)},
        {QStringLiteral("server"), serverJson(check, session)},
        {QStringLiteral("tls"), tlsJson(check, session)},
        {QStringLiteral("account"), accountJson(check, session)},
        {QStringLiteral("tables"), tablesJson(check)},
        {QStringLiteral("serialisation"), serialisationJson(check)},
        {QStringLiteral("change_log"), changeLogJson(check)},
        {QStringLiteral("application_id"), applicationId},
        {QStringLiteral("version_limit"), check.limit ? QJsonValue(*check.limit) : QJsonValue()},
        {QStringLiteral("entries"),
         check.entries ? QJsonValue(static_cast<qint64>(*check.entries)) : QJsonValue()},
        {QStringLiteral("download"), downloadJson(check)},
        {QStringLiteral("unsettled_changes"), check.unsettledChanges},
        {QStringLiteral("can_publish"), check.publishCanGo()},
        {QStringLiteral("problems"), QJsonArray::fromStringList(check.problems)},
        {QStringLiteral("notes"), QJsonArray::fromStringList(check.notes)},
    };
    output.data(QJsonDocument(document).toJson(QJsonDocument::Indented));
}

} // namespace

int runCheck(const Invocation& invocation, FetchStore& store, const SettingsFile::Loaded& loaded,
             const LoginPassword& password, const PendingPublishes& pending, const Output& output)
{
    const PublishCheck check = checkPublishing(store, loaded, password, pending);
    if (invocation.format == QLatin1String("json"))
        printJson(check, output);
    else
        TextReport(check, loaded.settings.database, output).print();
    return output.finish(check.publishCanGo() ? ExitCode::done : ExitCode::failed);
}
