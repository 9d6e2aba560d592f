#pragma once

#include "chipsdk/command/dongle/GetLeaDongleStreamModeCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads the dongle's stream mode; the record's agent value is the mode byte. Sent to the dongle itself.
class GetLeaDongleStreamModeTask final : public OnePacketTask<GetLeaDongleStreamModeCmd> {
public:
    explicit GetLeaDongleStreamModeTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_LEA_DONGLE_STREAM_MODE, "GetLeaDongleStreamModeTask", kHighPriority,
                        14000, {"GetLeaDongleStreamModeCmd", Value::Byte, Route::Attached})
    {
    }
};

} // namespace chipsdk
