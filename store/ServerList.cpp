#include "store/ServerList.h"

#include "platform/Secret.h"
#include "store/Logging.h"
#include "store/ServerIdentity.h"
#include "store/Statements.h"

#include <mysqld_error.h>

#include <QHash>

#include <algorithm>

namespace {

// Why a server is passed over, for the diagnostics: the library's or the server's words where there are some.
QString refusalWords(const ServerRefusal& refusal)
{
    using Reason = ServerRefusal::Reason;
    switch (refusal.reason) {
    case Reason::Failed:
        return QStringLiteral("could not connect or log in: %1 %2").arg(refusal.code).arg(refusal.detail);
    case Reason::ReadOnly:
        return QStringLiteral("read_only is ON");
    case Reason::NotPrimary:
        return QStringLiteral("outside the primary component: ") + refusal.detail;
    case Reason::NotReady:
        return QStringLiteral("a cluster node not ready for writes");
    case Reason::StateUnreadable:
        return QStringLiteral("its state could not be read: %1 %2").arg(refusal.code).arg(refusal.detail);
    case Reason::UnprotectedPassword:
        return QStringLiteral("the password would leave unprotected");
    case Reason::PinUnchecked:
        break;
    }
    return QStringLiteral("its pinned certificate could not be checked: ") + refusal.detail;
}

// Every session is strict, whatever the server's default: a value the table would cut or replace is
// refused whole instead of stored altered. Lock waits end well before the read timeout, with the
// server's own lock message rather than a lost connection.
int lockWaitSeconds(const ConnectionSettings& settings)
{
    return std::max(1, settings.readTimeoutSeconds / 2);
}

QString sessionSetUp(const ConnectionSettings& settings)
{
    const int lockWaitSeconds = ::lockWaitSeconds(settings);
    return QStringLiteral("SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), "
                          "'STRICT_ALL_TABLES'), SESSION innodb_lock_wait_timeout = %1, "
                          "SESSION lock_wait_timeout = %1")
        .arg(lockWaitSeconds);
}

bool isOn(const QString& value)
{
    return value.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
}

} // namespace

ServerList::ServerList(const ConnectionSettings& settings)
    : settings_(settings)
    , servers_(settings.socket.isEmpty()
                   ? parseServerList(settings.host, settings.port)
                   : std::vector<ServerAddress>{ServerAddress::localSocket(settings.socket)})
{}

QString ServerList::serverDescription() const
{
    return server().display() + u'/' + settings_.database;
}

bool ServerList::describesOneOfMine(const QString& description) const
{
    return std::any_of(servers_.cbegin(), servers_.cend(), [&](const ServerAddress& server) {
        return server.display() + u'/' + settings_.database == description;
    });
}

int ServerList::lockWaitSeconds() const
{
    return ::lockWaitSeconds(settings_);
}

void ServerList::takePasswordsFrom(PasswordSource& source)
{
    passwordSource_ = &source;
    secret::wipe(settings_.password);
}

void ServerList::open(const Take& take)
{
    std::vector<ServerRefusal> refusals;
    for (;;) {
        QString password = passwordSource_ ? passwordSource_->password() : settings_.password;
        bool opened = false;
        try {
            opened = tryEveryServer(password, refusals, take);
        } catch (...) {
            secret::wipe(password);
            throw;
        }
        secret::wipe(password);
        if (opened) {
            if (passwordSource_)
                passwordSource_->accepted();
            return;
        }
        const bool wrongPassword =
            std::any_of(refusals.cbegin(), refusals.cend(), [](const ServerRefusal& refusal) {
                return refusal.reason == ServerRefusal::Reason::Failed &&
                       (refusal.code == ER_ACCESS_DENIED_ERROR ||
                        refusal.code == ER_ACCESS_DENIED_NO_PASSWORD_ERROR);
            });
        if (!wrongPassword || !passwordSource_ || !passwordSource_->refused())
            break;
        qCDebug(storeLog) << "the password was refused; every server is tried again with the next one";
        refusals.clear();
    }
    // With one server there is nothing to compare: its own refusal, as the library words it.
    if (servers_.size() == 1 && refusals.front().reason == ServerRefusal::Reason::Failed)
        throw DatabaseError(refusals.front().code, refusals.front().detail);
    if (servers_.size() == 1 && refusals.front().reason == ServerRefusal::Reason::UnprotectedPassword)
        throw UnprotectedPasswordError();
    throw NoServerError(std::move(refusals));
}

bool ServerList::tryEveryServer(const QString& password, std::vector<ServerRefusal>& refusals,
                                const Take& take)
{
    const auto tell = [this](ConnectStep step, const ServerAddress& server) {
        if (watcher_)
            watcher_(step, server);
    };
    for (const ServerAddress& server : servers_) {
        last_ = server;
        tell(ConnectStep::Trying, server);
        bool galera = false;
        const Take taken = [&](std::unique_ptr<mariadb::Session> session, const ServerState& state) {
            galera = state.galera;
            take(std::move(session), state);
        };
        bool open = false;
        try {
            open = openOn(server, password, refusals, taken);
        } catch (...) {
            tell(ConnectStep::Failed, server);
            throw;
        }
        if (open) {
            inUse_ = server;
            qCDebug(storeLog).noquote()
                << "uses" << server.display() + (galera ? QStringLiteral(", a Galera node") : QString());
            tell(ConnectStep::Opened, server);
            return true;
        }
        if (!refusals.empty())
            qCDebug(storeLog).noquote()
                << "does not use" << server.display() << "-" << refusalWords(refusals.back());
        tell(ConnectStep::Failed, server);
    }
    return false;
}

ServerState ServerList::stateOf(mariadb::Session& session) const
{
    QHash<QString, QString> values;
    const auto read = [&](const QString& statement) {
        for (const QStringList& row : session.rows(statement.toUtf8()))
            values.insert(row.value(0).toLower(), row.value(1));
    };
    read(Statements::serverVariables);
    ServerState state;
    state.galera = isOn(values.value(QStringLiteral("wsrep_on")));
    state.readOnly = isOn(values.value(QStringLiteral("read_only")));
    if (!state.galera) {
        state.identity = serverIdentityOf(values);
        return state;
    }
    read(Statements::clusterStatus);
    state.identity = serverIdentityOf(values);
    state.clusterStatus = values.value(QStringLiteral("wsrep_cluster_status"));
    // A Galera release without wsrep_reject_queries cannot reject them.
    state.ready =
        isOn(values.value(QStringLiteral("wsrep_ready"))) &&
        values.value(QStringLiteral("wsrep_reject_queries"), QStringLiteral("NONE")) == QLatin1String("NONE");
    return state;
}

std::optional<ServerRefusal> ServerList::refusalOf(const ServerAddress& server,
                                                   const ServerState& state) const
{
    using Reason = ServerRefusal::Reason;
    // One server is used as it is: its reads still work, and a write meets the server's own refusal.
    if (servers_.size() == 1)
        return std::nullopt;
    if (state.galera && state.clusterStatus != QLatin1String("Primary"))
        return ServerRefusal{server, Reason::NotPrimary, state.clusterStatus};
    if (state.galera && !state.ready)
        return ServerRefusal{server, Reason::NotReady, QStringLiteral("wsrep_ready")};
    if (state.readOnly)
        return ServerRefusal{server, Reason::ReadOnly, {}};
    return std::nullopt;
}

bool ServerList::openOn(const ServerAddress& server, const QString& password,
                        std::vector<ServerRefusal>& refusals, const Take& take)
{
    using Reason = ServerRefusal::Reason;
    try {
        auto session = std::make_unique<mariadb::Session>(settings_, password, server,
                                                          QStringList{sessionSetUp(settings_)});
        ServerState state;
        try {
            state = stateOf(*session);
            if (const std::optional<ServerRefusal> refusal = refusalOf(server, state)) {
                refusals.push_back(*refusal);
                return false;
            }
        } catch (const DatabaseError& error) {
            if (error.connectionLost())
                throw;
            // Every server answers these: one that refuses them is not used, and nothing more is sent to it.
            refusals.push_back({server, Reason::StateUnreadable, error.message(), error.code()});
            return false;
        }
        // Reads on a cluster node wait until it has applied every write committed anywhere, so a publish
        // is seen whole on whichever node the next session lands.
        if (state.galera)
            session->execute(QByteArrayLiteral("SET SESSION wsrep_sync_wait = 1"));
        take(std::move(session), state);
        return true;
    } catch (const DatabaseError& error) {
        refusals.push_back({server, Reason::Failed, error.message(), error.code()});
        return false;
    } catch (const UnprotectedPasswordError&) {
        refusals.push_back({server, Reason::UnprotectedPassword, {}});
        return false;
    } catch (const TlsPinUncheckedError& error) {
        if (servers_.size() == 1)
            throw;
        refusals.push_back({server, ServerRefusal::Reason::PinUnchecked, error.detail(), 0});
        return false;
    }
}
