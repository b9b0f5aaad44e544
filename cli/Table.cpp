/*
 * Turns cells into lines of text, either escaped for TSV or aligned for a terminal. printTable
 * measures all the cells before it writes the first line, so cell must give the same text both
 * times or the columns will not line up. The titles set the number of columns.
 */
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
        // Doubled so that a backslash followed by the letter n cannot be taken for an escaped
        // newline.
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

void printTable(const Output& output, const QStringList& titles, int rows,
                const std::function<QString(int row, int column)>& cell, const QList<bool>& rightAligned)
{
    const auto columns = static_cast<int>(titles.size());
    QList<qsizetype> widths;
    for (const QString& title : titles)
        widths << title.size();
    // Widths are measured on the visible form, the same one that is printed below.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            widths[column] = std::max(widths[column], visible(cell(row, column)).size());
    }
    const auto line = [&](const std::function<QString(int)>& text) {
        QString out;
        for (int column = 0; column < columns; ++column) {
            const QString value = text(column);
            // A column missing from the list counts as left aligned, so an empty list aligns all
            // to the left.
            const bool right = rightAligned.value(column, false);
            const bool last = column + 1 == columns;
            // A left-aligned last column is not padded, which keeps spaces off the line's end.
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
