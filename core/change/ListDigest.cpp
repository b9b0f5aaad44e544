#include "core/change/ListDigest.h"

#include <QtEndian>

#include <array>
#include <limits>
#include <string_view>

namespace {

constexpr std::uint64_t rowDigestTag = std::uint64_t{1} << 63;

// The fixed key: "fetchpub" and "listrow1", as two little-endian words.
constexpr std::uint64_t key0 = 0x6275706863746566ULL;
constexpr std::uint64_t key1 = 0x31776f727473696cULL;

constexpr std::uint64_t rotate(std::uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

// SipHash-2-4 (Aumasson and Bernstein), over the bytes given.
class SipHash {
public:
    SipHash(std::uint64_t k0 = key0, std::uint64_t k1 = key1)
        : v0_(k0 ^ 0x736f6d6570736575ULL)
        , v1_(k1 ^ 0x646f72616e646f6dULL)
        , v2_(k0 ^ 0x6c7967656e657261ULL)
        , v3_(k1 ^ 0x7465646279746573ULL)
    {}
    void add(std::string_view bytes)
    {
        for (const char byte : bytes) {
            pending_ |= std::uint64_t{static_cast<unsigned char>(byte)} << (8 * (length_ % 8));
            if (++length_ % 8 == 0) {
                compress(pending_);
                pending_ = 0;
            }
        }
    }
    void addByte(char byte) { add(std::string_view(&byte, 1)); }
    void addWord(std::uint32_t word)
    {
        std::array<char, 4> bytes{};
        qToLittleEndian(word, bytes.data());
        add(std::string_view(bytes.data(), bytes.size()));
    }
    std::uint64_t finish()
    {
        compress(pending_ | (static_cast<std::uint64_t>(length_) << 56));
        v2_ ^= 0xff;
        for (int round = 0; round < 4; ++round)
            round_();
        return v0_ ^ v1_ ^ v2_ ^ v3_;
    }

private:
    void compress(std::uint64_t word)
    {
        v3_ ^= word;
        round_();
        round_();
        v0_ ^= word;
    }
    void round_()
    {
        v0_ += v1_;
        v1_ = rotate(v1_, 13) ^ v0_;
        v0_ = rotate(v0_, 32);
        v2_ += v3_;
        v3_ = rotate(v3_, 16) ^ v2_;
        v0_ += v3_;
        v3_ = rotate(v3_, 21) ^ v0_;
        v2_ += v1_;
        v1_ = rotate(v1_, 17) ^ v2_;
        v2_ = rotate(v2_, 32);
    }

    std::uint64_t v0_;
    std::uint64_t v1_;
    std::uint64_t v2_;
    std::uint64_t v3_;
    std::uint64_t pending_ = 0;
    std::size_t length_ = 0;
};

// The marks that open each value's encoding.
constexpr char nullMark = 0;
constexpr char numberMark = 1;
constexpr char textMark = 2;

void addNumber(SipHash& hash, std::int32_t number)
{
    hash.addByte(numberMark);
    hash.addWord(static_cast<std::uint32_t>(number));
}

void addText(SipHash& hash, std::string_view text)
{
    hash.addByte(textMark);
    hash.addWord(static_cast<std::uint32_t>(text.size()));
    hash.add(text);
}

std::string_view viewOf(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

std::uint64_t sipHash24(std::uint64_t k0, std::uint64_t k1, std::string_view bytes)
{
    SipHash hash(k0, k1);
    hash.add(bytes);
    return hash.finish();
}

std::uint64_t rowHash(std::span<const mariadb::Cell> row)
{
    SipHash hash;
    for (std::size_t column = 0; column < FetchColumns::count && column < row.size(); ++column) {
        const mariadb::Cell& cell = row[column];
        if (cell.isNull)
            hash.addByte(nullMark);
        else if (FetchColumns::integer(column))
            addNumber(hash, cell.number);
        else
            addText(hash, cell.text);
    }
    return hash.finish();
}

std::uint64_t entryHash(const FetchEntry& entry)
{
    SipHash hash;
    for (std::size_t column = 0; column < FetchColumns::count; ++column) {
        const FetchEntry::Value value = entry.value(column);
        if (const auto* number = std::get_if<std::int32_t>(&value))
            addNumber(hash, *number);
        else
            addText(hash, viewOf(std::get<QString>(value).toUtf8()));
    }
    return hash.finish();
}

bool isRowDigest(const ListState& state)
{
    return state.digest < 0;
}

ListReading::ListReading(std::int32_t application, std::vector<FetchEntry> counted)
    : applicationId_(application)
    , identical_(counted.size(), 0)
{
    for (const FetchEntry& entry : counted) {
        Counted& values = counted_.emplace_back();
        for (std::size_t column = 0; column < FetchColumns::count; ++column) {
            const FetchEntry::Value value = entry.value(column);
            if (const auto* number = std::get_if<std::int32_t>(&value))
                values.numbers[column] = *number;
            else
                values.texts[column] = std::get<QString>(value).toUtf8();
        }
    }
}

void ListReading::add(std::span<const mariadb::Cell> row)
{
    if (row.size() < FetchColumns::count || row[FetchColumns::ApplicationId].isNull)
        return;
    if (row[FetchColumns::ApplicationId].number == applicationId_) {
        ++count_;
        sum_ += rowHash(row);
    }
    for (std::size_t index = 0; index < counted_.size(); ++index) {
        const Counted& entry = counted_[index];
        bool same = true;
        for (std::size_t column = 0; column < FetchColumns::count && same; ++column) {
            const mariadb::Cell& cell = row[column];
            same = !cell.isNull && (FetchColumns::integer(column) ? cell.number == entry.numbers[column]
                                                                  : cell.text == viewOf(entry.texts[column]));
        }
        if (same)
            ++identical_[index];
    }
}

ListState ListReading::with(const std::vector<FetchEntry>& added,
                            const std::vector<FetchEntry>& removed) const
{
    std::int64_t count = count_;
    std::uint64_t sum = sum_;
    for (const FetchEntry& entry : added) {
        if (entry.applicationId == applicationId_) {
            ++count;
            sum += entryHash(entry);
        }
    }
    for (const FetchEntry& entry : removed) {
        if (entry.applicationId == applicationId_) {
            --count;
            sum -= entryHash(entry);
        }
    }
    return stateOf(count, sum);
}

ListState ListReading::stateOf(std::int64_t count, std::uint64_t sum)
{
    return {count, static_cast<std::int64_t>(sum | rowDigestTag)};
}
