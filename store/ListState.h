#pragma once

#include <cstdint>

// One application's part of the fetch list in two numbers: how many entries it holds, and a digest of them
// (core/change/ListDigest: the sum of a hash of each row's unambiguous encoding, its top bit set; earlier
// versions kept a server-side checksum here, never negative). Any entry added, removed or changed moves one of
// them, so two equal states mean nothing came between them.
struct ListState {
    std::int64_t count = 0;
    std::int64_t digest = 0;
    friend bool operator==(const ListState&, const ListState&) = default;
};
