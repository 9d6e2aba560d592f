#include "chipsdk/command/peq/UpdatePeqSubsetCmd.h"

#include "chipsdk/command/peq/PeqPacketSupport.h"
#include "chipsdk/peq/PeqSubsetList.h"

namespace chipsdk {

using namespace peqpacket;

UpdatePeqSubsetCmd::UpdatePeqSubsetCmd(int handle)
    : PeqNvWritePacket(handle, "UpdatePeqSubsetCmd", &PeqData::getAudioPathTargetNvKey)
{
}

UpdatePeqSubsetCmd::~UpdatePeqSubsetCmd() = default;

std::vector<std::uint8_t> UpdatePeqSubsetCmd::nvData()
{
    const auto data = peqDataOf(mHandle);
    std::vector<std::uint8_t> list = data->getWriteBackPeqSubsetContent();
    const std::uint16_t coefKey = nvKeyOf(data->getPeqCoefTargetNvKey());
    if (!PeqSubsetList::containsNvKey(list, coefKey)) list = PeqSubsetList::withSetAppended(list, coefKey);
    data->setWriteBackPeqSubsetContent(list);
    return list;
}

} // namespace chipsdk
