#pragma once

#include "chipsdk/command/lea/RcpLEAGetActiveDev.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads which remote device carries the audio; the record's agent value is the dongle's byte for it. Sent to the dongle
// itself.
class LEAGetActiveDevTask final : public OnePacketTask<RcpLEAGetActiveDev> {
public:
    explicit LEAGetActiveDevTask(int handle)
        : OnePacketTask(handle, TaskEnum::LEA_GET_ACTIVE_DEV, "LEAGetActiveDevTask", kHighPriority, 15005,
                        {"RcpLEAGetActiveDev", Value::Byte, Route::Attached})
    {
    }
};

} // namespace chipsdk
