#include "chipsdk/command/mmi/HandlePhoneCmd.h"

namespace chipsdk {

HandlePhoneCmd::HandlePhoneCmd(int handle) : ActionCommandPacket(handle, "HandlePhoneCmd", 0) {}

HandlePhoneCmd::~HandlePhoneCmd() = default;

} // namespace chipsdk
