#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace brimel {

// The reserve-function table: requests that a preparation step leaves for the next firmware
// download (keep the device's custom sector, keep its lens-shading table). An entry id is a bit
// mask; 0 marks a free slot.
struct ReserveFuncEntry {
    std::uint32_t id = 0;
    std::uint64_t size = 0;
    std::vector<std::uint8_t> data; // `size` bytes, owned by the table
};

struct ReserveFuncTable {
    static constexpr std::uint32_t kMagic = 0x26594131;
    static constexpr std::uint8_t kTag = 0x53;
    static constexpr std::uint32_t kEntries = 32;

    std::uint32_t magic = 0;
    std::uint8_t tag = 0;
    std::uint32_t count = 0;
    std::array<ReserveFuncEntry, kEntries> entries;
};

// Entry ids.
namespace reserve {
inline constexpr std::uint32_t kKeepCustomSector = 0x20; // data: 0, BE32 image offset, 4096 sector bytes
inline constexpr std::uint32_t kKeepShadingTable = 0x40; // no data
inline constexpr std::uint32_t kLookedUp = 0x02;
} // namespace reserve

// The library's table, read and emptied by the firmware download.
extern ReserveFuncTable g_FuncAry;

// Writes the header; nothing for no table.
void ReserveFuncInit(ReserveFuncTable* table);
// True and the covering entry (when asked for): an entry with an id other than 0, 0xFFFFFFFF and
// 0xCCCCCCCC that holds every bit of the mask. True at once for mask 0.
bool CheckReserveFunction(ReserveFuncTable* table, std::uint32_t mask, ReserveFuncEntry** entry = nullptr);
// The slot used (0-31); -1 for no table, id 0, a full table, or data shorter than the size.
int AppendReserveFunction(ReserveFuncTable* table, const ReserveFuncEntry& entry);
// Appends every source entry no destination entry covers. 1; -1 when both are missing, 2 when
// only the destination is.
int MergeReserveFunction(ReserveFuncTable* destination, ReserveFuncTable* source);
void FreeReserveFunction(ReserveFuncEntry* entry);
void FreeReserveFunctionArray(ReserveFuncTable* table);

} // namespace brimel
