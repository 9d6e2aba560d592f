#include "chipsdk/command/key_action/GetKeyActionCmd.h"

#include "chipsdk/records/registry/ChipFamily.h"

namespace chipsdk {

GetKeyActionCmd::GetKeyActionCmd(int handle)
    : NvKeyReadPacket(handle, "GetKeyActionCmd",
                      usesNewerChipFamily(static_cast<unsigned short>(handle)) ? kNewerNvKey : kOlderNvKey, 11,
                      EmptyData::AcceptedAsEmptyResult)
{
}

GetKeyActionCmd::~GetKeyActionCmd() = default;

} // namespace chipsdk
