#pragma once

#include "chipsdk/command/mmi/GetSmartSwitchStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads the smart-switch setting (status query, sub-id 6); the record's agent value is the setting byte.
class GetSmartSwitchStatusTask final : public OnePacketTask<GetSmartSwitchStatusCmd> {
public:
    explicit GetSmartSwitchStatusTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_SMART_SWITCH_STATUS, "GetSmartSwitchStatusTask", kLowPriority, 1016,
                        {"GetSmartSwitchStatusCmd", Value::Byte})
    {
    }
};

} // namespace chipsdk
