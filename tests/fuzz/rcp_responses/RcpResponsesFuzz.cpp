// Responses and indications from the Bluetooth chip, handed to every firmware-update packet class of the chip SDK
// the way the command engine offers each incoming packet to the packets it waits for.
//
// Input: a packet-class byte, a route byte, then the response as the receive path delivers it (recipient byte
// first).
#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/command/fota/RcpCancel.h"
#include "chipsdk/command/fota/RcpCheckConnState.h"
#include "chipsdk/command/fota/RcpCheckIntegrity.h"
#include "chipsdk/command/fota/RcpCommit.h"
#include "chipsdk/command/fota/RcpDiffFlashPartitionEraseStorage.h"
#include "chipsdk/command/fota/RcpFotaInquiry.h"
#include "chipsdk/command/fota/RcpFotaPing.h"
#include "chipsdk/command/fota/RcpFotaQueryState.h"
#include "chipsdk/command/fota/RcpFotaStart.h"
#include "chipsdk/command/fota/RcpGetAgentClientVersion.h"
#include "chipsdk/command/fota/RcpGetBattery.h"
#include "chipsdk/command/fota/RcpGetMmiState.h"
#include "chipsdk/command/fota/RcpGetStoragePartitionSHA256.h"
#include "chipsdk/command/fota/RcpStartTransaction.h"
#include "chipsdk/command/fota/RcpStop.h"
#include "chipsdk/command/fota/RcpStopInd.h"
#include "chipsdk/command/fota/RcpStorageGetPartitionErasedStatus.h"
#include "chipsdk/command/fota/RcpStoragePageProgram.h"
#include "chipsdk/command/fota/RcpWriteState.h"
#include "chipsdk/command/relay_fota/DualRcpCommit.h"
#include "chipsdk/command/relay_fota/DualRcpDiffFlashPartitionErase.h"
#include "chipsdk/command/relay_fota/DualRcpFotaInquiry.h"
#include "chipsdk/command/relay_fota/DualRcpQueryState.h"
#include "chipsdk/command/relay_fota/DualRcpStartTransaction.h"
#include "chipsdk/command/relay_fota/DualRcpWriteState.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

#include <functional>

using namespace chipsdk;

namespace {

constexpr int kHandle = 0x31;

template <class Packet>
std::unique_ptr<BaseRcpPacket> make()
{
    return std::make_unique<Packet>(kHandle);
}

const std::vector<std::function<std::unique_ptr<BaseRcpPacket>()>> kPackets = {
    make<RcpCancel>,
    make<RcpCheckConnState>,
    make<RcpCheckIntegrity>,
    make<RcpCommit>,
    make<RcpDiffFlashPartitionEraseStorage>,
    make<RcpFotaInquiry>,
    make<RcpFotaPing>,
    make<RcpFotaQueryState>,
    make<RcpFotaStart>,
    make<RcpGetAgentClientVersion>,
    make<RcpGetBattery>,
    make<RcpGetMmiState>,
    make<RcpGetStoragePartitionSHA256>,
    make<RcpStartTransaction>,
    make<RcpStop>,
    make<RcpStopInd>,
    make<RcpStorageGetPartitionErasedStatus>,
    make<RcpStoragePageProgram>,
    make<RcpWriteState>,
    make<DualRcpCommit>,
    make<DualRcpDiffFlashPartitionErase>,
    make<DualRcpFotaInquiry>,
    make<DualRcpQueryState>,
    make<DualRcpStartTransaction>,
    make<DualRcpWriteState>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const auto& makePacket = kPackets[input.takeByte() % kPackets.size()];
    const std::uint8_t route = input.takeByte();
    // The firmware-update record the packets read (threshold, partner state) comes fresh for every input.
    FotaDataMap::getInstance()->SetFotaData(kHandle, std::make_shared<FotaData>());
    std::unique_ptr<BaseRcpPacket> packet = makePacket();
    packet->mCmdRecipient = static_cast<MarloCmdRecipient>(route % 8);
    packet->mHeaderFlags = (route & 0x80) ? 0x10 : 0x00;
    packet->genRawRcpPacket();
    std::vector<std::uint8_t> response = input.takeRest();
    const std::size_t received = response.size();
    const bool accepted = packet->respParser(response);
    // What a packet keeps of a response is part of it, never more.
    FUZZ_REQUIRE(packet->mPureResp.size() <= received);
    if (accepted && packet->isStatusPass()) FUZZ_REQUIRE(received >= BaseRcpPacket::kHeaderLength);
    return 0;
}
