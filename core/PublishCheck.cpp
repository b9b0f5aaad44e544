#include "core/PublishCheck.h"

#include "core/ErrorText.h"
#include "core/Publication.h"
#include "core/Texts.h"
#include "core/change/PendingChange.h"
#include "store/DatabaseError.h"
#include "store/Error.h"
#include "store/TableNames.h"

#include <algorithm>

namespace {

using Check = PublishCheck;

// Each key's value as the tool uses it, by the name the settings file gives it.
void readSettings(Check& check, const SettingsFile::Loaded& loaded)
{
    check.filesRead = loaded.filesRead;
    for (const QString& key : SettingsFile::keyNames()) {
        Check::Setting setting{key, {}, false, loaded.origins.value(key)};
        // The password's value never enters the report, only whether there is one; checkPublishing
        // corrects this flag once the login has been tried.
        if (key == QLatin1String("password")) {
            setting.set = !loaded.settings.password.isEmpty();
        } else {
            setting.value = SettingsFile::shownValue(key, loaded);
            setting.set = !setting.value.isEmpty();
        }
        check.settings.push_back(setting);
    }

    const ConnectionSettings& connection = loaded.settings;
    using Tls = Check::TlsCheck;
    // A socket wins over the TLS settings, so a CA file given beside it does not show. With none
    // of the three set, tlsCheck keeps its initial value.
    if (!connection.socket.isEmpty())
        check.tlsCheck = Tls::LocalSocket;
    else if (!connection.tlsCaFile.isEmpty())
        check.tlsCheck = connection.tlsFingerprint.isEmpty() ? Tls::Authority : Tls::AuthorityAndPin;
    else if (!connection.tlsFingerprint.isEmpty())
        check.tlsCheck = Tls::Pin;
}

// A privilege that lets an account write on a read_only server, when the lines give it on everything.
QString readOnlyExemption(const std::vector<GrantLine>& grants)
{
    for (const char* privilege : {"SUPER", "READ_ONLY ADMIN", "CONNECTION_ADMIN", "ALL"}) {
        const bool given = std::any_of(grants.cbegin(), grants.cend(), [&](const GrantLine& line) {
            return !line.revoke && line.level == GrantLine::Level::Global &&
                   std::any_of(line.privileges.cbegin(), line.privileges.cend(),
                               [&](const GrantLine::Privilege& p) {
                                   // A privilege limited to some columns does not count.
                                   return p.columns.isEmpty() && p.name == QLatin1String(privilege);
                               });
        });
        if (given)
            return QString::fromLatin1(privilege);
    }
    return {};
}

void checkGrants(Check& check, const QString& database)
{
    for (const QString& text : std::as_const(check.session->grants)) {
        if (std::optional<GrantLine> line = parseGrantLine(text))
            check.grants.push_back(*line);
    }
    // Set only once the session's grants were there to parse. Until then an empty publishMissing
    // says nothing about what the account may do.
    check.grantsRead = true;
    for (const NeededPrivilege& needed : privilegesPublishNeeds()) {
        if (!grantsCover(check.grants, database, needed))
            check.publishMissing.push_back(needed);
    }
    // Kept apart from the publish privileges: lacking one of these gives only a note, as a publish
    // works without it.
    for (const NeededPrivilege& needed : privilegesUndoAdds()) {
        if (!grantsCover(check.grants, database, needed))
            check.undoMissing.push_back(needed);
    }
    if (!check.publishMissing.empty()) {
        check.problems << Texts::checkMissingGrants.arg(check.session->account,
                                                        describeGrants(check.publishMissing, database));
        // Roles are mentioned only when something is missing, since a role may bring a privilege
        // that these lines do not spell out.
        QStringList roles;
        for (const GrantLine& line : check.grants) {
            if (line.roles)
                roles << line.shown;
        }
        if (!roles.isEmpty())
            check.notes << Texts::checkRolesNotShown.arg(roles.join(QStringLiteral("; ")));
    }
    if (!check.undoMissing.empty())
        check.notes << Texts::checkUndoLacks;
}

void checkServerState(Check& check)
{
    const FetchStore::SessionFacts& session = *check.session;
    check.mariaDb = session.serverVersion.contains(QLatin1String("mariadb"), Qt::CaseInsensitive);
    // At most one cluster problem is reported: a node outside the primary component is named as
    // such, and its readiness is then not mentioned.
    if (session.galera && session.clusterStatus != QLatin1String("Primary"))
        check.problems << Texts::serverRefused.arg(check.server,
                                                   Texts::serverNotPrimary.arg(session.clusterStatus));
    else if (session.galera && !session.ready)
        check.problems << Texts::serverRefused.arg(check.server,
                                                   Texts::serverNotReady.arg(QStringLiteral("wsrep_ready")));
    if (session.readOnly) {
        // Needs the grants already parsed by checkGrants; with an empty list every read-only
        // server would be reported as a problem.
        const QString exemption = readOnlyExemption(check.grants);
        if (exemption.isEmpty())
            check.problems << Texts::checkServerReadOnly.arg(check.server);
        else
            check.notes << Texts::checkServerReadOnlyAllowed.arg(check.server, exemption);
    }
}

void checkTables(Check& check, FetchStore& store)
{
    std::vector<FetchStore::TableFacts> listed;
    try {
        listed = store.tableFacts();
    } catch (const std::exception& error) {
        check.problems << Texts::checkEnginesUnread.arg(describe(error));
    }
    for (const QString& name : {TableNames::entries, TableNames::limit}) {
        Check::Table table;
        table.name = name;
        const auto found =
            std::find_if(listed.cbegin(), listed.cend(),
                         [&](const FetchStore::TableFacts& facts) { return facts.name == table.name; });
        if (found != listed.cend())
            table.facts = *found;
        check.tables.push_back(table);
    }

    // Read as publish reads them: the limit of its application, and the list.
    Check::Table& entries = check.tables[0];
    Check::Table& version = check.tables[1];
    try {
        check.entries = store.countFetchEntries();
        entries.readable = true;
    } catch (const std::exception& error) {
        entries.readFailure = describe(error);
        check.problems << Texts::checkTableUnreadable.arg(entries.name, entries.readFailure);
    }
    try {
        check.limit = store.readVersionLimit(applicationId);
        version.readable = true;
        if (!check.limit)
            check.problems << Texts::checkNoApplicationRow.arg(applicationId);
    } catch (const std::exception& error) {
        version.readFailure = describe(error);
        check.problems << Texts::checkTableUnreadable.arg(version.name, version.readFailure);
    }
}

void checkChangeLog(Check& check, FetchStore& store)
{
    Check::ChangeLog log;
    log.table = store.changeLogName();
    try {
        const std::optional<FetchStore::Rollback> presence = store.changeLogPresence();
        log.present = presence.has_value();
        if (log.present) {
            try {
                store.checkChangeLogInsert(); // inserts nothing
            } catch (const std::exception& error) {
                log.insertRefused = describe(error);
                check.problems << Texts::checkChangeLogRefused.arg(log.table, log.insertRefused);
            }
            const auto rollsBack = [&](const Check::Table& table) {
                return table.facts && table.facts->rollback == FetchStore::Rollback::Yes;
            };
            log.inTransaction = presence == FetchStore::Rollback::Yes &&
                                std::all_of(check.tables.cbegin(), check.tables.cend(), rollsBack);
            if (!log.inTransaction)
                check.notes << Texts::checkChangeLogLags.arg(log.table);
            if (log.insertRefused.isEmpty()) {
                try {
                    log.account = store.changeLogAccount();
                } catch (const std::exception& error) {
                    check.notes << Texts::checkLogAccountUnread.arg(log.table, describe(error));
                }
                if (log.account && *log.account != FetchStore::LogAccount::Server)
                    check.notes << Texts::checkLogAccountClaimed.arg(log.table);
            }
        }
    } catch (const std::exception& error) {
        check.notes << Texts::checkChangeLogUnread.arg(log.table, describe(error));
    }
    check.changeLog = log;
}

void checkSerialisation(Check& check, FetchStore& store)
{
    Check::Serialisation serialisation;
    serialisation.kind = store.serialisation();
    serialisation.lockName = store.changeLockName();
    try {
        serialisation.lockFree = store.changeLockFree();
    } catch (const std::exception& error) {
        serialisation.lockRefused = describe(error);
        check.problems << Texts::checkLockRefused.arg(serialisation.lockName, serialisation.lockRefused);
    }
    // Galera replicates InnoDB only: a table without transactions is each node's own.
    if (serialisation.kind == FetchStore::Serialisation::Cluster) {
        for (const Check::Table& table : check.tables) {
            if (table.facts && table.facts->rollback != FetchStore::Rollback::Yes)
                check.notes << Texts::checkClusterTableNotReplicated.arg(table.name);
        }
    }
    check.serialisation = serialisation;
}

void checkDownloadServer(Check& check, const DownloadSettings& settings)
{
    if (!settings.enabled())
        return;
    // Set as configured first, so the report has an address even if the next step throws; the
    // address actually used then replaces it.
    check.downloadUrl = settings.url;
    try {
        DownloadCheck download(settings);
        check.downloadUrl = download.baseUrl().toString(QUrl::FullyEncoded);
        check.download = download.probe();
        if (!check.download->answered())
            check.problems << describeProbe(*check.download);
    } catch (const Error& error) {
        check.problems << error.message();
    }
}

} // namespace

// Joins the privileges into one line for a message; an empty list gives an empty text.
QString describeGrants(const std::vector<NeededPrivilege>& privileges, const QString& database)
{
    QStringList names;
    for (const NeededPrivilege& privilege : privileges)
        names << Texts::checkGrantOn.arg(privilege.privilege, database, privilege.table);
    return names.join(QStringLiteral(", "));
}

PublishCheck checkPublishing(FetchStore& store, const SettingsFile::Loaded& loaded,
                             const LoginPassword& password, const PendingChanges& pending)
{
    Check check;
    readSettings(check, loaded);
    check.passwordAccount = password.account();

    check.server = store.serverDescription();
    try {
        store.connect();
        check.connected = true;
        check.server = store.serverDescription();
    } catch (const std::exception& error) {
        check.problems << Texts::checkConnectFailed.arg(check.server, describe(error));
    }
    check.passwordOrigin = password.origin();
    for (Check::Setting& setting : check.settings) {
        if (setting.key == QLatin1String("password"))
            setting.set = check.passwordOrigin.place != PasswordOrigin::Place::None;
    }
    if (check.connected) {
        try {
            check.session = store.sessionFacts();
            checkGrants(check, loaded.settings.database);
            checkServerState(check);
        } catch (const std::exception& error) {
            check.problems << Texts::checkQuestionFailed.arg(describe(error));
        }
        checkTables(check, store);
        checkSerialisation(check, store);
        checkChangeLog(check, store);
    }

    // A publish first settles the changes whose outcome was lost, and is then not sent.
    QStringList unreadable;
    const QString identity = store.serverIdentity();
    check.unsettledChanges =
        static_cast<int>(pending.claimUnsettled(check.server, identity, unreadable).size());
    if (check.unsettledChanges > 0)
        check.problems << (check.unsettledChanges == 1 ? Texts::checkUnsettledOne
                                                       : Texts::checkUnsettled.arg(check.unsettledChanges));
    for (const QString& path : pending.undecided(check.server, identity))
        check.notes << Texts::checkUndecided.arg(path);
    check.notes << unreadable;

    checkDownloadServer(check, loaded.download);
    return check;
}
