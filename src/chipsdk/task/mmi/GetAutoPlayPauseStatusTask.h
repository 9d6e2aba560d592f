#pragma once

#include "chipsdk/command/mmi/GetAutoPlayPauseStatusCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads whether automatic play and pause is on; the record's agent value is the switch byte.
class GetAutoPlayPauseStatusTask final : public OnePacketTask<GetAutoPlayPauseStatusCmd> {
public:
    explicit GetAutoPlayPauseStatusTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_AUTO_PLAY_PAUSE_STATUS, "GetAutoPlayPauseStatusTask", kHighPriority, 1502,
                        {"GetAutoPlayPauseStatusCmd", Value::Byte})
    {
    }
};

} // namespace chipsdk
