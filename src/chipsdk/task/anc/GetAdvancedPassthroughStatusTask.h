#pragma once

#include "chipsdk/command/anc/GetAdvancedPassthroughStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads the advanced pass-through switch (module 8); the record's agent value is its byte.
class GetAdvancedPassthroughStatusTask final : public OnePacketTask<GetAdvancedPassthroughStatusCmd> {
public:
    explicit GetAdvancedPassthroughStatusTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_ADVANCED_PASSTHROUGH_STATUS, "GetAdvancedPassthroughStatusTask",
                        kHighPriority, 7000, {"GetAdvancedPassthroughStatusCmd", Value::Byte})
    {
    }
};

} // namespace chipsdk
