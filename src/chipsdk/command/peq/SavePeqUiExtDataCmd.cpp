#include "chipsdk/command/peq/SavePeqUiExtDataCmd.h"

#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

SavePeqUiExtDataCmd::SavePeqUiExtDataCmd(int handle)
    : PeqNvWritePacket(handle, "SavePeqUiExtDataCmd", &PeqData::getPeqUiExtDataNvKey)
{
}

SavePeqUiExtDataCmd::~SavePeqUiExtDataCmd() = default;

std::vector<std::uint8_t> SavePeqUiExtDataCmd::nvData()
{
    return peqpacket::peqDataOf(mHandle)->getSavePeqUiExtDataPayload();
}

} // namespace chipsdk
