/*
 * Reads and extends a byte list made of a 16-bit set count followed by variable-length sets, each
 * an entry count and then four-byte entries. The key search parses as many sets as the stored
 * count announces, while appending copies the list, raises that count and adds a one-entry set at
 * the end.
 */
#include "chipsdk/peq/PeqSubsetList.h"

#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/peq/PeqNumbers.h"

namespace chipsdk {

namespace {

constexpr std::size_t kFirstSetOffset = 2;
constexpr std::size_t kEntryLength = 4;

std::int16_t signedSetCount(const std::vector<std::uint8_t>& bytes)
{
    const RcpResponseReader reader(bytes);
    return static_cast<std::int16_t>(reader.uint16At(0).value_or(0));
}

} // namespace

std::vector<PeqSubsetList::Set> PeqSubsetList::parse(const std::vector<std::uint8_t>& bytes, std::size_t setCount)
{
    const RcpResponseReader reader(bytes);
    std::vector<Set> sets;
    std::size_t offset = kFirstSetOffset;
    for (std::size_t i = 0; i < setCount; ++i) {
        const auto entryCount = reader.uint16At(offset);
        // This is the second word of the set's first entry, past the entry count and that entry's
        // first word.
        const auto nameKey = reader.uint16At(offset + 4);
        if (!entryCount || !nameKey) break;
        // Two entries give 2 + 4 * 2 = 10 bytes, so a set at offset 2 is followed by one at 12.
        const std::size_t length = 2 + kEntryLength * *entryCount;
        // A set cut short ends the parse, keeping the sets before it; the unchecked dereferences
        // below rely on this test.
        if (!reader.covers(offset, length)) break;
        Set set;
        set.offset = offset;
        set.nameKey = *nameKey;
        for (std::size_t e = 0; e < *entryCount; ++e) {
            const std::size_t entry = offset + 2 + kEntryLength * e;
            set.entries.push_back({*reader.uint16At(entry), *reader.uint16At(entry + 2)});
        }
        sets.push_back(std::move(set));
        offset += length;
    }
    return sets;
}

bool PeqSubsetList::containsNvKey(const std::vector<std::uint8_t>& bytes, std::uint16_t nvKey)
{
    const std::int16_t count = signedSetCount(bytes);
    // A negative count must stop here, since the cast to size_t would make it huge.
    if (count <= 0) return false;
    for (const auto& set : parse(bytes, static_cast<std::size_t>(count))) {
        for (const auto& entry : set.entries) {
            if (entry.nvKey == nvKey) return true;
        }
    }
    return false;
}

std::vector<std::uint8_t> PeqSubsetList::withSetAppended(const std::vector<std::uint8_t>& bytes, std::uint16_t nvKey)
{
    std::vector<std::uint8_t> list = bytes;
    if (list.size() < kFirstSetOffset) list.assign(kFirstSetOffset, 0);
    const auto raised = static_cast<std::uint16_t>(signedSetCount(list) + 1);
    list[0] = static_cast<std::uint8_t>(raised & 0xFF);
    list[1] = static_cast<std::uint8_t>(raised >> 8);
    appendLe16(list, 1); // one entry
    appendLe16(list, 0); // whose value is 0
    appendLe16(list, nvKey);
    return list;
}

} // namespace chipsdk
