#include "chipsdk/command/peq/ReadPeqSubsetCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

using namespace peqpacket;

ReadPeqSubsetCmd::ReadPeqSubsetCmd(int handle)
    : NvKeyReadPacket(handle, "ReadPeqSubsetCmd", 0, kDataPosition, EmptyData::AcceptedAsEmptyResult)
{
}

ReadPeqSubsetCmd::~ReadPeqSubsetCmd() = default;

std::vector<std::uint8_t> ReadPeqSubsetCmd::genRcpPacket()
{
    mNvKeyId = nvKeyOf(peqDataOf(mHandle)->getAudioPathTargetNvKey());
    return NvKeyReadPacket::genRcpPacket();
}

bool ReadPeqSubsetCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!NvKeyReadPacket::respParser(response)) return false;
    const auto data = peqDataOf(mHandle);
    std::vector<std::uint8_t>& list = mResults.back()->mResultBytes;
    if (list.empty()) list = RcpPayload().u16(1).u16(1).u16(0).u16(nvKeyOf(data->getPeqCoefTargetNvKey())).bytes();
    data->setWriteBackPeqSubsetContent(list);
    return true;
}

} // namespace chipsdk
