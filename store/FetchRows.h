#pragma once

#include "store/Error.h"
#include "store/MariaDb.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A list too large for the compact form below: its rows or its text past what it can address.
class ListTooLargeError : public Error {
public:
    enum class Limit { Rows, TextBytes };
    ListTooLargeError(Limit limit, qint64 maximum)
        : Error(QStringLiteral("the fetch list holds more than %1 %2")
                    .arg(QString::number(maximum),
                         limit == Limit::Rows ? QStringLiteral("rows") : QStringLiteral("bytes of text")))
        , limit_(limit)
        , maximum_(maximum)
    {}
    Limit limit() const noexcept { return limit_; }
    qint64 maximum() const noexcept { return maximum_; }

private:
    Limit limit_;
    qint64 maximum_;
};

// The rows of the fetch list in server order, held compactly: a row's three numbers side by side and its
// remote file in one shared buffer, found by where the row's text ends. A list names few targets, so each
// distinct (Verb, LocalFileOrDir) pair is kept once and a row names it by number; a row whose pair finds no
// room in that table keeps the pair in its own text. Rows are only added, or all dropped at once: the memory
// stays for the next read, which then grows nothing it already had.
class FetchRows {
public:
    // One row as the list's statement delivers it: integers in columns 0, 4 and 5, text in 1 to 3.
    void append(std::span<const mariadb::Cell> cells);
    void clear();

    int size() const { return static_cast<int>(records_.size()); }
    bool isNull(int row, int column) const;
    // Columns 0, 4 and 5.
    std::int32_t number(int row, int column) const { return records_[row].numbers[numberSlot(column)]; }
    // Columns 1 to 3, as UTF-8.
    std::string_view text(int row, int column) const;
    // What a view shows of a cell: a number as decimal, a text, nothing for NULL.
    QString displayText(int row, int column) const;
    // The lowest and highest number of a number column (a NULL counts as 0); nothing while there is no row.
    std::optional<std::pair<std::int32_t, std::int32_t>> numberRange(int column) const;

    // The distinct pairs: a row's pair number, or noPair when the row keeps its pair in its own text.
    static constexpr std::uint16_t noPair = 0xffff;
    std::uint16_t pairOf(int row) const { return pairs_[row]; }
    // Whether some row keeps its pair in its own text.
    bool pairsInText() const { return rowsKeepingPairs_ > 0; }
    // Calls each(text) for every row's RemoteFile, in order, the fastest way there is: when no row keeps its
    // pair in its text, the rows' texts are their file names one after another.
    template <typename Each> void forEachRemoteFile(Each&& each) const
    {
        const char* text = text_.constData();
        if (rowsKeepingPairs_ == 0) {
            std::size_t start = 0;
            for (const Record& record : records_) {
                each(std::string_view(text + start, record.textEnd - start));
                start = record.textEnd;
            }
            return;
        }
        for (int row = 0; row < size(); ++row)
            each(this->text(row, remoteFileColumn));
    }
    int pairCount() const { return static_cast<int>(pairTexts_.size()); }
    std::string_view pairText(int pair, int column) const
    {
        const PairText& texts = pairTexts_[static_cast<std::size_t>(pair)];
        return column == verbColumn ? std::string_view(texts.verb) : std::string_view(texts.localFileOrDir);
    }

private:
    static constexpr int verbColumn = 1;
    static constexpr int remoteFileColumn = 3;
    static int numberSlot(int column) { return column == 0 ? 0 : column - 3; } // 0, 4, 5 -> 0, 1, 2
    struct Record {
        std::int32_t numbers[3]; // ApplicationId, FileVersion, FileSize
        std::uint32_t textEnd;   // where the row's text ends in text_; it starts where the last row's ends
    };
    struct PairText {
        std::string verb;
        std::string localFileOrDir;
        QString verbShown; // decoded once: every row of the pair shows the same
        QString localFileOrDirShown;
    };
    // A text in three numbers: its length, and its first and last bytes. For a text of up to 16 bytes they
    // are the text itself, so two such texts are equal when their three numbers are.
    struct ShortText {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::size_t size = 0;
        static ShortText of(std::string_view text);
        bool exact() const { return size <= 16; }
        friend bool operator==(const ShortText&, const ShortText&) = default;
    };
    std::uint16_t pairNumber(std::string_view verb, std::string_view localFileOrDir);
    void rehashPairs(std::size_t slotCount);
    std::size_t textStart(int row) const { return row == 0 ? 0 : records_[row - 1].textEnd; }

    // QList and QByteArray grow in place (realloc) without a second copy alive at once.
    QList<Record> records_;
    QList<std::uint16_t> pairs_; // per row
    QByteArray text_;            // its first textSize_ bytes are the rows'; the rest is room to grow
    std::size_t textSize_ = 0;
    std::vector<PairText> pairTexts_;
    struct PairKey {
        ShortText verb;
        ShortText localFileOrDir;
        std::uint64_t hash;
    };
    std::vector<PairKey> pairKeys_;
    std::vector<std::uint16_t> pairSlots_; // open addressing: a pair number + 1, 0 for a free slot
    int slotBits_ = 0;                     // pairSlots_ holds 2^slotBits_
    std::size_t slotOf(std::uint64_t hash) const
    {
        return static_cast<std::size_t>(hash >> (64 - slotBits_));
    }
    std::vector<std::uint64_t> nullCells_; // row * 6 + column, ascending
    int rowsKeepingPairs_ = 0;
    std::array<std::int32_t, 3> lowest_{};
    std::array<std::int32_t, 3> highest_{};
};
