#include "store/FetchRows.h"

#include "store/FetchColumns.h"

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr auto columns = static_cast<int>(FetchColumns::count);
constexpr std::size_t lengthRoom = 10; // a length as a base-128 varint takes at most this many bytes

char* putLength(char* out, std::size_t length)
{
    for (;; length >>= 7) {
        *out++ = static_cast<char>((length & 0x7f) | (length >= 0x80 ? 0x80 : 0));
        if (length < 0x80)
            return out;
    }
}

std::string_view readText(const char*& at)
{
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        length |= static_cast<std::size_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
    }
    const std::string_view text(at, length);
    at += length;
    return text;
}

std::uint64_t load8(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}

std::uint64_t load4(const char* at)
{
    std::uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}

// A file name is a few bytes: two overlapping fixed-size copies rather than a call to copy any length.
void copyText(char* out, std::string_view text)
{
    const std::size_t size = text.size();
    const char* from = text.data();
    if (size > 16) {
        std::memcpy(out, from, size);
    } else if (size >= 8) {
        const std::uint64_t head = load8(from);
        const std::uint64_t tail = load8(from + size - 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + size - 8, &tail, 8);
    } else if (size >= 4) {
        const auto head = static_cast<std::uint32_t>(load4(from));
        const auto tail = static_cast<std::uint32_t>(load4(from + size - 4));
        std::memcpy(out, &head, 4);
        std::memcpy(out + size - 4, &tail, 4);
    } else {
        for (std::size_t index = 0; index < size; ++index)
            out[index] = from[index];
    }
}

} // namespace

void FetchRows::append(std::span<const mariadb::Cell> cells)
{
    // A row names where its text ends by a 32-bit offset, and views count rows in an int.
    if (records_.size() >= std::numeric_limits<int>::max())
        throw ListTooLargeError(ListTooLargeError::Limit::Rows, std::numeric_limits<int>::max());
    const auto row = static_cast<std::uint64_t>(records_.size());
    if (cells[0].isNull || cells[1].isNull || cells[2].isNull || cells[3].isNull || cells[4].isNull ||
        cells[5].isNull) {
        for (int column = 0; column < columns; ++column) {
            if (cells[static_cast<std::size_t>(column)].isNull)
                nullCells_.push_back(row * columns + static_cast<std::uint64_t>(column));
        }
    }

    const std::string_view verb = cells[FetchColumns::Verb].text;
    const std::string_view localFileOrDir = cells[FetchColumns::LocalFileOrDir].text;
    const std::string_view remoteFile = cells[FetchColumns::RemoteFile].text;
    const std::uint16_t pair = pairNumber(verb, localFileOrDir);

    // Written straight into a buffer that doubles as it fills (its new part untouched, so not yet resident).
    const std::size_t at = textSize_;
    std::size_t room = remoteFile.size();
    if (pair == noPair)
        room += 2 * lengthRoom + verb.size() + localFileOrDir.size();
    if (at + room > std::numeric_limits<std::uint32_t>::max())
        throw ListTooLargeError(ListTooLargeError::Limit::TextBytes,
                                std::numeric_limits<std::uint32_t>::max());
    if (at + room > static_cast<std::size_t>(text_.size()))
        text_.resize(static_cast<qsizetype>(std::max(at + room, 2 * static_cast<std::size_t>(text_.size()))));
    char* out = text_.data() + at;
    if (pair == noPair) {
        ++rowsKeepingPairs_;
        out = putLength(out, verb.size());
        std::memcpy(out, verb.data(), verb.size());
        out = putLength(out + verb.size(), localFileOrDir.size());
        std::memcpy(out, localFileOrDir.data(), localFileOrDir.size());
        out += localFileOrDir.size();
    }
    copyText(out, remoteFile);
    textSize_ = static_cast<std::size_t>(out + remoteFile.size() - text_.constData());

    const Record record{{cells[FetchColumns::ApplicationId].number, cells[FetchColumns::FileVersion].number,
                         cells[FetchColumns::FileSize].number},
                        static_cast<std::uint32_t>(textSize_)};
    for (std::size_t slot = 0; slot < lowest_.size(); ++slot) {
        lowest_[slot] = row == 0 ? record.numbers[slot] : std::min(lowest_[slot], record.numbers[slot]);
        highest_[slot] = row == 0 ? record.numbers[slot] : std::max(highest_[slot], record.numbers[slot]);
    }
    records_.append(record);
    pairs_.append(pair);
}

Q_ALWAYS_INLINE FetchRows::ShortText FetchRows::ShortText::of(std::string_view text)
{
    // Fixed-size loads that overlap rather than a byte loop: a pair is looked up once per row.
    ShortText key;
    key.size = text.size();
    const char* at = text.data();
    const std::size_t size = text.size();
    if (size >= 8) {
        key.head = load8(at);
        key.tail = load8(at + size - 8);
    } else if (size >= 4) {
        key.head = load4(at) | (load4(at + size - 4) << 32);
    } else if (size > 0) {
        key.head = static_cast<unsigned char>(at[0]) |
                   (std::uint64_t{static_cast<unsigned char>(at[size / 2])} << 8) |
                   (std::uint64_t{static_cast<unsigned char>(at[size - 1])} << 16);
    }
    return key;
}

std::uint16_t FetchRows::pairNumber(std::string_view verb, std::string_view localFileOrDir)
{
    const ShortText verbKey = ShortText::of(verb);
    const ShortText localKey = ShortText::of(localFileOrDir);
    // Four products side by side rather than one after another; the slot from the hash's best-mixed bits.
    std::uint64_t hash = (verbKey.head * 0x9e3779b97f4a7c15ULL + verbKey.tail * 0xc2b2ae3d27d4eb4fULL) ^
                         (localKey.head * 0xff51afd7ed558ccdULL + localKey.tail * 0xc4ceb9fe1a85ec53ULL) ^
                         (verbKey.size << 48) ^ localKey.size;
    hash = (hash ^ (hash >> 29)) * 0x9e3779b97f4a7c15ULL;
    if (!pairSlots_.empty()) {
        const std::size_t mask = pairSlots_.size() - 1;
        for (std::size_t slot = slotOf(hash); pairSlots_[slot] != 0; slot = (slot + 1) & mask) {
            const std::size_t known = pairSlots_[slot] - 1u;
            const PairKey& key = pairKeys_[known];
            if (key.hash != hash || !(key.verb == verbKey) || !(key.localFileOrDir == localKey))
                continue;
            if ((verbKey.exact() || pairTexts_[known].verb == verb) &&
                (localKey.exact() || pairTexts_[known].localFileOrDir == localFileOrDir))
                return static_cast<std::uint16_t>(known);
        }
    }
    if (pairTexts_.size() >= noPair)
        return noPair;
    const auto number = static_cast<std::uint16_t>(pairTexts_.size());
    pairTexts_.push_back(
        {std::string(verb), std::string(localFileOrDir),
         QString::fromUtf8(verb.data(), static_cast<qsizetype>(verb.size())),
         QString::fromUtf8(localFileOrDir.data(), static_cast<qsizetype>(localFileOrDir.size()))});
    pairKeys_.push_back({verbKey, localKey, hash});
    // At most a quarter full, so a lookup seldom looks past its first slot.
    if (4 * pairTexts_.size() > pairSlots_.size()) {
        rehashPairs(std::max<std::size_t>(256, 2 * pairSlots_.size()));
    } else {
        const std::size_t mask = pairSlots_.size() - 1;
        std::size_t slot = slotOf(hash);
        while (pairSlots_[slot] != 0)
            slot = (slot + 1) & mask;
        pairSlots_[slot] = static_cast<std::uint16_t>(number + 1);
    }
    return number;
}

void FetchRows::rehashPairs(std::size_t slotCount)
{
    pairSlots_.assign(slotCount, 0);
    slotBits_ = std::countr_zero(slotCount);
    const std::size_t mask = slotCount - 1;
    for (std::size_t pair = 0; pair < pairKeys_.size(); ++pair) {
        std::size_t slot = slotOf(pairKeys_[pair].hash);
        while (pairSlots_[slot] != 0)
            slot = (slot + 1) & mask;
        pairSlots_[slot] = static_cast<std::uint16_t>(pair + 1);
    }
}

void FetchRows::clear()
{
    records_.clear();
    pairs_.clear();
    textSize_ = 0; // the buffer keeps its size: it is written over
    rowsKeepingPairs_ = 0;
    pairTexts_.clear();
    pairKeys_.clear();
    std::fill(pairSlots_.begin(), pairSlots_.end(), std::uint16_t{0});
    nullCells_.clear();
}

bool FetchRows::isNull(int row, int column) const
{
    if (nullCells_.empty())
        return false;
    const auto cell = static_cast<std::uint64_t>(row) * columns + static_cast<std::uint64_t>(column);
    return std::binary_search(nullCells_.begin(), nullCells_.end(), cell);
}

std::string_view FetchRows::text(int row, int column) const
{
    const std::uint16_t pair = pairs_[row];
    if (pair != noPair && column != FetchColumns::RemoteFile)
        return pairText(pair, column);
    const char* at = text_.constData() + textStart(row);
    const char* const end = text_.constData() + records_[row].textEnd;
    if (pair == noPair) {
        const std::string_view verb = readText(at);
        if (column == FetchColumns::Verb)
            return verb;
        const std::string_view localFileOrDir = readText(at);
        if (column == FetchColumns::LocalFileOrDir)
            return localFileOrDir;
    }
    return {at, static_cast<std::size_t>(end - at)};
}

QString FetchRows::displayText(int row, int column) const
{
    if (isNull(row, column))
        return {};
    if (FetchColumns::integer(static_cast<std::size_t>(column)))
        return QString::number(number(row, column));
    const std::uint16_t pair = pairs_[row];
    if (pair != noPair && column != FetchColumns::RemoteFile) {
        const PairText& texts = pairTexts_[pair];
        return column == FetchColumns::Verb ? texts.verbShown : texts.localFileOrDirShown;
    }
    const std::string_view bytes = text(row, column);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::optional<std::pair<std::int32_t, std::int32_t>> FetchRows::numberRange(int column) const
{
    if (records_.isEmpty())
        return std::nullopt;
    const auto slot = static_cast<std::size_t>(numberSlot(column));
    return std::pair{lowest_[slot], highest_[slot]};
}
