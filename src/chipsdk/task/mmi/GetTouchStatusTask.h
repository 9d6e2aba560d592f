#pragma once

#include "chipsdk/command/mmi/GetTouchStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads whether touch control is on; the record's agent value is the switch byte.
class GetTouchStatusTask final : public OnePacketTask<GetTouchStatusCmd> {
public:
    explicit GetTouchStatusTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_TOUCH_STATUS, "GetTouchStatusTask", kHighPriority, 1500,
                        {"GetTouchStatusCmd", Value::Byte})
    {
    }
};

} // namespace chipsdk
