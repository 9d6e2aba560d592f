#include "chipsdk/command/dsp/RcpSetGameChatMixRatio.h"

namespace chipsdk {

RcpSetGameChatMixRatio::RcpSetGameChatMixRatio(int handle)
    : ModulePacket(handle, "RcpSetGameChatMixRatio", kModule, moduleWrite())
{
}

RcpSetGameChatMixRatio::~RcpSetGameChatMixRatio() = default;

} // namespace chipsdk
