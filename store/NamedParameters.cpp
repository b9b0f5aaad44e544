#include "store/NamedParameters.h"

// The server's prepared statements know only `?`, and Connector/C binds by position, so the names are
// mapped here; the scan knows just enough of the SQL lexer to skip literals and comments.

namespace {

bool startsName(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool continuesName(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Index just past the quoted literal that opens at `at`; a quote is escaped by doubling it or, outside
// backticks, by a backslash. An unterminated literal runs to the end.
qsizetype skipQuoted(QStringView text, qsizetype at)
{
    const QChar quote = text[at];
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        if (text[i] == u'\\' && quote != u'`') {
            ++i;
        } else if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote)
                ++i;
            else
                return i + 1;
        }
    }
    return text.size();
}

qsizetype skipComment(QStringView text, qsizetype at)
{
    if (text[at] == u'/') {
        const qsizetype end = text.indexOf(u"*/", at + 2);
        return end < 0 ? text.size() : end + 2;
    }
    const qsizetype end = text.indexOf(u'\n', at);
    return end < 0 ? text.size() : end + 1;
}

bool opensComment(QStringView text, qsizetype at)
{
    const QStringView rest = text.mid(at);
    return rest.startsWith(u'#') || rest.startsWith(u"/*") ||
           (rest.startsWith(u"--") && (rest.size() == 2 || rest[2].isSpace()));
}

} // namespace

QList<int> PositionalStatement::positionsOf(QStringView name) const
{
    QList<int> positions;
    for (int position = 0; position < names.size(); ++position) {
        if (names[position] == name)
            positions << position;
    }
    return positions;
}

PositionalStatement toPositional(QStringView statement)
{
    PositionalStatement result;
    QString text;
    text.reserve(statement.size());
    qsizetype at = 0;
    while (at < statement.size()) {
        const QChar c = statement[at];
        qsizetype next = at + 1;
        if (c == u'\'' || c == u'"' || c == u'`') {
            next = skipQuoted(statement, at);
        } else if (opensComment(statement, at)) {
            next = skipComment(statement, at);
        } else if (c == u':' && next < statement.size() && startsName(statement[next])) {
            while (next < statement.size() && continuesName(statement[next]))
                ++next;
            result.names << statement.sliced(at + 1, next - at - 1).toString();
            text += u'?';
            at = next;
            continue;
        }
        text += statement.sliced(at, next - at);
        at = next;
    }
    result.text = text.toUtf8();
    return result;
}
