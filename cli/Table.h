#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>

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
