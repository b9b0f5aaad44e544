#include "store/ServerFacts.h"

#include "store/TableNames.h"

#include <QRegularExpression>

#include <tuple>

using mariadb::textOf;

std::optional<std::pair<QString, QString>> singleTableUnder(const QString& definition)
{
    static const QRegularExpression single(
        QStringLiteral(R"(\sfrom\s+`((?:[^`]|``)+)`\.`((?:[^`]|``)+)`\s*(?:where\s.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression more(QStringLiteral(R"(\(\s*select\s|\sunion\s)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = single.match(definition);
    if (!match.hasMatch() || definition.contains(more))
        return std::nullopt;
    const auto unquoted = [](QString name) {
        return name.replace(QStringLiteral("``"), QStringLiteral("`"));
    };
    return std::pair{unquoted(match.captured(1)), unquoted(match.captured(2))};
}

ServerFacts::ServerFacts(StoreSession& session, const ServerList& servers,
                         const Statements::ChangeLog& changeLog)
    : session_(session)
    , servers_(servers)
    , changeLog_(changeLog)
{}

ServerFacts::TableRollbacks ServerFacts::tableRollbacks()
{
    return session_.guarded([&] {
        mariadb::PreparedStatement& statement = session_.prepared(changeLog_.tableRollbacks);
        statement.execute();
        QString entriesTable;
        QString limitTable;
        QString changeLog;
        statement.forEachRow([&](std::span<const mariadb::Cell> cells) {
            entriesTable = textOf(cells[0]);
            limitTable = textOf(cells[1]);
            changeLog = textOf(cells[2]);
        });
        TableRollbacks rollbacks;
        rollbacks.entriesTable = rollbackOf(entriesTable, TableNames::entries);
        rollbacks.limitTable = rollbackOf(limitTable, TableNames::limit);
        if (!changeLog.isEmpty())
            rollbacks.changeLog = rollbackOf(changeLog, servers_.settings().logTable);
        return rollbacks;
    });
}

ServerFacts::Rollback ServerFacts::rollbackOf(const QString& said, const QString& table, TableFacts* facts)
{
    // A view over a view is followed a few levels down, no further.
    constexpr int deepest = 4;
    QString kind = said;
    QString schema = servers_.settings().database;
    QString name = table;
    for (int depth = 0; depth <= deepest; ++depth) {
        if (kind == QLatin1String("YES"))
            return Rollback::Yes;
        if (kind == QLatin1String("NO"))
            return Rollback::No;
        if (kind != QLatin1String("VIEW") || depth == deepest)
            return Rollback::Unknown;
        mariadb::PreparedStatement definition(session_.session(), Statements::viewDefinition);
        definition.bind(u"Schema", schema);
        definition.bind(u"TableName", name);
        definition.execute();
        QString text;
        definition.forEachRow([&](std::span<const mariadb::Cell> cells) { text = textOf(cells[0]); });
        const std::optional<std::pair<QString, QString>> base = singleTableUnder(text);
        if (!base)
            return Rollback::Unknown; // the definition is hidden (no SHOW VIEW) or not over one table
        std::tie(schema, name) = *base;
        mariadb::PreparedStatement under(session_.session(), Statements::tableRollback);
        under.bind(u"Schema", schema);
        under.bind(u"TableName", name);
        under.execute();
        kind.clear();
        QString engine;
        under.forEachRow([&](std::span<const mariadb::Cell> cells) {
            kind = textOf(cells[0]);
            engine = textOf(cells[1]);
        });
        if (facts && depth == 0)
            facts->baseTable = schema + u'.' + name;
        if (facts)
            facts->engine = engine;
    }
    return Rollback::Unknown;
}

std::optional<ServerFacts::Rollback> ServerFacts::changeLogPresence()
{
    return session_.guarded([&]() -> std::optional<Rollback> {
        mariadb::PreparedStatement& statement = session_.prepared(changeLog_.presence);
        statement.execute();
        QString said;
        statement.forEachRow([&](std::span<const mariadb::Cell> cells) { said = textOf(cells[0]); });
        if (said.isEmpty())
            return std::nullopt;
        return rollbackOf(said, servers_.settings().logTable);
    });
}

ServerFacts::SessionFacts ServerFacts::sessionFacts()
{
    return session_.guarded([&] {
        SessionFacts facts;
        mariadb::Session& session = session_.session();
        MYSQL* handle = session.handle();
        facts.serverVersion = QString::fromUtf8(mysql_get_server_info(handle));
        const ServerState state = servers_.stateOf(session);
        facts.identity = state.identity;
        facts.galera = state.galera;
        facts.readOnly = state.readOnly;
        facts.ready = state.ready;
        facts.clusterStatus = state.clusterStatus;
        if (const char* cipher = mysql_get_ssl_cipher(handle)) {
            facts.tlsCipher = QString::fromLatin1(cipher);
            const char* version = nullptr;
            if (mariadb_get_infov(handle, MARIADB_CONNECTION_TLS_VERSION, &version) == 0 && version)
                facts.tlsVersion = QString::fromLatin1(version);
        }
        for (const QStringList& row : session.rows(Statements::currentAccount.toUtf8()))
            facts.account = row.value(0);
        for (const QStringList& row : session.rows(Statements::accountGrants.toUtf8()))
            facts.grants << row.value(0);
        return facts;
    });
}

std::vector<ServerFacts::TableFacts> ServerFacts::tableFacts()
{
    return session_.guarded([&] {
        std::vector<TableFacts> tables;
        for (const QStringList& row : session_.session().rows(Statements::tableEngines.toUtf8())) {
            TableFacts facts{row.value(0), row.value(2), Rollback::Unknown, row.value(1) == u"VIEW", {}};
            facts.rollback = rollbackOf(row.value(1), facts.name, &facts);
            tables.push_back(facts);
        }
        return tables;
    });
}

std::int64_t ServerFacts::countFetchEntries()
{
    return session_.guarded([&] {
        const std::vector<QStringList> rows = session_.session().rows(Statements::countFetchEntries.toUtf8());
        return rows.empty() ? std::int64_t{0} : rows.front().value(0).toLongLong();
    });
}

QString ServerFacts::sessionLogin()
{
    return session_.guarded([&] {
        const std::vector<QStringList> rows = session_.session().rows(Statements::sessionLogin.toUtf8());
        return rows.empty() ? QString() : rows.front().value(0);
    });
}
