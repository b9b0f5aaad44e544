#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/JsonWriter.h"
#include "core/ErrorText.h"
#include "core/LoginPassword.h"
#include "core/Publication.h"
#include "core/PublishCheck.h"
#include "core/Texts.h"

#include <algorithm>

namespace {

using Check = PublishCheck;

// A file name wins over a variable name, and with neither the value counts as a default.
// originJson tests in the same order, so both formats name the same source; a change to one
// belongs in the other.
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
    return describe(check.passwordOrigin, check.passwordAccount);
}

// Where a setting came from, as an object: {"kind":"file","file":…,"line":…}, {"kind":"variable",…}, or
// {"kind":"default"}.
void writeOrigin(JsonWriter& json, const SettingsFile::Origin& origin)
{
    json.beginObject();
    if (!origin.file.isEmpty())
        json.key("kind").value("file").key("file").value(origin.file).key("line").value(origin.line);
    else if (!origin.variable.isEmpty())
        json.key("kind").value("variable").key("variable").value(origin.variable);
    else
        json.key("kind").value("default");
    json.endObject();
}

void writePasswordOrigin(JsonWriter& json, const Check& check)
{
    using Place = PasswordOrigin::Place;
    switch (check.passwordOrigin.place) {
    case Place::Variable:
    case Place::File:
    case Place::SystemFile:
        writeOrigin(json, check.passwordOrigin.setting);
        return;
    case Place::Keyring:
        json.beginObject().key("kind").value("keyring").key("key").value(check.passwordAccount).endObject();
        return;
    case Place::Asked:
        json.beginObject().key("kind").value("asked").endObject();
        return;
    case Place::None:
        break;
    }
    json.beginObject().key("kind").value("default").endObject();
}

QString describeTable(const FetchStore::TableFacts& table)
{
    const bool rollsBack = table.rollback == FetchStore::Rollback::Yes;
    if (!table.view)
        return (rollsBack ? Texts::checkTableTransactional : Texts::checkTableNotTransactional)
            .arg(table.name, visible(table.engine));
    // A view is described through the table beneath it, so the wording falls back step by step:
    // first no base table name, then a name whose rollback is unknown, and only then the engine.
    // Moving the last return up would report an unknown rollback as a plain no.
    if (table.baseTable.isEmpty())
        return Texts::checkViewHidden.arg(table.name);
    if (table.rollback == FetchStore::Rollback::Unknown)
        return Texts::checkViewEngineHidden.arg(table.name, table.baseTable);
    return (rollsBack ? Texts::checkViewTransactional : Texts::checkViewNotTransactional)
        .arg(table.name, table.baseTable, visible(table.engine));
}

// Whether a table rolls back: true, false, or null when the server does not say.
void writeRollback(JsonWriter& json, FetchStore::Rollback rollback)
{
    if (rollback == FetchStore::Rollback::Unknown)
        json.null();
    else
        json.value(rollback == FetchStore::Rollback::Yes);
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
    // A local socket gives nullptr just as None does, so a caller must test the result before
    // making a string of it.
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

// These words are part of the JSON output and stand apart from the wording in Texts: changing one
// changes what a reading program has to match.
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

// A false mariaDb reads as MySQL even when no server answered, so both callers make sure there is
// a session first.
QString kindOf(const Check& check)
{
    return check.mariaDb ? QStringLiteral("MariaDB") : QStringLiteral("MySQL");
}

// The text report: one function a section, each printing only what the check could learn.
class TextReport {
public:
    // The report keeps references and a pointer into check.session, so the check, the database
    // name and the output must outlive it. runCheck builds and prints it in one statement. A null
    // session_ is how the sections know that there was no session.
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
        // account() uses session_ without testing it, so this guard must stay. The tables depend
        // on connected instead, and the remaining sections print their title in every report.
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
        // Two passes: the first builds the shown values and measures them, the second prints them
        // padded. With keys of 4 and 12 characters both are filled to 12, so the equals signs line
        // up.
        qsizetype keyWidth = 0;
        qsizetype valueWidth = 0;
        QStringList values;
        for (const Check::Setting& setting : check_.settings) {
            // The password row says only whether one is set; its value is not put in the list.
            const bool password = setting.key == QLatin1String("password");
            values << (password      ? (setting.set ? Texts::checkPasswordSet : Texts::checkPasswordUnset)
                       : setting.set ? visible(setting.value)
                                     : Texts::checkEmpty);
            keyWidth = std::max(keyWidth, setting.key.size());
            // Measured on the text as shown, which can differ in length from the raw value.
            valueWidth = std::max(valueWidth, values.constLast().size());
        }
        // values was filled in the order of settings, so one index serves both. The cast is there
        // because the list is indexed with a signed type.
        for (std::size_t index = 0; index < check_.settings.size(); ++index) {
            const Check::Setting& setting = check_.settings[index];
            const bool password = setting.key == QLatin1String("password");
            // The password's source comes from passwordOrigin, since setting.origin can name only
            // a file, a variable or a default, not the keyring or a prompt.
            item(setting.key.leftJustified(keyWidth) + QStringLiteral(" = ") +
                 values[static_cast<qsizetype>(index)].leftJustified(valueWidth) + QStringLiteral("  ") +
                 visible(password ? passwordOriginText(check_) : originText(setting.origin)));
        }
    }

    void server() const
    {
        section(Texts::checkServerTitle);
        // An unreached server and a missing session are separate tests. The lines after the return
        // all read from the session.
        if (!check_.connected)
            item(Texts::checkServerNotReached.arg(check_.server));
        if (!session_)
            return;
        item(Texts::checkServerReached.arg(check_.server, kindOf(check_), visible(session_->serverVersion)));
        // Readiness is reported only for a Galera node; another server gets a line saying that it
        // is not one.
        item(!session_->galera ? Texts::checkNotGalera
             : session_->ready ? Texts::checkGaleraReady.arg(visible(session_->clusterStatus))
                               : Texts::checkGaleraNotReady.arg(visible(session_->clusterStatus)));
        item(session_->readOnly ? Texts::checkReadOnly : Texts::checkWritable);
    }

    void tls() const
    {
        section(Texts::checkTlsTitle);
        // An empty cipher name stands for a session without encryption. Over a local socket the
        // line is left out, and the verification text below speaks for it.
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
        // An empty list of missing privileges reads as having them all, so grants that could not
        // be read must stop here or the report would claim too much.
        if (!check_.grantsRead)
            return;
        item(Texts::checkGrants);
        // item adds an indent of its own, so grants stand four spaces in, two deeper than the line
        // that introduces them.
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
        // Three cases: no address is set, the server was probed and its answer is described, or an
        // address is set but was not probed and is simply shown.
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
        // Problems are listed only under a negative verdict, while the notes below follow either
        // one. The JSON carries both lists whatever the verdict.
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

void writePrivilegeNames(JsonWriter& json, const std::vector<NeededPrivilege>& privileges)
{
    json.beginArray();
    for (const NeededPrivilege& privilege : privileges)
        json.value(privilege.name());
    json.endArray();
}

void writeSettings(JsonWriter& json, const Check& check)
{
    json.beginObject().key("files_read").strings(check.filesRead).key("keys").beginArray();
    for (const Check::Setting& setting : check.settings) {
        const bool password = setting.key == QLatin1String("password");
        json.beginObject().key("key").value(setting.key).key("value");
        if (password)
            json.null();
        else
            json.value(setting.value);
        json.key("set").value(setting.set).key("origin");
        if (password)
            writePasswordOrigin(json, check);
        else
            writeOrigin(json, setting.origin);
        json.endObject();
    }
    json.endArray().endObject();
}

void writeServer(JsonWriter& json, const Check& check, const FetchStore::SessionFacts* session)
{
    json.beginObject().key("address").value(check.server).key("connected").value(check.connected);
    if (!session) {
        json.key("kind").null().key("version").null().key("galera").null().key("cluster_status").null();
        json.key("ready").null().key("read_only").null().endObject();
        return;
    }
    json.key("kind").value(kindOf(check)).key("version").value(session->serverVersion);
    json.key("galera").value(session->galera).key("cluster_status");
    if (session->galera)
        json.value(session->clusterStatus).key("ready").value(session->ready);
    else
        json.null().key("ready").null();
    json.key("read_only").value(session->readOnly).endObject();
}

void writeTls(JsonWriter& json, const Check& check, const FetchStore::SessionFacts* session)
{
    json.beginObject().key("verification").value(verificationName(check.tlsCheck)).key("encrypted");
    if (session)
        json.value(!session->tlsCipher.isEmpty())
            .key("version")
            .textOrNull(session->tlsVersion)
            .key("cipher")
            .textOrNull(session->tlsCipher);
    else
        json.null().key("version").null().key("cipher").null();
    json.endObject();
}

void writeAccount(JsonWriter& json, const Check& check, const FetchStore::SessionFacts* session)
{
    json.beginObject().key("user");
    if (session)
        json.value(session->account);
    else
        json.null();
    json.key("grants");
    if (!check.grantsRead) {
        json.null().key("publish_missing").null().key("undo_missing").null().endObject();
        return;
    }
    json.beginArray();
    for (const GrantLine& line : check.grants)
        json.value(line.shown);
    json.endArray().key("publish_missing");
    writePrivilegeNames(json, check.publishMissing);
    json.key("undo_missing");
    writePrivilegeNames(json, check.undoMissing);
    json.endObject();
}

void writeTables(JsonWriter& json, const Check& check)
{
    json.beginArray();
    for (const Check::Table& table : check.tables) {
        json.beginObject().key("name").value(table.name);
        if (table.facts) {
            json.key("engine").value(table.facts->engine).key("transactions");
            writeRollback(json, table.facts->rollback);
            json.key("view").value(table.facts->view).key("base_table");
            if (table.facts->view)
                json.textOrNull(table.facts->baseTable);
            else
                json.null();
        } else {
            json.key("engine").null().key("transactions").null().key("view").null().key("base_table").null();
        }
        json.key("readable").value(table.readable).key("error").textOrNull(table.readFailure).endObject();
    }
    json.endArray();
}

void writeChangeLog(JsonWriter& json, const Check& check)
{
    if (!check.changeLog) {
        json.null();
        return;
    }
    const Check::ChangeLog& log = *check.changeLog;
    json.beginObject().key("table").value(log.table).key("present").value(log.present);
    if (log.present)
        json.key("insert_allowed")
            .value(log.insertRefused.isEmpty())
            .key("in_transaction")
            .value(log.inTransaction);
    else
        json.key("insert_allowed").null().key("in_transaction").null();
    json.key("account_set_by");
    if (!log.account)
        json.null();
    else if (*log.account == FetchStore::LogAccount::Server)
        json.value("server");
    else if (*log.account == FetchStore::LogAccount::Client)
        json.value("client");
    else
        json.value("other");
    json.endObject();
}

void writeSerialisation(JsonWriter& json, const Check& check)
{
    if (!check.serialisation) {
        json.null();
        return;
    }
    const Check::Serialisation& serialisation = *check.serialisation;
    const bool cluster = serialisation.kind == FetchStore::Serialisation::Cluster;
    json.beginObject().key("by").value(cluster ? "cluster" : "named_lock").key("lock");
    if (cluster)
        json.null();
    else
        json.value(serialisation.lockName);
    json.key("lock_free")
        .value(serialisation.lockFree)
        .key("lock_refused")
        .textOrNull(serialisation.lockRefused)
        .endObject();
}

void writeDownload(JsonWriter& json, const Check& check)
{
    if (check.downloadUrl.isEmpty()) {
        json.null();
        return;
    }
    const DownloadAnswer* answer = check.download ? &*check.download : nullptr;
    json.beginObject()
        .key("url")
        .value(check.downloadUrl)
        .key("reachable")
        .value(answer && answer->answered());
    json.key("status");
    if (answer && answer->status)
        json.value(answer->status);
    else
        json.null();
    json.key("answer");
    if (answer)
        json.value(answer->kindName());
    else
        json.null();
    json.endObject();
}

void printJson(const Check& check, const Output& output)
{
    const FetchStore::SessionFacts* session = check.session ? &*check.session : nullptr;
    JsonWriter json(output);
    json.beginObject().key("settings");
    writeSettings(json, check);
    json.key("server");
    writeServer(json, check, session);
    json.key("tls");
    writeTls(json, check, session);
    json.key("account");
    writeAccount(json, check, session);
    json.key("tables");
    writeTables(json, check);
    json.key("serialisation");
    writeSerialisation(json, check);
    json.key("change_log");
    writeChangeLog(json, check);
    json.key("application_id").value(applicationId).key("version_limit").value(check.limit);
    json.key("entries").value(check.entries);
    json.key("download");
    writeDownload(json, check);
    json.key("unsettled_changes")
        .value(check.unsettledChanges)
        .key("can_publish")
        .value(check.publishCanGo())
        .key("problems")
        .strings(check.problems)
        .key("notes")
        .strings(check.notes)
        .endObject()
        .finish();
}

} // namespace

int runCheck(const Invocation& invocation, FetchStore& store, const SettingsFile::Loaded& loaded,
             const LoginPassword& password, const PendingChanges& pending, const Output& output)
{
    const PublishCheck check = checkPublishing(store, loaded, password, pending);
    if (invocation.format == QLatin1String("json"))
        printJson(check, output);
    else
        TextReport(check, loaded.settings.database, output).print();
    return output.finish(check.publishCanGo() ? ExitCode::done : ExitCode::failed);
}
