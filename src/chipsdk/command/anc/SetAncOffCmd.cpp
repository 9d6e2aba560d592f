#include "chipsdk/command/anc/SetAncOffCmd.h"

namespace chipsdk {

SetAncOffCmd::SetAncOffCmd(int handle) : ByteEchoPacket(handle, "SetAncOffCmd", 0x0E06, 8) {}

SetAncOffCmd::~SetAncOffCmd() = default;

} // namespace chipsdk
