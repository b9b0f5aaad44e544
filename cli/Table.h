#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct Output;

// Aligned columns for a terminal: a title line, then one line per row, columns two spaces apart.
// cell(row, column) is asked twice per cell (widths, then text), so nothing of a large list is copied.
void printTable(const Output& output, const QStringList& titles, int rows,
                const std::function<QString(int row, int column)>& cell,
                const QList<bool>& rightAligned = {});
