#include "store/FetchList.h"

#include "store/FetchColumns.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr auto columns = static_cast<int>(FetchColumns::count);

// Index of a column's number in a record: ApplicationId, FileVersion, FileSize.
int numberSlot(int column)
{
    return column == FetchColumns::ApplicationId ? 0 : column - FetchColumns::RemoteFile;
}

// Lengths are written as base-128 varints: one byte for any name shorter than 128 bytes. Writes at `out`,
// which has room for the text and ten bytes more, and returns the end.
char* putText(char* out, std::string_view text)
{
    for (std::size_t rest = text.size();; rest >>= 7) {
        *out++ = static_cast<char>((rest & 0x7f) | (rest >= 0x80 ? 0x80 : 0));
        if (rest < 0x80)
            break;
    }
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

constexpr std::size_t lengthRoom = 10;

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

// The text that starts at `at`, and `at` moved past it.
QString readText(const char*& at)
{
    const std::size_t length = readLength(at);
    const QString text = QString::fromUtf8(at, static_cast<qsizetype>(length));
    at += length;
    return text;
}

} // namespace

FetchList::Rows::Rows(QStringList columnNames)
    : columnNames_(std::move(columnNames))
{}

void FetchList::Rows::append(std::span<const mariadb::Cell> cells)
{
    // A row names its texts by a 32-bit offset, and views count rows in an int.
    if (text_.size() > std::numeric_limits<std::uint32_t>::max())
        throw ListTooLargeError(ListTooLargeError::Limit::TextBytes,
                                std::numeric_limits<std::uint32_t>::max());
    if (records_.size() >= std::numeric_limits<int>::max())
        throw ListTooLargeError(ListTooLargeError::Limit::Rows, std::numeric_limits<int>::max());
    const auto row = static_cast<std::uint64_t>(records_.size());
    for (int column = 0; column < columns; ++column) {
        if (cells[static_cast<std::size_t>(column)].isNull)
            nullCells_.push_back(row * columns + static_cast<std::uint64_t>(column));
    }

    // The row's pair, as the table keeps it: both texts, length-prefixed.
    const std::string_view verb = cells[FetchColumns::Verb].text;
    const std::string_view localFileOrDir = cells[FetchColumns::LocalFileOrDir].text;
    const std::string_view remoteFile = cells[FetchColumns::RemoteFile].text;
    scratch_.resize(2 * lengthRoom + verb.size() + localFileOrDir.size());
    const std::string_view key(
        scratch_.data(),
        static_cast<std::size_t>(putText(putText(scratch_.data(), verb), localFileOrDir) - scratch_.data()));
    std::uint16_t pair = pairInText;
    if (const auto known = pairNumbers_.find(key); known != pairNumbers_.end()) {
        pair = known->second;
    } else if (pairs_.size() < pairInText) {
        pair = static_cast<std::uint16_t>(pairs_.size());
        pairs_.emplace_back(key);
        pairNumbers_.emplace(pairs_.back(), pair);
    }

    // Written straight into a buffer that doubles as it fills.
    const qsizetype at = text_.size();
    const std::size_t inlinePair = pair == pairInText ? key.size() : 0;
    const auto room = at + static_cast<qsizetype>(inlinePair + lengthRoom + remoteFile.size());
    if (room > text_.capacity())
        text_.reserve(std::max(room, 2 * text_.capacity()));
    text_.resize(room);
    char* out = text_.data() + at;
    std::memcpy(out, key.data(), inlinePair);
    out = putText(out + inlinePair, remoteFile);
    text_.resize(out - text_.constData());
    records_.append({{cells[FetchColumns::ApplicationId].number, cells[FetchColumns::FileVersion].number,
                      cells[FetchColumns::FileSize].number},
                     static_cast<std::uint32_t>(at),
                     pair});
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
    // Only needed while gathering. (Squeezing the records would copy them whole: they stay as they grew.)
    rows_.pairNumbers_ = {};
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
    if (FetchColumns::integer(static_cast<std::size_t>(column)))
        return record.numbers[numberSlot(column)];
    const char* text = rows_.text_.constData() + record.textOffset;
    const char* pair = record.pair == Rows::pairInText ? text : rows_.pairs_[record.pair].data();
    const QString verb = readText(pair);
    if (column == FetchColumns::Verb)
        return verb;
    const QString localFileOrDir = readText(pair);
    if (column == FetchColumns::LocalFileOrDir)
        return localFileOrDir;
    return readText(record.pair == Rows::pairInText ? pair : text);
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
