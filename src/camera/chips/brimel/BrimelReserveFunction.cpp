#include "camera/chips/brimel/BrimelReserveFunction.h"

#include <algorithm>

namespace brimel {

ReserveFuncTable g_FuncAry;

namespace {

constexpr std::uint32_t kNeverCovers1 = 0xFFFFFFFF;
constexpr std::uint32_t kNeverCovers2 = 0xCCCCCCCC;

bool covers(const ReserveFuncEntry& entry, std::uint32_t mask)
{
    return entry.id != 0 && entry.id != kNeverCovers1 && entry.id != kNeverCovers2 && (entry.id & mask) == mask;
}

} // namespace

void ReserveFuncInit(ReserveFuncTable* table)
{
    if (table == nullptr) return;
    table->magic = ReserveFuncTable::kMagic;
    table->tag = ReserveFuncTable::kTag;
    table->count = ReserveFuncTable::kEntries;
}

bool CheckReserveFunction(ReserveFuncTable* table, std::uint32_t mask, ReserveFuncEntry** entry)
{
    if (mask == 0) return true;
    if (table == nullptr) return false;
    for (ReserveFuncEntry& candidate : table->entries) {
        if (covers(candidate, mask)) {
            if (entry != nullptr) *entry = &candidate;
            return true;
        }
    }
    return false;
}

int AppendReserveFunction(ReserveFuncTable* table, const ReserveFuncEntry& entry)
{
    if (table == nullptr || entry.id == 0 || entry.data.size() < entry.size) return -1;
    for (std::size_t slot = 0; slot < table->entries.size(); ++slot) {
        ReserveFuncEntry& free = table->entries[slot];
        if (free.id != 0) continue;
        free.id = entry.id;
        free.size = entry.size;
        free.data.assign(entry.data.begin(), entry.data.begin() + static_cast<std::ptrdiff_t>(entry.size));
        return static_cast<int>(slot);
    }
    return -1;
}

int MergeReserveFunction(ReserveFuncTable* destination, ReserveFuncTable* source)
{
    if (destination == nullptr && source == nullptr) return -1;
    if (destination == nullptr) return 2;
    if (source == nullptr) return 1;
    for (const ReserveFuncEntry& entry : source->entries) {
        if (entry.id == 0) continue;
        const bool covered = std::any_of(destination->entries.begin(), destination->entries.end(),
                                         [&](const ReserveFuncEntry& kept) { return covers(kept, entry.id); });
        if (!covered) (void)AppendReserveFunction(destination, entry); // a full table keeps what it has
    }
    return 1;
}

void FreeReserveFunction(ReserveFuncEntry* entry)
{
    if (entry == nullptr) return;
    *entry = ReserveFuncEntry{};
}

void FreeReserveFunctionArray(ReserveFuncTable* table)
{
    if (table == nullptr) return;
    for (ReserveFuncEntry& entry : table->entries) {
        if (entry.id != 0) FreeReserveFunction(&entry);
    }
}

} // namespace brimel
