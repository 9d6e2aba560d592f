#pragma once

#include "chipsdk/command/dsp/RcpGetGameMicVolume.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Reads the game microphone volume (module 12); the record's agent value is the volume byte.
class GetGameMicVolumeTask final : public OnePacketTask<RcpGetGameMicVolume> {
public:
    explicit GetGameMicVolumeTask(int handle)
        : OnePacketTask(handle, TaskEnum::GET_GAME_MIC_VOLUME, "GetGameMicVolumeTask", kHighPriority, 6003,
                        {"GET_GAME_MIC_VOLUME", Value::Byte})
    {
    }
};

} // namespace chipsdk
