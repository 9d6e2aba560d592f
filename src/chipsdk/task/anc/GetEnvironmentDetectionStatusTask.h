#pragma once

#include "chipsdk/command/anc/GetEnvironmentDetectionStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads whether environment detection is on; the record's agent value is its status byte.
class GetEnvironmentDetectionStatusTask final : public OnePacketTask<GetEnvironmentDetectionStatusCmd> {
public:
    explicit GetEnvironmentDetectionStatusTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_ENVIRONMENT_DETECTION_STATUS, "GetEnvironmentDetectionStatusTask",
                        kHighPriority, 7003, {"GetEnvironmentDetectionStatusCmd", Value::Byte})
    {
    }
};

} // namespace chipsdk
