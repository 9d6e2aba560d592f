#include "chipsdk/command/anc/SaveAncNvCmd.h"

#include "chipsdk/records/anc/AncDataMap.h"

namespace chipsdk {

SaveAncNvCmd::SaveAncNvCmd(int handle) : NvKeyWritePacket(handle, "SaveAncNvCmd", kNvKey) {}

SaveAncNvCmd::~SaveAncNvCmd() = default;

std::vector<std::uint8_t> SaveAncNvCmd::nvData()
{
    return AncDataMap::getInstance()->GetAncData(mHandle)->generateWriteBackAncData();
}

} // namespace chipsdk
