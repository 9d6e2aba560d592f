#include "chipsdk/command/dsp/RcpGetGameMicVolume.h"

namespace chipsdk {

RcpGetGameMicVolume::RcpGetGameMicVolume(int handle)
    : ModulePacket(handle, "RcpGetGameMicVolume", kModule, moduleRead(10, 9, 1))
{
}

RcpGetGameMicVolume::~RcpGetGameMicVolume() = default;

} // namespace chipsdk
