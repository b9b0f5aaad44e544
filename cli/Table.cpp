#include "cli/Table.h"

#include "cli/CommandLine.h"
#include "core/ErrorText.h"

#include <algorithm>

void appendTsvText(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            out += c;
        }
    }
}

QString tsvText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    appendTsvText(out, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    return QString::fromStdString(out);
}

namespace {

using Cell = std::function<QString(int row, int column)>;

QList<qsizetype> widthsOf(const QStringList& titles, int rows, const Cell& cell)
{
    const auto columns = static_cast<int>(titles.size());
    QList<qsizetype> widths;
    for (const QString& title : titles)
        widths << title.size();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            widths[column] = std::max(widths[column], visible(cell(row, column)).size());
    }
    return widths;
}

// The title line and the rows, each value in its column's width; one longer than its column is cut, and
// ends in "…".
void printLines(const Output& output, const QStringList& titles, const QList<qsizetype>& widths, int rows,
                const Cell& cell, const QList<bool>& rightAligned)
{
    const auto columns = static_cast<int>(titles.size());
    const auto line = [&](const std::function<QString(int)>& text) {
        QString out;
        for (int column = 0; column < columns; ++column) {
            QString value = text(column);
            if (value.size() > widths[column])
                value = value.left(widths[column] - 1) + u'…';
            const bool right = rightAligned.value(column, false);
            const bool last = column + 1 == columns;
            out += right  ? value.rightJustified(widths[column])
                   : last ? value
                          : value.leftJustified(widths[column]);
            if (!last)
                out += QStringLiteral("  ");
        }
        output.line(out);
        output.checkWritten();
    };
    line([&](int column) { return titles[column]; });
    for (int row = 0; row < rows; ++row)
        line([&](int column) { return visible(cell(row, column)); });
}

} // namespace

void printTable(const Output& output, const QStringList& titles, int rows, const Cell& cell,
                const QList<bool>& rightAligned)
{
    printLines(output, titles, widthsOf(titles, rows, cell), rows, cell, rightAligned);
}

void printTableWithin(qsizetype width, const Output& output, const QStringList& titles, int rows,
                      const Cell& cell, const QList<bool>& mayBeCut)
{
    QList<qsizetype> widths = widthsOf(titles, rows, cell);
    qsizetype total = 2 * (widths.size() - 1);
    for (const qsizetype each : std::as_const(widths))
        total += each;
    // The widest column that may be cut loses a character, until the table fits or none can lose more.
    const auto narrowest = [&](int column) {
        return std::max<qsizetype>(titles[column].size(), minimumCutWidth);
    };
    while (total > width) {
        int widest = -1;
        for (int column = 0; column < widths.size(); ++column) {
            if (mayBeCut.value(column, false) && widths[column] > narrowest(column) &&
                (widest < 0 || widths[column] > widths[widest]))
                widest = column;
        }
        if (widest < 0)
            break;
        --widths[widest];
        --total;
    }
    printLines(output, titles, widths, rows, cell, {});
}
