#pragma once

#include "chipsdk/task/fota/ErasedStatusTask.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// The first transfer stage of one device: reads the agent's firmware file into the handle's partition list, asks
// the device which of those partitions are erased already, marks them, and stores the counts the progress uses
// (partitions, program commands for the whole file).
//
// When it finishes it lets the engine drop stages a resumed update does not need: every partition erased gives
// skip type 5 (no comparison, no erase), an erased first partition skip type 1 (no comparison).
//
// A file that cannot be read leaves the list empty and sends nothing; the later stages then find nothing to do
// and the device's integrity check ends the run.
//
// Threads: as MarloBaseTask.
class GetPartitionErasedStatusTask final : public ErasedStatusTask {
public:
    explicit GetPartitionErasedStatusTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    // Marks the partitions of the agent (role 0) or partner list from the joined bitmap.
    void checkEraseStatus(std::uint8_t role, std::uint32_t bitCount, std::vector<std::uint8_t>& bitmap);

    uint32_t mErasedCount = 0;
};

} // namespace chipsdk
