#include "core/Grants.h"

#include "store/FetchColumns.h"
#include "store/TableNames.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// SHOW GRANTS words its lines as statements: names quoted with ` (or " under ANSI_QUOTES, ' for accounts on
// older servers), each quote doubled inside. A small tokenizer reads them; no Qt or library class parses SQL.
struct Token {
    enum class Kind { Word, Name, Punctuation };
    Kind kind;
    QString text;
    qsizetype end; // just past the token in the line
};

// Does not fail on odd input: an unclosed quote simply runs to the end of the line.
std::vector<Token> tokenize(const QString& line)
{
    std::vector<Token> tokens;
    qsizetype at = 0;
    const qsizetype size = line.size();
    while (at < size) {
        const QChar c = line[at];
        if (c.isSpace()) {
            ++at;
        } else if (c == u'`' || c == u'"' || c == u'\'') {
            QString text;
            qsizetype next = at + 1;
            while (next < size) {
                // The doubled quote must be tested before the closing one, or `a``b` would end
                // after a; here it gives the single name a`b.
                if (line[next] == c && next + 1 < size && line[next + 1] == c) {
                    text += c;
                    next += 2;
                } else if (line[next] == c) {
                    break;
                } else if (c == u'\'' && line[next] == u'\\' && next + 1 < size) {
                    // A backslash escapes only inside '...'. In a name quoted with ` or " it stays
                    // in the text, because databaseMatches needs it to tell \_ from the wildcard
                    // _.
                    text += line[next + 1];
                    next += 2;
                } else {
                    text += line[next++];
                }
            }
            // Steps past the closing quote. Without one, next is already size, and min keeps at
            // from going beyond the line.
            at = std::min(next + 1, size);
            tokens.push_back({Token::Kind::Name, text, at});
        } else if (c == u',' || c == u'(' || c == u')' || c == u'.' || c == u'@' || c == u'*') {
            ++at;
            tokens.push_back({Token::Kind::Punctuation, QString(c), at});
        } else {
            const qsizetype start = at;
            // The characters here must be those the branches above handle; one left out would be
            // swallowed into a word. "SELECT(" thus gives the word SELECT and then the bracket.
            while (at < size && !line[at].isSpace() && QStringLiteral(",().@*`\"'").indexOf(line[at]) < 0)
                ++at;
            tokens.push_back({Token::Kind::Word, line.mid(start, at - start), at});
        }
    }
    return tokens;
}

// The kind is checked too, so a quoted role or table called `TO` or `ON` is not taken for the
// keyword.
bool isWord(const Token& token, const char* word)
{
    return token.kind == Token::Kind::Word &&
           token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isPunctuation(const Token& token, char16_t c)
{
    return token.kind == Token::Kind::Punctuation && token.text == QChar(c);
}

// A database name of a database-level grant: % and _ are wildcards there, \ escapes them.
bool databaseMatches(const QString& pattern, const QString& database)
{
    // The pattern is translated to a regular expression: my\_% becomes my_.* and matches my_db but
    // not myxdb, while my_% becomes my..* and matches both. A backslash at the very end stands for
    // itself.
    QString expression;
    for (qsizetype at = 0; at < pattern.size(); ++at) {
        const QChar c = pattern[at];
        if (c == u'\\' && at + 1 < pattern.size())
            expression += QRegularExpression::escape(QString(pattern[++at]));
        else if (c == u'%')
            expression += QStringLiteral(".*");
        else if (c == u'_')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchored so that the whole name must match; otherwise a grant on shop would also cover
    // shop2. Case counts.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression)).match(database).hasMatch();
}

// An exact comparison: wanted must be in capitals, as parseGrantLine stores the names.
bool names(const GrantLine::Privilege& privilege, const QString& wanted)
{
    return privilege.name == wanted || privilege.name == QLatin1String("ALL");
}

// A privilege limited to columns does not count here; grantsCover gathers those separately.
bool givesWhole(const GrantLine& line, const QString& wanted)
{
    return std::any_of(line.privileges.cbegin(), line.privileges.cend(), [&](const GrantLine::Privilege& p) {
        return p.columns.isEmpty() && names(p, wanted);
    });
}

} // namespace

// Gives nothing for a line that does not start with GRANT or REVOKE, or that has no TO or FROM
// after its privileges and scope.
std::optional<GrantLine> parseGrantLine(const QString& text)
{
    const std::vector<Token> tokens = tokenize(text);
    if (tokens.empty() || !(isWord(tokens[0], "GRANT") || isWord(tokens[0], "REVOKE")))
        return std::nullopt;
    GrantLine line;
    line.revoke = isWord(tokens[0], "REVOKE");
    std::size_t at = 1;
    const auto ends = [&] { return at >= tokens.size(); };
    // Reads tokens[at], so ends() has to be tested first.
    const auto grantee = [&] { return isWord(tokens[at], "TO") || isWord(tokens[at], "FROM"); };

    // The privileges, each a few words and perhaps a list of columns; or the roles given.
    GrantLine::Privilege privilege;
    // An empty name is not stored: after a quoted role there is no privilege to keep.
    const auto endPrivilege = [&] {
        if (!privilege.name.isEmpty())
            line.privileges.push_back(privilege);
        privilege = {};
    };
    // For SELECT (`a`, `b`), INSERT ON ... this yields SELECT with columns a and b, then INSERT
    // with none. The inner loop consumes the comma between the columns, so it does not end the
    // privilege.
    while (!ends() && !isWord(tokens[at], "ON") && !grantee()) {
        const Token& token = tokens[at++];
        if (isPunctuation(token, u',')) {
            endPrivilege();
        } else if (isPunctuation(token, u'(')) {
            while (!ends() && !isPunctuation(tokens[at], u')')) {
                if (tokens[at].kind != Token::Kind::Punctuation)
                    privilege.columns << tokens[at].text;
                ++at;
            }
            // Skips the closing bracket. If it is missing, at ends up past the last token, which
            // ends() allows for with >=.
            ++at;
        } else if (token.kind == Token::Kind::Word) {
            // Joins words with one space, so CREATE TEMPORARY TABLES becomes one name however the
            // line spaces it.
            privilege.name +=
                (privilege.name.isEmpty() ? QString() : QStringLiteral(" ")) + token.text.toUpper();
        } else {
            line.roles = true; // a quoted name: a role
        }
    }
    // The last privilege has no comma after it and is stored here.
    endPrivilege();
    for (GrantLine::Privilege& each : line.privileges) {
        // One spelling for both forms, so names() has only ALL to compare with.
        if (each.name == QLatin1String("ALL PRIVILEGES"))
            each.name = QStringLiteral("ALL");
    }

    if (!ends() && isWord(tokens[at], "ON")) {
        ++at;
        // Stays Other unless the scope proves to be one of the known forms; grantsCover gets
        // nothing from such a line.
        line.level = GrantLine::Level::Other;
        // A routine is named database.routine, just like a table, and must not be read as one.
        const bool routine = !ends() && (isWord(tokens[at], "FUNCTION") || isWord(tokens[at], "PROCEDURE") ||
                                         isWord(tokens[at], "PACKAGE"));
        if (!ends() && isWord(tokens[at], "TABLE"))
            ++at;
        // database.table, either of them *; nothing else names tables.
        const auto namePart = [&](std::size_t index) {
            return tokens[index].kind != Token::Kind::Punctuation || isPunctuation(tokens[index], u'*');
        };
        // For PROXY ON ''@'%' the middle token is @ and not a dot, so the level stays Other.
        if (!routine && at + 2 < tokens.size() && namePart(at) && isPunctuation(tokens[at + 1], u'.') &&
            namePart(at + 2)) {
            line.database = tokens[at].text;
            line.table = tokens[at + 2].text;
            // Only a bare * is punctuation; a quoted `*` is a name and does not widen the scope.
            const bool allDatabases = isPunctuation(tokens[at], u'*');
            const bool allTables = isPunctuation(tokens[at + 2], u'*');
            if (allDatabases && allTables)
                line.level = GrantLine::Level::Global;
            else if (allTables)
                line.level = GrantLine::Level::Database;
            else if (!allDatabases)
                line.level = GrantLine::Level::Table;
        }
        // Passes over the scope, whatever its form, to reach TO or FROM.
        while (!ends() && !grantee())
            ++at;
    }
    if (ends())
        return std::nullopt;
    // The grantee: a name, and its host after @ when it is an account.
    qsizetype shownEnd = tokens[at].end;
    ++at;
    if (!ends()) {
        shownEnd = tokens[at++].end;
        if (at + 1 < tokens.size() && isPunctuation(tokens[at], u'@'))
            shownEnd = tokens[at + 1].end;
    }
    // Cut from the original line, quotes included, right after the account or role. What follows,
    // such as WITH GRANT OPTION or IDENTIFIED BY PASSWORD and its hash, is left out.
    line.shown = text.left(shownEnd);
    return line;
}

// True when one line gives the privilege whole, or when the column lists of the table's lines
// together hold every needed column.
bool grantsCover(const std::vector<GrantLine>& grants, const QString& database, const NeededPrivilege& needed)
{
    const auto given = [&](const GrantLine& line) { return !line.revoke && !line.roles; };
    // MySQL's partial revokes take a global privilege back on one database, named as it is.
    const bool revokedHere = std::any_of(grants.cbegin(), grants.cend(), [&](const GrantLine& line) {
        return line.revoke && line.level == GrantLine::Level::Database && line.database == database &&
               givesWhole(line, needed.privilege);
    });
    // Gathered over all lines, so SELECT (a) in one and SELECT (b) in another cover a need for
    // both. A need without columns can be met only by a whole grant.
    QStringList columns;
    for (const GrantLine& line : grants) {
        if (!given(line))
            continue;
        switch (line.level) {
        case GrantLine::Level::Global:
            // The revoke cancels global grants only: after REVOKE SELECT on the database, a
            // separate SELECT grant on the database or the table still counts.
            if (!revokedHere && givesWhole(line, needed.privilege))
                return true;
            break;
        case GrantLine::Level::Database:
            if (databaseMatches(line.database, database) && givesWhole(line, needed.privilege))
                return true;
            break;
        case GrantLine::Level::Table:
            // Table grants have no wildcards, so both names are compared as they are.
            if (line.database != database || line.table != needed.table)
                break;
            if (givesWhole(line, needed.privilege))
                return true;
            for (const GrantLine::Privilege& privilege : line.privileges) {
                if (privilege.name == needed.privilege)
                    columns << privilege.columns;
            }
            break;
        case GrantLine::Level::Other:
            break;
        }
    }
    // Column names are never case-sensitive.
    return !needed.columns.isEmpty() &&
           std::all_of(needed.columns.cbegin(), needed.columns.cend(),
                       [&](const QString& column) { return columns.contains(column, Qt::CaseInsensitive); });
}

std::vector<NeededPrivilege> privilegesPublishNeeds()
{
    const QStringList entryColumns = FetchColumns::names();
    const QString version = TableNames::limit;
    const QString entries = TableNames::entries;
    return {
        {QStringLiteral("SELECT"),
         version,
         {QStringLiteral("ApplicationId"), QStringLiteral("VersionLimit")}},
        {QStringLiteral("UPDATE"), version, {QStringLiteral("VersionLimit")}},
        {QStringLiteral("SELECT"), entries, entryColumns},
        {QStringLiteral("INSERT"), entries, entryColumns},
    };
}

std::vector<NeededPrivilege> privilegesUndoAdds()
{
    return {{QStringLiteral("DELETE"), TableNames::entries, {}}};
}
