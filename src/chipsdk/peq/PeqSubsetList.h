#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace chipsdk {

// The PEQ subset list the chip keeps for an audio path: which equaliser sets exist and under
// which NV keys. Layout, little-endian:
//
//   offset 0  number of sets (16-bit)
//   then per set: entry count n (16-bit), then n entries of a 16-bit value and a 16-bit NV key
//
// A set is named by the key at its offset 4 (its first entry's key).
//
// parse() reads the sets while they lie inside the bytes and stops at the first one that would
// run past them, so a short or lying list yields the sets it really holds and nothing beyond.
//
// Threads: a value; no shared state.
class PeqSubsetList {
public:
    struct Entry {
        std::uint16_t value = 0;
        std::uint16_t nvKey = 0;
    };
    struct Set {
        std::size_t offset = 0;
        std::uint16_t nameKey = 0; // the 16-bit value at set offset 4
        std::vector<Entry> entries;
    };

    // The sets of `bytes`, at most as many as `setCount` says.
    static std::vector<Set> parse(const std::vector<std::uint8_t>& bytes, std::size_t setCount);

    // Whether some entry of the well-formed sets (per the signed count in bytes 0-1) names
    // `nvKey`. Whole 2-byte keys are compared; bytes that merely spell the key across other
    // fields do not count.
    static bool containsNvKey(const std::vector<std::uint8_t>& bytes, std::uint16_t nvKey);

    // The list with one more set holding the single entry (0, `nvKey`), and the set count raised
    // by one. A list without a count (fewer than 2 bytes) starts from a count of 0.
    static std::vector<std::uint8_t> withSetAppended(const std::vector<std::uint8_t>& bytes, std::uint16_t nvKey);
};

} // namespace chipsdk
