#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Output;

// Appends UTF-8 text as the mariadb client's batch mode (-B) writes it: tab, newline, carriage return,
// backslash and NUL escaped, so that every line is one row and every tab a column break.
void appendTsvText(std::string& out, std::string_view text);
QString tsvText(const QString& text);

// Aligned columns for a terminal: a title line, then one line per row, columns two spaces apart.
// cell(row, column) is asked twice per cell (widths, then text), so nothing of a large list is copied.
// Control characters show as their Unicode pictures (a newline as U+240A), so a row stays on its line and
// what is shown can be told apart from any text the server holds.
void printTable(const Output& output, const QStringList& titles, int rows,
                const std::function<QString(int row, int column)>& cell,
                const QList<bool>& rightAligned = {});

// A table cut to fit a terminal of the given width: when the columns do not fit, those that may be cut are
// narrowed, the widest first, to no less than their title or minimumCutWidth, and a value longer than its
// column ends in "…". The whole of every value is in the command's JSON.
inline constexpr qsizetype terminalWidth = 120;
inline constexpr qsizetype minimumCutWidth = 8;
void printTableWithin(qsizetype width, const Output& output, const QStringList& titles, int rows,
                      const std::function<QString(int row, int column)>& cell, const QList<bool>& mayBeCut);

// The lines of such a table from cells already made visible (visibleUtf8), as UTF-8 with their width in
// characters: for a listing too large to turn into QStrings. Widen every column by each of its cells first.
class TableLines {
public:
    explicit TableLines(const QStringList& titles, QList<bool> rightAligned = {});
    void widen(int column, qsizetype width) { widths_[column] = std::max(widths_[column], width); }
    void appendTitles(std::string& out) const;
    void append(std::string& out, std::span<const std::string_view> cells,
                std::span<const qsizetype> widths) const;

private:
    std::vector<std::string> titles_;
    std::vector<qsizetype> titleWidths_;
    std::vector<qsizetype> widths_;
    QList<bool> rightAligned_;
};

// A cell's UTF-8 text as a table shows it (visible()), and its width in characters; text that needs nothing
// changed is only measured.
qsizetype visibleUtf8(std::string_view text, std::string& changed);
