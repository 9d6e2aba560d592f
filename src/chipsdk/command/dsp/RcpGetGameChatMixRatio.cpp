#include "chipsdk/command/dsp/RcpGetGameChatMixRatio.h"

namespace chipsdk {

RcpGetGameChatMixRatio::RcpGetGameChatMixRatio(int handle)
    : ModulePacket(handle, "RcpGetGameChatMixRatio", kModule, moduleRead(10, 9, 1))
{
}

RcpGetGameChatMixRatio::~RcpGetGameChatMixRatio() = default;

} // namespace chipsdk
