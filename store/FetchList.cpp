#include "store/FetchList.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

constexpr int columns = 6;
constexpr int textColumnFirst = 1;
constexpr int textColumnLast = 3;

// Index of a column's number in a record: ApplicationId, FileVersion, FileSize.
int numberSlot(int column)
{
    return column == 0 ? 0 : column - 3;
}

// Lengths are written as base-128 varints: one byte for any name shorter than 128 bytes.
void appendLength(QByteArray& text, std::size_t length)
{
    while (length >= 0x80) {
        text.append(static_cast<char>((length & 0x7f) | 0x80));
        length >>= 7;
    }
    text.append(static_cast<char>(length));
}

std::size_t readLength(const char*& at)
{
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        length |= static_cast<std::size_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return length;
    }
}

} // namespace

FetchList::Rows::Rows(QStringList columnNames)
    : columnNames_(std::move(columnNames))
{}

void FetchList::Rows::append(std::span<const mariadb::Cell> cells)
{
    if (text_.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the fetch list is larger than 4 GiB");
    Record record{{cells[0].number, cells[4].number, cells[5].number},
                  static_cast<std::uint32_t>(text_.size())};
    const auto row = static_cast<std::uint64_t>(records_.size());
    for (int column = 0; column < columns; ++column) {
        const mariadb::Cell& cell = cells[static_cast<std::size_t>(column)];
        if (cell.isNull)
            nullCells_.push_back(row * columns + static_cast<std::uint64_t>(column));
        if (column >= textColumnFirst && column <= textColumnLast) {
            appendLength(text_, cell.text.size());
            text_.append(cell.text.data(), static_cast<qsizetype>(cell.text.size()));
        }
    }
    records_.append(record);
}

FetchList::FetchList(QObject* parent)
    : QAbstractTableModel(parent)
    , rows_({})
{}

void FetchList::clear()
{
    beginResetModel();
    rows_ = Rows({});
    holdsResult_ = false;
    endResetModel();
}

void FetchList::show(Rows rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    rows_.records_.squeeze();
    rows_.text_.squeeze();
    holdsResult_ = true;
    endResetModel();
}

int FetchList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.records_.size());
}

int FetchList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !holdsResult_ ? 0 : columns;
}

QVariant FetchList::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int column = index.column();
    const auto cell = static_cast<std::uint64_t>(index.row()) * columns + static_cast<std::uint64_t>(column);
    if (std::binary_search(rows_.nullCells_.begin(), rows_.nullCells_.end(), cell))
        return {};
    const Rows::Record& record = rows_.records_[index.row()];
    if (column < textColumnFirst || column > textColumnLast)
        return record.numbers[numberSlot(column)];
    const char* at = rows_.text_.constData() + record.textOffset;
    for (int skipped = textColumnFirst; skipped < column; ++skipped) {
        const std::size_t length = readLength(at);
        at += length;
    }
    const std::size_t length = readLength(at);
    return QString::fromUtf8(at, static_cast<qsizetype>(length));
}

QVariant FetchList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < rows_.columnNames_.size())
        return rows_.columnNames_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags FetchList::flags(const QModelIndex& index) const
{
    // A view of the server's rows: nothing to edit or select.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}
