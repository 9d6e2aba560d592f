#pragma once

#include "chipsdk/command/device_info/GetVaIndexCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads the voice-assistant index (NV key 0xF2EA); the record's agent value is its first byte, signed (0xFF gives -1).
// An empty NV value gives a failure record.
class GetMultiAiStatusTask final : public OnePacketTask<GetVaIndexCmd> {
public:
    explicit GetMultiAiStatusTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_MULTI_AI_STATUS, "GetMultiAiStatusTask", kLowPriority, 1004,
                        {"GetVaIndexCmd", Value::SignedByte})
    {
    }
};

} // namespace chipsdk
