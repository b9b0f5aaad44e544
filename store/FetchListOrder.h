#pragma once

#include "store/FetchRows.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// How the window orders and finds the rows of the fetch list: pure functions over the compact rows, fast
// enough for a million of them.
namespace FetchListOrder {

// Texts compare as an operator reads file names: letters in any case alike, and a run of digits as the
// number it writes, so "patch_9.xfs" comes before "patch_10.xfs". Texts that differ only in case or in
// leading zeros compare equal. Returns <0, 0 or >0.
int compareTexts(std::string_view left, std::string_view right);

// The rows in the order of one column (numbers as numbers, texts by compareTexts, NULL first), stable:
// rows that compare equal keep the server's order, in either direction. Server rows [0, rows).
std::vector<std::uint32_t> sortedRows(const FetchRows& list, int rows, int column, bool descending);

// A text to find in any column, in any case.
class Needle {
public:
    explicit Needle(const QString& text);
    bool empty() const { return folded_.empty(); }
    // Whether this needle finds only rows that wider finds too: its text holds wider's.
    bool narrows(const Needle& wider) const;
    bool foundIn(std::string_view text) const;
    bool foundInNumber(std::int32_t number) const;
    bool mayBeInNumber() const { return numeric_; }

private:
    std::string folded_; // UTF-8, case-folded
    bool ascii_ = true;
    bool numeric_ = false; // only digits and a minus: it can be found in a number's decimal
};

// Of the given server rows, in their order, those that hold the needle in some column.
std::vector<std::uint32_t> matchingRows(const FetchRows& list, std::span<const std::uint32_t> rows,
                                        const Needle& needle);
// The same for server rows [first, last).
std::vector<std::uint32_t> matchingRows(const FetchRows& list, int first, int last, const Needle& needle);

} // namespace FetchListOrder
