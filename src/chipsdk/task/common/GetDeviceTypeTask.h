#pragma once

#include "chipsdk/command/common/GetDeviceTypeCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads the device-type item and keeps whether the device is an earbud pair (1: first value byte not 0) or a single
// device (0) as the device's type. Record: code 9002, agent value the type stored. An empty item gives a failure
// record and leaves the type as it was.
class GetDeviceTypeTask final : public OnePacketTask<GetDeviceTypeCmd> {
public:
    explicit GetDeviceTypeTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_DEVICE_TYPE, "GetDeviceTypeTask", kHighPriority, 9002,
                        {"GetDeviceTypeCmd", Value::Byte})
    {
    }

    std::shared_ptr<BaseMessage> getResults() override
    {
        auto message = OnePacketTask::getResults();
        if (message->status != STATUS_SUCCESS) return message;
        const int deviceType = message->agentValue != 0.0 ? 1 : 0;
        if (const auto writable = settingsDevice()) writable->SetDeviceType(deviceType);
        return record(deviceType);
    }
};

} // namespace chipsdk
