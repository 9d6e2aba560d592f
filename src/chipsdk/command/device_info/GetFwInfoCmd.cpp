#include "chipsdk/command/device_info/GetFwInfoCmd.h"

#include "chipsdk/records/registry/ChipFamily.h"

namespace chipsdk {

GetFwInfoCmd::GetFwInfoCmd(int handle)
    : NvKeyReadPacket(handle, "GetFwInfoCmd",
                      usesNewerChipFamily(static_cast<unsigned short>(handle)) ? kNewerNvKey : kOlderNvKey, 51,
                      EmptyData::AcceptedWithoutResult)
{
}

GetFwInfoCmd::~GetFwInfoCmd() = default;

} // namespace chipsdk
