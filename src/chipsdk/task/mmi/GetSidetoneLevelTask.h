#pragma once

#include "chipsdk/command/mmi/GetSidetoneLevelCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads the sidetone level; the record's agent value is the level (unsigned 16-bit).
class GetSidetoneLevelTask final : public OnePacketTask<GetSidetoneLevelCmd> {
public:
    explicit GetSidetoneLevelTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_SIDETONE_LEVEL, "GetSidetoneLevelTask", kHighPriority, 1506,
                        {"GetSidetoneLevelCmd", Value::Word})
    {
    }
};

} // namespace chipsdk
