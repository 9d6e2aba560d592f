#pragma once

#include "chipsdk/command/mmi/GetAutoPowerOffStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads the automatic power-off interval; the record's agent value is the interval (unsigned 16-bit).
class GetAutoPowerOffStatusTask final : public OnePacketTask<GetAutoPowerOffStatusCmd> {
public:
    explicit GetAutoPowerOffStatusTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_AUTO_POWER_OFF_STATUS, "GetAutoPowerOffStatusTask", kHighPriority, 1504,
                        {"GetAutoPowerOffStatusCmd", Value::Word})
    {
    }
};

} // namespace chipsdk
