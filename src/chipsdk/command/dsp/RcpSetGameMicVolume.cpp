#include "chipsdk/command/dsp/RcpSetGameMicVolume.h"

namespace chipsdk {

RcpSetGameMicVolume::RcpSetGameMicVolume(int handle)
    : ModulePacket(handle, "RcpSetGameMicVolume", kModule, moduleWrite())
{
}

RcpSetGameMicVolume::~RcpSetGameMicVolume() = default;

} // namespace chipsdk
