#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One line of SHOW GRANTS, as MySQL and MariaDB word it: privileges given (or, with MySQL's partial revokes,
// taken back) on everything, a database or a table, or roles given.
struct GrantLine {
    enum class Level { Global, Database, Table, Other };
    struct Privilege {
        QString name;        // upper case, words separated by one space; "ALL" for ALL [PRIVILEGES]
        QStringList columns; // empty: the whole object
    };

    // The line up to its grantee: what the server gave, never what it says of the login (a password hash).
    QString shown;
    bool revoke = false;
    bool roles = false; // GRANT role TO account: privileges the line does not name
    std::vector<Privilege> privileges;
    Level level = Level::Other;
    QString database; // as written, quotes removed; may hold the wildcards % and _ at the Database level
    QString table;
};

// Nothing for a line that is not a GRANT or REVOKE (SET DEFAULT ROLE...).
std::optional<GrantLine> parseGrantLine(const QString& line);

// A privilege a statement needs on one table, on the columns it uses (none for DELETE).
struct NeededPrivilege {
    QString privilege;
    QString table;
    QStringList columns;

    // "UPDATE on velkarisver": for messages and scripts.
    QString name() const { return privilege + QStringLiteral(" on ") + table; }
};

// Whether the lines give the privilege on database.table: on everything, on the database, on the table, or on
// each column it needs; a revoke of it on the database takes it back.
bool grantsCover(const std::vector<GrantLine>& grants, const QString& database,
                 const NeededPrivilege& needed);

// What publish needs, and what undo needs beyond it.
std::vector<NeededPrivilege> privilegesPublishNeeds();
std::vector<NeededPrivilege> privilegesUndoAdds();
