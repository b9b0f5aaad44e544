#pragma once

#include "store/FetchListOrder.h"
#include "store/FetchRows.h"
#include "store/MariaDb.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The fetch list as the grid shows it: the six columns in statement order, titled by their names, one line
// per row. The rows are held compactly (FetchRows) and come in as they are read: a view sees the first ones
// while the rest are still on their way. A view may order them by a column and show only those that hold a
// text: both are an order of row numbers kept beside the rows, never a copy of them. Nothing can be edited.
class FetchList final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit FetchList(QObject* parent = nullptr);

    // Holds no result: no rows and no columns, as before the first read. The rows' memory is kept.
    void clear();
    // A read begins, with its titles and no rows yet; the last read's rows go, their memory is reused.
    void begin(QStringList columnNames);
    // A row as the statement delivers it, seen by views from the next showArrived() or end() on.
    void append(std::span<const mariadb::Cell> cells) { rows_.append(cells); }
    // Views see every row appended so far.
    void showArrived();
    // The last row is in: the order asked for while rows were coming is now kept by all of them.
    void end();
    // A whole read made elsewhere, shown as if it had arrived here (order and find kept as across reads):
    // rows and the rows held before trade places.
    void take(FetchRows& rows, QStringList columnNames);
    // Rows are still being read.
    bool arriving() const { return arriving_; }
    bool holdsResult() const { return holdsResult_; }
    // The rows held, in the server's order, whatever a view shows of them.
    const FetchRows& rows() const { return rows_; }

    // Rows held, and shown: all of them unless a text to find is set.
    int heldRows() const { return shownUpTo_; }
    // Rows appended that views have not been told of yet.
    int pendingRows() const { return rows_.size() - shownUpTo_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Orders the rows by a column (numbers as numbers, texts as FetchListOrder::compareTexts), rows that are
    // equal keeping the server's order; column -1 brings the server's order back. Kept by later reads.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    // Shows only the rows holding this text in some column, in any case; empty shows every row. Kept by
    // later reads.
    void find(const QString& text);
    const QString& foundText() const { return foundText_; }

    // Where a shown row stands in the server's order, and back (nothing: not shown).
    int serverRow(int shownRow) const;
    std::optional<int> shownRow(int serverRow) const;

    // The titles, then the given shown rows in the given order, a line each, the cells as shown, separated by
    // tabs. A cell holding a tab, a line break or a double quote is written between double quotes, each of
    // its quotes doubled, as spreadsheets read pasted text.
    QString tabSeparated(std::span<const int> shownRows) const;

    // How wide a text is drawn: the printable ASCII characters' advances, in 1/64 of a pixel, summed for
    // text that holds only those (file names and paths do); other for anything else, in pixels.
    struct TextWidths {
        // Every byte's advance; beyond measured for a byte that starts anything other than a printable ASCII
        // character, which other measures instead.
        static constexpr std::int32_t beyond = 1 << 24;
        std::array<std::int32_t, 256> bytes{};
        std::function<int(std::string_view)> other;
    };
    // The widest of a column's cells as drawn, in pixels: every distinct text once, the numbers by their
    // longest decimal. A million file names take milliseconds.
    int widest(int column, const TextWidths& widths) const;

signals:
    // Rows were shown or found anew, or the list whole: what counts them may have changed.
    void shownChanged();

private:
    // The row numbers shown in order, or nothing while they are all shown in the server's order.
    const std::vector<std::uint32_t>* shownOrder() const;
    void reorder();
    template <typename Change> void relayout(Change&& change, LayoutChangeHint hint);

    FetchRows rows_;
    QStringList columnNames_;
    bool holdsResult_ = false;
    bool arriving_ = false;
    int shownUpTo_ = 0; // rows views have been told of, in the server's order
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<std::uint32_t> sorted_; // every row told of, ordered; empty in the server's order
    int sortedUpTo_ = 0;                // rows sorted_ holds in order; later ones follow in server order
    QString foundText_;
    std::optional<FetchListOrder::Needle> needle_;
    std::vector<std::uint32_t> found_; // the rows shown while a text is found, in the shown order
};
