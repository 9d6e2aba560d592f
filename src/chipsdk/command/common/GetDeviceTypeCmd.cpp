#include "chipsdk/command/common/GetDeviceTypeCmd.h"

#include "chipsdk/records/registry/ChipFamily.h"

namespace chipsdk {

GetDeviceTypeCmd::GetDeviceTypeCmd(int handle)
    : NvKeyReadPacket(handle, "GetDeviceTypeCmd",
                      usesNewerChipFamily(static_cast<unsigned short>(handle)) ? kNewerNvKey : kOlderNvKey, 11,
                      EmptyData::AcceptedWithoutResult)
{
}

GetDeviceTypeCmd::~GetDeviceTypeCmd() = default;

} // namespace chipsdk
