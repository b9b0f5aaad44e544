#pragma once

#include <cstdint>

// One application's part of the fetch list in two numbers, as the server computes them: how many entries it
// holds, and the sum of a checksum of each. Any entry added, removed or changed moves one of them, so two
// equal states mean nothing came between them.
struct ListState {
    std::int64_t count = 0;
    std::int64_t digest = 0;
    friend bool operator==(const ListState&, const ListState&) = default;
};
