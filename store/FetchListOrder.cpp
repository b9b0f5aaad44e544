#include "store/FetchListOrder.h"

#include "store/FetchColumns.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <numeric>

namespace FetchListOrder {

namespace {

// One code point of UTF-8 text at `at`, and `at` moved past it; a byte that starts no valid sequence is
// taken as itself, so any bytes order the same way every time.
char32_t decodeUtf8(const unsigned char*& at, const unsigned char* end)
{
    const unsigned char lead = *at++;
    int more = 0;
    if (lead >= 0xc2 && lead <= 0xdf)
        more = 1;
    else if (lead >= 0xe0 && lead <= 0xef)
        more = 2;
    else if (lead >= 0xf0 && lead <= 0xf4)
        more = 3;
    if (more == 0 || end - at < more)
        return lead;
    char32_t code = lead & (0x3f >> more);
    for (int index = 0; index < more; ++index) {
        if ((at[index] & 0xc0) != 0x80)
            return lead;
        code = (code << 6) | (at[index] & 0x3f);
    }
    at += more;
    return code;
}

int encodeUtf8(char32_t code, unsigned char* out)
{
    if (code < 0x80) {
        out[0] = static_cast<unsigned char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<unsigned char>(0xc0 | (code >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (code & 0x3f));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<unsigned char>(0xe0 | (code >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3f));
        out[2] = static_cast<unsigned char>(0x80 | (code & 0x3f));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xf0 | (code >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3f));
    out[2] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3f));
    out[3] = static_cast<unsigned char>(0x80 | (code & 0x3f));
    return 4;
}

bool isDigit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

// The bytes of a text's sort key, one at a time, so that comparing keys byte by byte is compareTexts: letters
// case-folded (ASCII lowered, the rest by Unicode's folding, written as UTF-8), a run of digits as a marker,
// the count of its digits past any leading zeros, then those digits. Every byte is at least 1: 0 ends a key.
class SortKey {
public:
    explicit SortKey(std::string_view text)
        : at_(reinterpret_cast<const unsigned char*>(text.data()))
        , end_(at_ + text.size())
    {}

    unsigned char next()
    {
        if (pendingAt_ < pendingCount_)
            return pending_[pendingAt_++];
        if (digitsLeft_ > 0) {
            --digitsLeft_;
            return *digits_++;
        }
        if (at_ == end_)
            return 0;
        const unsigned char byte = *at_;
        if (byte < 0x80) {
            ++at_;
            if (byte >= 'A' && byte <= 'Z')
                return static_cast<unsigned char>(byte + ('a' - 'A'));
            if (isDigit(byte))
                return startDigits();
            return byte == 0 ? 1 : byte;
        }
        const char32_t folded = QChar::toCaseFolded(decodeUtf8(at_, end_));
        pendingCount_ = encodeUtf8(folded, pending_.data());
        pendingAt_ = 1;
        return pending_[0];
    }

private:
    // At the first digit of a run, just read: the marker now, the count and the digits next.
    unsigned char startDigits()
    {
        const unsigned char* start = at_ - 1;
        while (at_ != end_ && isDigit(*at_))
            ++at_;
        const unsigned char* significant = start;
        while (significant + 1 < at_ && *significant == '0')
            ++significant;
        const auto count = static_cast<std::size_t>(at_ - significant);
        pending_[0] = static_cast<unsigned char>(std::min<std::size_t>(count, 255));
        pendingCount_ = 1;
        pendingAt_ = 0;
        digits_ = significant;
        digitsLeft_ = count;
        return '0';
    }

    const unsigned char* at_;
    const unsigned char* end_;
    std::array<unsigned char, 4> pending_{};
    int pendingCount_ = 0;
    int pendingAt_ = 0;
    const unsigned char* digits_ = nullptr;
    std::size_t digitsLeft_ = 0;
};

// Stable least-significant-digit radix sort of the items by their upper 32 bits, a byte at a time; a byte
// every item shares costs no pass.
void radixSortByHighWord(std::vector<std::uint64_t>& items)
{
    std::vector<std::uint64_t> spare(items.size());
    for (int shift = 32; shift < 64; shift += 8) {
        std::array<std::size_t, 257> counts{};
        for (const std::uint64_t item : items)
            ++counts[((item >> shift) & 0xff) + 1];
        if (std::any_of(counts.begin() + 1, counts.end(),
                        [&](std::size_t count) { return count == items.size(); }))
            continue;
        std::partial_sum(counts.begin(), counts.end(), counts.begin());
        for (const std::uint64_t item : items)
            spare[counts[(item >> shift) & 0xff]++] = item;
        items.swap(spare);
    }
}

std::uint32_t numberKey(std::int32_t number)
{
    return static_cast<std::uint32_t>(number) ^ 0x80000000u; // the order of the signed values
}

// NULL cells come first in ascending order, last in descending; rows holding a value are ordered by keyOf.
template <typename KeyOf>
std::vector<std::uint32_t> sortedByKey(const FetchRows& list, int rows, int column, bool descending,
                                       KeyOf&& keyOf)
{
    std::vector<std::uint64_t> items;
    std::vector<std::uint32_t> nulls;
    items.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        if (list.isNull(row, column)) {
            nulls.push_back(static_cast<std::uint32_t>(row));
            continue;
        }
        const std::uint32_t key = keyOf(row);
        items.push_back((std::uint64_t{descending ? ~key : key} << 32) | static_cast<std::uint32_t>(row));
    }
    radixSortByHighWord(items);
    std::vector<std::uint32_t> sorted;
    sorted.reserve(static_cast<std::size_t>(rows));
    if (!descending)
        sorted = nulls;
    for (const std::uint64_t item : items)
        sorted.push_back(static_cast<std::uint32_t>(item));
    if (descending)
        sorted.insert(sorted.end(), nulls.begin(), nulls.end());
    return sorted;
}

// A text's first 16 sort-key bytes as two numbers that order as the bytes do, and whether the key goes on.
struct KeyPrefix {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::uint32_t row = 0;
    bool longer = false;
};

KeyPrefix prefixOf(std::string_view text, std::uint32_t row)
{
    SortKey key(text);
    KeyPrefix prefix;
    prefix.row = row;
    for (int index = 0; index < 16; ++index) {
        const std::uint64_t byte = key.next();
        if (byte == 0)
            return prefix;
        (index < 8 ? prefix.high : prefix.low) |= byte << (8 * (7 - index % 8));
    }
    prefix.longer = key.next() != 0;
    return prefix;
}

std::vector<std::uint32_t> sortedTexts(const FetchRows& list, int rows, int column, bool descending)
{
    std::vector<KeyPrefix> items;
    std::vector<std::uint32_t> nulls;
    items.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        if (list.isNull(row, column))
            nulls.push_back(static_cast<std::uint32_t>(row));
        else
            items.push_back(prefixOf(list.text(row, column), static_cast<std::uint32_t>(row)));
    }
    const auto textOrder = [&](const KeyPrefix& left, const KeyPrefix& right) {
        if (left.high != right.high)
            return left.high < right.high ? -1 : 1;
        if (left.low != right.low)
            return left.low < right.low ? -1 : 1;
        if (!left.longer || !right.longer)
            return left.longer == right.longer ? 0 : left.longer ? 1 : -1;
        return compareTexts(list.text(static_cast<int>(left.row), column),
                            list.text(static_cast<int>(right.row), column));
    };
    // Equal texts keep the server's order in both directions.
    std::sort(items.begin(), items.end(), [&](const KeyPrefix& left, const KeyPrefix& right) {
        const int order = textOrder(left, right);
        if (order != 0)
            return descending ? order > 0 : order < 0;
        return left.row < right.row;
    });
    std::vector<std::uint32_t> sorted;
    sorted.reserve(static_cast<std::size_t>(rows));
    if (!descending)
        sorted = nulls;
    for (const KeyPrefix& item : items)
        sorted.push_back(item.row);
    if (descending)
        sorted.insert(sorted.end(), nulls.begin(), nulls.end());
    return sorted;
}

bool anyRowKeepsItsPair(const FetchRows& list, int rows)
{
    for (int row = 0; row < rows; ++row) {
        if (list.pairOf(row) == FetchRows::noPair)
            return true;
    }
    return false;
}

// Verb and LocalFileOrDir: each distinct pair ranked once, then the rows counted into place by rank.
std::vector<std::uint32_t> sortedByPair(const FetchRows& list, int rows, int column, bool descending)
{
    std::vector<std::uint32_t> pairs(static_cast<std::size_t>(list.pairCount()));
    std::iota(pairs.begin(), pairs.end(), 0u);
    std::stable_sort(pairs.begin(), pairs.end(), [&](std::uint32_t left, std::uint32_t right) {
        return compareTexts(list.pairText(static_cast<int>(left), column),
                            list.pairText(static_cast<int>(right), column)) < 0;
    });
    std::vector<std::uint32_t> rank(pairs.size());
    std::uint32_t current = 0;
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        if (index > 0 && compareTexts(list.pairText(static_cast<int>(pairs[index - 1]), column),
                                      list.pairText(static_cast<int>(pairs[index]), column)) != 0)
            ++current;
        rank[pairs[index]] = current;
    }
    return sortedByKey(list, rows, column, descending, [&](int row) { return rank[list.pairOf(row)]; });
}

// ASCII letters lowered; the rest as it is.
unsigned char foldAscii(unsigned char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

} // namespace

int compareTexts(std::string_view left, std::string_view right)
{
    SortKey leftKey(left);
    SortKey rightKey(right);
    for (;;) {
        const unsigned char leftByte = leftKey.next();
        const unsigned char rightByte = rightKey.next();
        if (leftByte != rightByte)
            return leftByte < rightByte ? -1 : 1;
        if (leftByte == 0)
            return 0;
    }
}

std::vector<std::uint32_t> sortedRows(const FetchRows& list, int rows, int column, bool descending)
{
    if (FetchColumns::integer(static_cast<std::size_t>(column)))
        return sortedByKey(list, rows, column, descending,
                           [&](int row) { return numberKey(list.number(row, column)); });
    if (column != FetchColumns::RemoteFile && !anyRowKeepsItsPair(list, rows))
        return sortedByPair(list, rows, column, descending);
    return sortedTexts(list, rows, column, descending);
}

Needle::Needle(const QString& text)
    : folded_(text.toCaseFolded().toStdString())
{
    ascii_ = std::all_of(folded_.begin(), folded_.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    numeric_ = !folded_.empty() && std::all_of(folded_.begin(), folded_.end(), [](char c) {
        return isDigit(static_cast<unsigned char>(c)) || c == '-';
    });
}

bool Needle::narrows(const Needle& wider) const
{
    return folded_.find(wider.folded_) != std::string::npos;
}

bool Needle::foundIn(std::string_view text) const
{
    if (folded_.empty())
        return true;
    if (ascii_) {
        // The usual case, byte by byte: a text with anything beyond ASCII takes the long way below.
        const std::size_t length = folded_.size();
        const auto first = static_cast<unsigned char>(folded_.front());
        bool onlyAscii = true;
        for (std::size_t at = 0; at < text.size(); ++at) {
            const auto byte = static_cast<unsigned char>(text[at]);
            if (byte >= 0x80) {
                onlyAscii = false;
                break;
            }
            if (foldAscii(byte) != first || text.size() - at < length)
                continue;
            std::size_t matched = 1;
            while (matched < length && foldAscii(static_cast<unsigned char>(text[at + matched])) ==
                                           static_cast<unsigned char>(folded_[matched]))
                ++matched;
            if (matched == length)
                return true;
        }
        if (onlyAscii)
            return false;
    }
    const QString folded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded();
    return folded.contains(QString::fromStdString(folded_));
}

bool Needle::foundInNumber(std::int32_t number) const
{
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    return std::string_view(digits, static_cast<std::size_t>(end - digits)).find(folded_) !=
           std::string_view::npos;
}

namespace {

template <typename EachRow>
std::vector<std::uint32_t> matching(const FetchRows& list, const Needle& needle, EachRow&& eachRow)
{
    // A pair is looked at once, not once per row that names it.
    std::vector<char> pairFound(static_cast<std::size_t>(list.pairCount()));
    for (int pair = 0; pair < list.pairCount(); ++pair)
        pairFound[static_cast<std::size_t>(pair)] =
            needle.foundIn(list.pairText(pair, FetchColumns::Verb)) ||
            needle.foundIn(list.pairText(pair, FetchColumns::LocalFileOrDir));
    const auto found = [&](int row) {
        for (const int column :
             {FetchColumns::ApplicationId, FetchColumns::FileVersion, FetchColumns::FileSize}) {
            if (needle.mayBeInNumber() && !list.isNull(row, column) &&
                needle.foundInNumber(list.number(row, column)))
                return true;
        }
        const std::uint16_t pair = list.pairOf(row);
        if (pair != FetchRows::noPair) {
            // A NULL text is kept empty, which the needle (never empty here) is not found in.
            if (pairFound[pair])
                return true;
        } else if (needle.foundIn(list.text(row, FetchColumns::Verb)) ||
                   needle.foundIn(list.text(row, FetchColumns::LocalFileOrDir))) {
            return true;
        }
        return needle.foundIn(list.text(row, FetchColumns::RemoteFile));
    };
    std::vector<std::uint32_t> rows;
    eachRow([&](std::uint32_t row) {
        if (found(static_cast<int>(row)))
            rows.push_back(row);
    });
    return rows;
}

} // namespace

std::vector<std::uint32_t> matchingRows(const FetchRows& list, std::span<const std::uint32_t> rows,
                                        const Needle& needle)
{
    return matching(list, needle, [&](const auto& take) {
        for (const std::uint32_t row : rows)
            take(row);
    });
}

std::vector<std::uint32_t> matchingRows(const FetchRows& list, int first, int last, const Needle& needle)
{
    return matching(list, needle, [&](const auto& take) {
        for (int row = first; row < last; ++row)
            take(static_cast<std::uint32_t>(row));
    });
}

} // namespace FetchListOrder
