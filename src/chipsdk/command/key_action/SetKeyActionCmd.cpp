#include "chipsdk/command/key_action/SetKeyActionCmd.h"

#include "chipsdk/records/registry/ChipFamily.h"

namespace chipsdk {

SetKeyActionCmd::SetKeyActionCmd(int handle)
    : KeyActionWritePacket(handle, "SetKeyActionCmd",
                           usesNewerChipFamily(static_cast<unsigned short>(handle)) ? kNewerNvKey : kOlderNvKey, false)
{
}

SetKeyActionCmd::~SetKeyActionCmd() = default;

} // namespace chipsdk
