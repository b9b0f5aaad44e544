#pragma once

#include "store/FetchEntry.h"
#include "store/ListState.h"
#include "store/MariaDb.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Undo's guard: one application's part of the fetch list as a count and a digest, computed by the tool from
// the rows as the server sends them. Each row is encoded so that no two different rows share an encoding (a
// NULL is marked, every text carries its length, every number its four bytes), the encoding hashed to 64 bits
// (SipHash-2-4 under a fixed key: the same on every machine, server and version), and the digest is the sum
// of the rows' hashes, so any row added, removed or changed moves it. Read in the same pass, the count of the
// entries equal to each entry a change adds or takes back.
//
// The digest's top bit is always set: a negative digest is this guard's. The earlier versions' digest (a
// server-side sum of CRC32s over the values run together, blind to a NULL and to values that run together
// alike) is never negative, and a change recorded with it is never judged by it.

// SipHash-2-4 of bytes under the key (k0, k1), as its authors define it.
std::uint64_t sipHash24(std::uint64_t k0, std::uint64_t k1, std::string_view bytes);

// The hash of one row of the list, its six columns in FetchColumns' order.
std::uint64_t rowHash(std::span<const mariadb::Cell> row);
// The same for an entry, as its row reads once stored: equal to rowHash of that row.
std::uint64_t entryHash(const FetchEntry& entry);

// Whether a recorded list state is this guard's (and can be compared with one read now).
bool isRowDigest(const ListState& state);

// The list as one pass over its rows finds it: the application's count and digest, and how many rows equal
// each of the entries given.
class ListReading {
public:
    ListReading(std::int32_t application, std::vector<FetchEntry> counted = {});
    // A row of the whole list (every application), its six columns in FetchColumns' order.
    void add(std::span<const mariadb::Cell> row);

    ListState state() const { return stateOf(count_, sum_); }
    // For each entry given, in their order: the rows equal to it, byte for byte.
    const std::vector<std::int64_t>& identical() const { return identical_; }
    // The state once entries are added to the application's part (or taken back): what a change leaves.
    ListState with(const std::vector<FetchEntry>& added, const std::vector<FetchEntry>& removed) const;

private:
    static ListState stateOf(std::int64_t count, std::uint64_t sum);

    std::int32_t applicationId_;
    // Each counted entry's values as a row of them compares: numbers, and texts in UTF-8.
    struct Counted {
        std::array<std::int32_t, FetchColumns::count> numbers{};
        std::array<QByteArray, FetchColumns::count> texts;
    };
    std::vector<Counted> counted_;
    std::vector<std::int64_t> identical_;
    std::int64_t count_ = 0;
    std::uint64_t sum_ = 0;
};
