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

TableLines::TableLines(const QStringList& titles, QList<bool> rightAligned)
    : rightAligned_(std::move(rightAligned))
{
    for (const QString& title : titles) {
        titles_.push_back(title.toStdString());
        titleWidths_.push_back(title.size());
        widths_.push_back(title.size());
    }
}

void TableLines::appendTitles(std::string& out) const
{
    std::vector<std::string_view> cells(titles_.begin(), titles_.end());
    append(out, cells, titleWidths_);
}

void TableLines::append(std::string& out, std::span<const std::string_view> cells,
                        std::span<const qsizetype> widths) const
{
    const auto columns = static_cast<std::size_t>(widths_.size());
    for (std::size_t column = 0; column < columns; ++column) {
        const bool right = rightAligned_.value(static_cast<qsizetype>(column), false);
        const bool last = column + 1 == columns;
        const auto padding = static_cast<std::size_t>(widths_[column] - widths[column]);
        if (right)
            out.append(padding, ' ');
        out += cells[column];
        if (!right && !last)
            out.append(padding, ' ');
        if (!last)
            out += "  ";
    }
    out += '\n';
}

qsizetype visibleUtf8(std::string_view text, std::string& changed)
{
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7f;
    });
    if (plain)
        return static_cast<qsizetype>(text.size());
    const QString shown = visible(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    changed = shown.toStdString();
    return shown.size();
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

// The title line and the rows, each value in its column's width (never less than its title's); one longer
// than its column is cut, and ends in "…".
void printLines(const Output& output, const QStringList& titles, const QList<qsizetype>& widths, int rows,
                const Cell& cell, const QList<bool>& rightAligned)
{
    const auto columns = static_cast<int>(titles.size());
    TableLines lines(titles, rightAligned);
    for (int column = 0; column < columns; ++column)
        lines.widen(column, widths[column]);
    std::string out;
    lines.appendTitles(out);
    output.data(out);
    output.checkWritten();
    std::vector<std::string> texts(static_cast<std::size_t>(columns));
    std::vector<std::string_view> cells(static_cast<std::size_t>(columns));
    std::vector<qsizetype> shownWidths(static_cast<std::size_t>(columns));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            QString shown = visible(cell(row, column));
            if (shown.size() > widths[column])
                shown = shown.left(widths[column] - 1) + u'…';
            const auto at = static_cast<std::size_t>(column);
            texts[at] = shown.toStdString();
            cells[at] = texts[at];
            shownWidths[at] = shown.size();
        }
        out.clear();
        lines.append(out, cells, shownWidths);
        output.data(out);
        output.checkWritten();
    }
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
