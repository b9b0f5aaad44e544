#include "store/FetchList.h"

#include "store/FetchColumns.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

constexpr auto columns = static_cast<int>(FetchColumns::count);

std::size_t decimalLength(std::int32_t number)
{
    char digits[16];
    return static_cast<std::size_t>(std::to_chars(std::begin(digits), std::end(digits), number).ptr - digits);
}

void appendCell(QString& out, const QString& cell)
{
    const bool quoted =
        cell.contains(u'\t') || cell.contains(u'\n') || cell.contains(u'\r') || cell.contains(u'"');
    if (!quoted) {
        out += cell;
        return;
    }
    out += u'"';
    for (const QChar c : cell) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

} // namespace

FetchList::FetchList(QObject* parent)
    : QAbstractTableModel(parent)
{}

void FetchList::clear()
{
    beginResetModel();
    rows_.clear();
    columnNames_.clear();
    holdsResult_ = false;
    arriving_ = false;
    shownUpTo_ = 0;
    sorted_.clear();
    sortedUpTo_ = 0;
    found_.clear();
    endResetModel();
    emit shownChanged();
}

void FetchList::begin(QStringList columnNames)
{
    beginResetModel();
    rows_.clear();
    columnNames_ = std::move(columnNames);
    holdsResult_ = true;
    arriving_ = true;
    shownUpTo_ = 0;
    sorted_.clear();
    sortedUpTo_ = 0;
    found_.clear();
    endResetModel();
    emit shownChanged();
}

void FetchList::showArrived()
{
    const int held = rows_.size();
    if (held == shownUpTo_)
        return;
    const int first = shownUpTo_;
    std::vector<std::uint32_t> found;
    if (needle_)
        found = FetchListOrder::matchingRows(rows_, first, held, *needle_);
    const int shownBefore = rowCount();
    const int added = needle_ ? static_cast<int>(found.size()) : held - first;
    // Rows that come after an order was asked for follow in the server's order until the list is whole.
    if (added > 0)
        beginInsertRows({}, shownBefore, shownBefore + added - 1);
    if (sortColumn_ >= 0) {
        for (int row = first; row < held; ++row)
            sorted_.push_back(static_cast<std::uint32_t>(row));
    }
    found_.insert(found_.end(), found.begin(), found.end());
    shownUpTo_ = held;
    if (added > 0)
        endInsertRows();
    emit shownChanged();
}

void FetchList::end()
{
    showArrived();
    arriving_ = false;
    if (sortColumn_ >= 0 && sortedUpTo_ < shownUpTo_)
        relayout([this] { reorder(); }, VerticalSortHint);
    emit shownChanged();
}

void FetchList::take(FetchRows& rows, QStringList columnNames)
{
    begin(std::move(columnNames));
    std::swap(rows_, rows);
    end();
}

int FetchList::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const std::vector<std::uint32_t>* order = shownOrder();
    return order ? static_cast<int>(order->size()) : shownUpTo_;
}

int FetchList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !holdsResult_ ? 0 : columns;
}

QVariant FetchList::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = serverRow(index.row());
    const int column = index.column();
    // Numbers as plain decimal text, as the server writes them: a view would otherwise group their digits as
    // the desktop's language does (73.531.392 in Spanish).
    return rows_.isNull(row, column) ? QVariant() : QVariant(rows_.displayText(row, column));
}

QVariant FetchList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columnNames_.size())
        return columnNames_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags FetchList::flags(const QModelIndex& index) const
{
    // A view of the server's rows: rows to select and copy, nothing to edit.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

const std::vector<std::uint32_t>* FetchList::shownOrder() const
{
    if (needle_)
        return &found_;
    if (sortColumn_ >= 0)
        return &sorted_;
    return nullptr;
}

int FetchList::serverRow(int shownRow) const
{
    const std::vector<std::uint32_t>* order = shownOrder();
    return order ? static_cast<int>((*order)[static_cast<std::size_t>(shownRow)]) : shownRow;
}

std::optional<int> FetchList::shownRow(int serverRow) const
{
    const std::vector<std::uint32_t>* order = shownOrder();
    if (!order)
        return serverRow >= 0 && serverRow < shownUpTo_ ? std::optional<int>(serverRow) : std::nullopt;
    const auto at = std::find(order->begin(), order->end(), static_cast<std::uint32_t>(serverRow));
    if (at == order->end())
        return std::nullopt;
    return static_cast<int>(at - order->begin());
}

void FetchList::sort(int column, Qt::SortOrder order)
{
    if (column >= columns)
        return;
    column = std::max(column, -1);
    if (column == sortColumn_ && (column < 0 || (order == sortOrder_ && sortedUpTo_ == shownUpTo_)))
        return;
    relayout(
        [&] {
            sortColumn_ = column;
            sortOrder_ = order;
            reorder();
        },
        VerticalSortHint);
    emit shownChanged();
}

void FetchList::reorder()
{
    // What is found stays found: only its order follows the new one.
    std::vector<char> found;
    if (needle_) {
        found.assign(static_cast<std::size_t>(shownUpTo_), 0);
        for (const std::uint32_t row : found_)
            found[row] = 1;
    }
    if (sortColumn_ >= 0) {
        sorted_ =
            FetchListOrder::sortedRows(rows_, shownUpTo_, sortColumn_, sortOrder_ == Qt::DescendingOrder);
        sortedUpTo_ = shownUpTo_;
    } else {
        sorted_ = {};
        sortedUpTo_ = 0;
    }
    if (!needle_)
        return;
    found_.clear();
    if (sortColumn_ >= 0) {
        for (const std::uint32_t row : sorted_) {
            if (found[row])
                found_.push_back(row);
        }
    } else {
        for (int row = 0; row < shownUpTo_; ++row) {
            if (found[static_cast<std::size_t>(row)])
                found_.push_back(static_cast<std::uint32_t>(row));
        }
    }
}

void FetchList::find(const QString& text)
{
    if (text == foundText_)
        return;
    FetchListOrder::Needle next(text);
    relayout(
        [&] {
            foundText_ = text;
            if (next.empty()) {
                needle_.reset();
                found_ = {};
                return;
            }
            // Typing on narrows what was found: only those rows are looked at again.
            if (needle_ && next.narrows(*needle_))
                found_ = FetchListOrder::matchingRows(rows_, found_, next);
            else if (sortColumn_ >= 0)
                found_ = FetchListOrder::matchingRows(rows_, sorted_, next);
            else
                found_ = FetchListOrder::matchingRows(rows_, 0, shownUpTo_, next);
            needle_.emplace(next);
        },
        NoLayoutChangeHint);
    emit shownChanged();
}

template <typename Change> void FetchList::relayout(Change&& change, LayoutChangeHint hint)
{
    emit layoutAboutToBeChanged({}, hint);
    // Selections and the current row, which views keep as persistent indexes, follow their rows.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> serverRows;
    serverRows.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        serverRows.push_back(index.isValid() ? serverRow(index.row()) : -1);
    change();
    if (!before.isEmpty()) {
        std::vector<int> shownAt(static_cast<std::size_t>(shownUpTo_), -1);
        for (int row = 0; row < rowCount(); ++row)
            shownAt[static_cast<std::size_t>(serverRow(row))] = row;
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype at = 0; at < before.size(); ++at) {
            const int server = serverRows[static_cast<std::size_t>(at)];
            const int shown =
                server >= 0 && server < shownUpTo_ ? shownAt[static_cast<std::size_t>(server)] : -1;
            after << (shown >= 0 ? index(shown, before[at].column()) : QModelIndex());
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, hint);
}

QString FetchList::tabSeparated(std::span<const int> shownRows) const
{
    QString out;
    out += columnNames_.join(u'\t');
    out += u'\n';
    for (const int shown : shownRows) {
        const int row = serverRow(shown);
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                out += u'\t';
            appendCell(out, rows_.displayText(row, column));
        }
        out += u'\n';
    }
    return out;
}

int FetchList::widest(int column, const TextWidths& widths) const
{
    // A byte at a time, with no test until the end: a text with anything else than printable ASCII adds
    // more than any name could, and is then measured the long way.
    const std::int32_t* advances = widths.bytes.data();
    const auto width = [advances, &widths](std::string_view text) {
        std::int64_t sixtyFourths = 0;
        for (const char c : text)
            sixtyFourths += advances[static_cast<unsigned char>(c)];
        if (sixtyFourths >= TextWidths::beyond)
            return widths.other(text);
        return static_cast<int>((sixtyFourths + 63) / 64);
    };
    if (FetchColumns::integer(static_cast<std::size_t>(column))) {
        // Digits are as wide as one another in the fonts lists are shown in: the longest decimal is widest,
        // and that is the lowest's or the highest's.
        const std::optional<std::pair<std::int32_t, std::int32_t>> range = rows_.numberRange(column);
        if (!range)
            return 0;
        const std::int32_t longest =
            decimalLength(range->first) >= decimalLength(range->second) ? range->first : range->second;
        char digits[16];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), longest).ptr;
        return width(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    int widest = 0;
    if (column == FetchColumns::RemoteFile) {
        rows_.forEachRemoteFile([&](std::string_view text) { widest = std::max(widest, width(text)); });
        return widest;
    }
    for (int pair = 0; pair < rows_.pairCount(); ++pair)
        widest = std::max(widest, width(rows_.pairText(pair, column)));
    if (rows_.pairsInText()) {
        for (int row = 0; row < shownUpTo_; ++row) {
            if (rows_.pairOf(row) == FetchRows::noPair)
                widest = std::max(widest, width(rows_.text(row, column)));
        }
    }
    return widest;
}
