#pragma once

#include "chipsdk/command/device_info/GetMmiStateCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads the MMI state; the record's agent value is the state byte.
class GetMmiStateTask final : public OnePacketTask<GetMmiStateCmd> {
public:
    explicit GetMmiStateTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_MMI_STATE, "GetMmiStateTask", kLowPriority, 5002,
                        {"GetMmiStateCmd", Value::Byte})
    {
    }
};

} // namespace chipsdk
