// Every RCP response parser of the chip SDK, offered what a device (or a device pretending to be
// one) may send: a packet is made and built as a task would, then answers are offered to it one
// after another, as the engine offers every incoming answer to each outstanding packet.
//
// Input: byte 0 picks the packet (the table below; append new packets at its end so that the seeds
// keep their meaning), byte 1 the route (0, 1, 2, 3 or 7), then answers, each a 16-bit length (low
// byte first) and the bytes as the receive path hands them over (recipient byte first).
#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/command/anc/GetAdvancedPassthroughStatusCmd.h"
#include "chipsdk/command/anc/GetAncStatusCmd.h"
#include "chipsdk/command/anc/GetEnvironmentDetectionInfoCmd.h"
#include "chipsdk/command/anc/GetEnvironmentDetectionStatusCmd.h"
#include "chipsdk/command/anc/GetPassThruGainCmd.h"
#include "chipsdk/command/anc/ReadAncNvCmd.h"
#include "chipsdk/command/anc/SaveAncNvCmd.h"
#include "chipsdk/command/anc/SetAncOnCmd.h"
#include "chipsdk/command/anc/SetAncPassThruGainCmd.h"
#include "chipsdk/command/common/GetAgentChannelCmd.h"
#include "chipsdk/command/common/GetAvaDstCmd.h"
#include "chipsdk/command/common/GetDeviceTypeCmd.h"
#include "chipsdk/command/common/RcpGetAwsRole.h"
#include "chipsdk/command/custom/RcpCustomRcp.h"
#include "chipsdk/command/custom/RcpMcuUpdateState.h"
#include "chipsdk/command/custom/RcpReadNV.h"
#include "chipsdk/command/custom/RcpWriteNv.h"
#include "chipsdk/command/device_info/GetBatteryInfoCmd.h"
#include "chipsdk/command/device_info/GetBdAddressCmd.h"
#include "chipsdk/command/device_info/GetClassicUserDeviceNameCmd.h"
#include "chipsdk/command/device_info/GetFwInfoCmd.h"
#include "chipsdk/command/device_info/GetFwVersionCmd.h"
#include "chipsdk/command/device_info/GetMmiStateCmd.h"
#include "chipsdk/command/dongle/GetLeaDongleStreamModeCmd.h"
#include "chipsdk/command/dsp/RcpGetGameChatMixRatio.h"
#include "chipsdk/command/dsp/RcpSaveGainChatSettingsCmd.h"
#include "chipsdk/command/exception_dump/RcpGetDumpAddress.h"
#include "chipsdk/command/exception_dump/RcpGetDumpRegion.h"
#include "chipsdk/command/exception_dump/RcpReadPage.h"
#include "chipsdk/command/exception_dump/RcpTriggerLogDump.h"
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
#include "chipsdk/command/key_action/GetKeyActionCmd.h"
#include "chipsdk/command/key_action/SetKeyActionCmd.h"
#include "chipsdk/command/key_action/SetPeerKeyActionCmd.h"
#include "chipsdk/command/lea/RcpLEACheckDeviceStatus.h"
#include "chipsdk/command/lea/RcpLEAConnect.h"
#include "chipsdk/command/lea/RcpLEAGetActiveDev.h"
#include "chipsdk/command/lea/RcpLEAGetDeviceList.h"
#include "chipsdk/command/lea/RcpLEAGetDeviceStatus.h"
#include "chipsdk/command/lea/RcpLEASwitchActiveDev.h"
#include "chipsdk/command/mmi/GetAutoPowerOffStatusCmd.h"
#include "chipsdk/command/mmi/GetSealingStatusCmd.h"
#include "chipsdk/command/mmi/GetSidetoneLevelCmd.h"
#include "chipsdk/command/mmi/GetSmartSwitchStatusCmd.h"
#include "chipsdk/command/mmi/SetTouchStatusCmd.h"
#include "chipsdk/command/relay_fota/DualRcpCommit.h"
#include "chipsdk/command/relay_fota/DualRcpDiffFlashPartitionErase.h"
#include "chipsdk/command/relay_fota/DualRcpFotaInquiry.h"
#include "chipsdk/command/relay_fota/DualRcpQueryState.h"
#include "chipsdk/command/relay_fota/DualRcpStartTransaction.h"
#include "chipsdk/command/relay_fota/DualRcpWriteState.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

using namespace chipsdk;
using Bytes = std::vector<std::uint8_t>;
using Maker = std::function<std::shared_ptr<BaseRcpPacket>()>;

namespace {

// A dongle headset: routes 1 and 3 put the role byte 0x81 in front of its frames.
constexpr std::uint16_t kHandle = 0x0100;

template <typename Packet, typename... Args>
Maker make(Args... args)
{
    return [args...] { return std::shared_ptr<BaseRcpPacket>(std::make_shared<Packet>(kHandle, args...)); };
}

// How to make a packet and build its frame (each class's genRcpPacket is its own, not virtual).
struct Entry {
    Maker make;
    std::function<void(BaseRcpPacket&)> build;
};

template <typename Packet, typename... Args>
Entry entry(Args... args)
{
    return {make<Packet>(args...), [](BaseRcpPacket& packet) { static_cast<Packet&>(packet).genRcpPacket(); }};
}

const std::vector<Entry>& packets()
{
    static const std::vector<Entry> table = {
        // Firmware update.
        entry<RcpFotaQueryState>(),
        entry<RcpCheckIntegrity>(),
        entry<RcpGetBattery>(),
        entry<RcpGetAgentClientVersion>(),
        entry<RcpCheckConnState>(),
        entry<RcpStorageGetPartitionErasedStatus>(),
        entry<RcpGetStoragePartitionSHA256>(),
        entry<RcpStoragePageProgram>(),
        entry<RcpDiffFlashPartitionEraseStorage>(),
        entry<DualRcpFotaInquiry>(),
        entry<DualRcpQueryState>(),
        entry<DualRcpDiffFlashPartitionErase>(),
        // Device information and common queries.
        entry<GetFwInfoCmd>(),
        entry<GetBdAddressCmd>(),
        entry<GetClassicUserDeviceNameCmd>(),
        entry<GetFwVersionCmd>(static_cast<unsigned char>(1)),
        entry<GetBatteryInfoCmd>(static_cast<unsigned char>(0)),
        entry<GetMmiStateCmd>(),
        entry<GetDeviceTypeCmd>(),
        entry<GetAgentChannelCmd>(),
        entry<RcpGetAwsRole>(),
        entry<GetAvaDstCmd>(),
        // NV, custom and microcontroller.
        entry<RcpReadNV>(),
        entry<RcpWriteNv>(),
        {make<RcpCustomRcp>(),
         [](BaseRcpPacket& packet) {
             auto& custom = static_cast<RcpCustomRcp&>(packet);
             custom.mCustomCmd = {0x05, 0x5A, 0x02, 0x00, 0x00, 0x1C};
             custom.genRcpPacket();
         }},
        entry<RcpMcuUpdateState>(),
        // MMI and DSP settings.
        entry<GetAutoPowerOffStatusCmd>(),
        entry<GetSidetoneLevelCmd>(),
        entry<SetTouchStatusCmd>(static_cast<unsigned char>(1)),
        entry<GetSmartSwitchStatusCmd>(),
        entry<GetSealingStatusCmd>(),
        entry<RcpGetGameChatMixRatio>(),
        entry<RcpSaveGainChatSettingsCmd>(),
        // Crash dumps.
        entry<RcpGetDumpRegion>(),
        entry<RcpGetDumpAddress>(),
        entry<RcpReadPage>(),
        entry<RcpTriggerLogDump>(),
        // Noise control and environment detection.
        entry<SetAncOnCmd>(static_cast<unsigned char>(1), static_cast<unsigned char>(2)),
        entry<SetAncPassThruGainCmd>(static_cast<short>(300)),
        entry<GetAncStatusCmd>(),
        entry<GetPassThruGainCmd>(),
        entry<ReadAncNvCmd>(),
        entry<SaveAncNvCmd>(),
        entry<GetAdvancedPassthroughStatusCmd>(),
        entry<GetEnvironmentDetectionStatusCmd>(),
        entry<GetEnvironmentDetectionInfoCmd>(),
        // LE Audio and the dongle.
        entry<RcpLEAConnect>(),
        entry<RcpLEAGetDeviceList>(),
        entry<RcpLEAGetDeviceStatus>(),
        entry<RcpLEACheckDeviceStatus>(),
        entry<RcpLEAGetActiveDev>(),
        entry<RcpLEASwitchActiveDev>(),
        entry<GetLeaDongleStreamModeCmd>(),
        // Key actions.
        entry<GetKeyActionCmd>(),
        entry<SetKeyActionCmd>(),
        entry<SetPeerKeyActionCmd>(),
        // Firmware update: the transaction, state and control packets.
        entry<RcpCancel>(),
        entry<RcpCommit>(),
        entry<RcpFotaInquiry>(),
        entry<RcpFotaPing>(),
        entry<RcpFotaStart>(),
        entry<RcpGetMmiState>(),
        entry<RcpStartTransaction>(),
        entry<RcpStop>(),
        entry<RcpStopInd>(),
        entry<RcpWriteState>(),
        entry<DualRcpCommit>(),
        entry<DualRcpStartTransaction>(),
        entry<DualRcpWriteState>(),
    };
    return table;
}

void installRegistry()
{
    static const auto registry = [] {
        auto made = std::make_shared<InMemoryDeviceRegistry>();
        made->addDevice(kHandle)->SetRoleByte(0x81);
        made->setRelayDst(MarloRelayDst(0x05, 0x21));
        DeviceRegistry::install(made);
        return made;
    }();
    (void)registry;
}

constexpr int kRoutes[] = {0, 1, 2, 3, 7};
// Longer than any answer a parser reads (a flash page with its header).
constexpr std::size_t kLongestAnswer = 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    installRegistry();
    fuzzsupport::FuzzInput input(data, size);
    const Entry& chosen = packets()[input.takeByte() % packets().size()];
    const auto packet = chosen.make();
    packet->mCmdRecipient = static_cast<MarloCmdRecipient>(kRoutes[input.takeByte() % std::size(kRoutes)]);
    chosen.build(*packet);

    while (!input.empty()) {
        Bytes response = input.takeBytes(input.takeU16() % (kLongestAnswer + 1));
        const std::size_t received = response.size();
        const std::size_t resultsBefore = packet->getResult().size();
        const bool accepted = packet->respParser(response);
        const std::size_t resultsAfter = packet->getResult().size();
        // A refused answer adds nothing; an accepted one at most one result.
        if (!accepted) FUZZ_REQUIRE(resultsAfter == resultsBefore);
        FUZZ_REQUIRE(resultsAfter <= resultsBefore + 1);
        // Nothing decoded is longer than what arrived.
        FUZZ_REQUIRE(packet->mPureResp.size() <= received);
        if (resultsAfter > resultsBefore) FUZZ_REQUIRE(packet->getResult().back()->mResultBytes.size() <= received);
    }
    return 0;
}
