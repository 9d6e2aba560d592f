#include "chipsdk/command/peq/SavePeqUiDataCmd.h"

#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

SavePeqUiDataCmd::SavePeqUiDataCmd(int handle)
    : PeqNvWritePacket(handle, "SavePeqUiDataCmd", &PeqData::getPeqUiDataNvKey)
{
}

SavePeqUiDataCmd::~SavePeqUiDataCmd() = default;

std::vector<std::uint8_t> SavePeqUiDataCmd::nvData()
{
    return peqpacket::peqDataOf(mHandle)->getSavePeqUiDataPayload();
}

} // namespace chipsdk
