#include "chipsdk/command/key_action/SetPeerKeyActionCmd.h"

namespace chipsdk {

SetPeerKeyActionCmd::SetPeerKeyActionCmd(int handle) : KeyActionWritePacket(handle, "SetPeerKeyActionCmd", kNvKey, true)
{
}

SetPeerKeyActionCmd::~SetPeerKeyActionCmd() = default;

} // namespace chipsdk
