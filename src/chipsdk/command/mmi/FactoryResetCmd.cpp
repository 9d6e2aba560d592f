#include "chipsdk/command/mmi/FactoryResetCmd.h"

namespace chipsdk {

FactoryResetCmd::FactoryResetCmd(int handle) : ActionCommandPacket(handle, "FactoryResetCmd", kFactoryResetAction) {}

FactoryResetCmd::~FactoryResetCmd() = default;

} // namespace chipsdk
