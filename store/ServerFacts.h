#pragma once

#include "store/ServerList.h"
#include "store/Statements.h"
#include "store/StoreSession.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The one table a view selects from, as the server writes a view's definition (select ... from
// `schema`.`table`, perhaps with a where clause), as schema and table: nothing for a join, a union, a
// subquery or a hidden definition.
std::optional<std::pair<QString, QString>> singleTableUnder(const QString& definition);

// What check and each change read of the server, its session and its tables, with statements that every
// server answers and that write nothing.
class ServerFacts {
public:
    // Whether a table can roll back, as the server says at this moment: from its engine, or for a view from
    // the engine of the table under it when the account may see the view's definition (Unknown otherwise).
    enum class Rollback { Yes, No, Unknown };
    struct TableRollbacks {
        Rollback entriesTable = Rollback::Unknown; // velkarisfile
        Rollback limitTable = Rollback::Unknown;   // velkarisver
        std::optional<Rollback> changeLog;         // nothing: the team's change log is not there
    };

    // What the server says of itself and of this session, for a report.
    struct SessionFacts {
        QString serverVersion; // as the server announced itself at login
        QString identity;      // ServerIdentity: what the server says of itself
        bool galera = false;
        bool readOnly = false;
        bool ready = true;     // a Galera node: wsrep_ready, and not rejecting queries
        QString clusterStatus; // a Galera node: Primary, non-Primary...
        QString tlsVersion;    // empty: the session is not encrypted
        QString tlsCipher;
        QString account;    // CURRENT_USER(): the account the server matched the login to
        QStringList grants; // SHOW GRANTS, a line each, as the server wrote them (with what it says of
                            // the login, a password hash among it: never for showing as it is)
    };

    struct TableFacts {
        QString name;
        QString engine; // a view's: the engine of the table under it, when known
        Rollback rollback = Rollback::Unknown;
        bool view = false;
        QString baseTable; // a view's table, as schema.table; empty when its definition cannot be seen
    };

    ServerFacts(StoreSession& session, const ServerList& servers, const Statements::ChangeLog& changeLog);

    // Whether each of the two tables can roll back, and whether the change log is there: asked inside each
    // change's transaction.
    TableRollbacks tableRollbacks();
    // The change log: whether this account sees it, and whether it can roll back.
    std::optional<Rollback> changeLogPresence();
    SessionFacts sessionFacts();
    // The tables of the two that the server lists in the current database.
    std::vector<TableFacts> tableFacts();
    std::int64_t countFetchEntries();
    // USER(): the login and the host the server says it came from.
    QString sessionLogin();

private:
    // What the server said of a table ('YES', 'NO', 'VIEW'...) as a rollback, following a view down to its
    // table where the account may see how it is defined; that table and its engine in facts, when known.
    Rollback rollbackOf(const QString& said, const QString& table, TableFacts* facts = nullptr);

    StoreSession& session_;
    const ServerList& servers_;
    const Statements::ChangeLog& changeLog_;
};
