#include "PacketTestSupport.h"

#include "chipsdk/command/anc/GetAncStatusCmd.h"
#include "chipsdk/command/anc/GetEnvironmentDetectionInfoCmd.h"
#include "chipsdk/command/anc/GetEnvironmentDetectionStatusCmd.h"
#include "chipsdk/command/anc/GetPassThruGainCmd.h"
#include "chipsdk/command/anc/ReadAncNvCmd.h"
#include "chipsdk/command/anc/SetAncOnCmd.h"
#include "chipsdk/command/anc/SetAncPassThruGainCmd.h"
#include "chipsdk/command/common/GetAgentChannelCmd.h"
#include "chipsdk/command/common/GetDeviceTypeCmd.h"
#include "chipsdk/command/common/RcpGetAwsRole.h"
#include "chipsdk/command/custom/RcpMcuUpdateState.h"
#include "chipsdk/command/custom/RcpReadNV.h"
#include "chipsdk/command/custom/RcpWriteNv.h"
#include "chipsdk/command/device_info/GetBatteryInfoCmd.h"
#include "chipsdk/command/device_info/GetBdAddressCmd.h"
#include "chipsdk/command/device_info/GetClassicDefaultDeviceNameCmd.h"
#include "chipsdk/command/device_info/GetFwInfoCmd.h"
#include "chipsdk/command/device_info/GetFwVersionCmd.h"
#include "chipsdk/command/device_info/GetMmiStateCmd.h"
#include "chipsdk/command/device_info/GetVaIndexCmd.h"
#include "chipsdk/command/device_info/SetVaIndexCmd.h"
#include "chipsdk/command/dsp/RcpGetGameMicVolume.h"
#include "chipsdk/command/dsp/RcpSaveGainChatSettingsCmd.h"
#include "chipsdk/command/exception_dump/RcpGetDumpAddress.h"
#include "chipsdk/command/exception_dump/RcpGetDumpRegion.h"
#include "chipsdk/command/exception_dump/RcpReadPage.h"
#include "chipsdk/command/fota/RcpCheckConnState.h"
#include "chipsdk/command/fota/RcpCheckIntegrity.h"
#include "chipsdk/command/fota/RcpDiffFlashPartitionEraseStorage.h"
#include "chipsdk/command/fota/RcpFotaQueryState.h"
#include "chipsdk/command/fota/RcpFotaStart.h"
#include "chipsdk/command/fota/RcpGetAgentClientVersion.h"
#include "chipsdk/command/fota/RcpGetBattery.h"
#include "chipsdk/command/fota/RcpGetMmiState.h"
#include "chipsdk/command/fota/RcpGetStoragePartitionSHA256.h"
#include "chipsdk/command/fota/RcpStorageGetPartitionErasedStatus.h"
#include "chipsdk/command/fota/RcpStoragePageProgram.h"
#include "chipsdk/command/key_action/GetKeyActionCmd.h"
#include "chipsdk/command/key_action/SetKeyActionCmd.h"
#include "chipsdk/command/mmi/GetAutoPowerOffStatusCmd.h"
#include "chipsdk/command/mmi/GetSealingStatusCmd.h"
#include "chipsdk/command/mmi/GetSidetoneLevelCmd.h"
#include "chipsdk/command/mmi/GetSmartSwitchStatusCmd.h"
#include "chipsdk/command/mmi/SetTouchStatusCmd.h"
#include "chipsdk/command/relay_fota/DualRcpDiffFlashPartitionErase.h"
#include "chipsdk/command/relay_fota/DualRcpFotaInquiry.h"
#include "chipsdk/command/relay_fota/DualRcpQueryState.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace chipsdk;
using namespace packettest;

namespace {

constexpr std::uint16_t kHandle = 0x0900;

struct MinimalAnswer {
    const char* name;
    std::function<std::shared_ptr<BaseRcpPacket>()> make;
    // The shortest answer the packet accepts: every field it reads, nothing more.
    Bytes answer;
};

template <typename Packet>
std::function<std::shared_ptr<BaseRcpPacket>()> made(std::function<void(Packet&)> set = nullptr)
{
    return [set] {
        auto packet = std::make_shared<Packet>(kHandle);
        if (set) set(*packet);
        packet->genRcpPacket();
        return std::shared_ptr<BaseRcpPacket>(packet);
    };
}

// An NV read answer carrying exactly the data it declares.
Bytes nvRead(std::uint16_t key, const Bytes& data)
{
    return answer(0x5B, 0x0A0C, concat({{0x00}, le16(key), le16(static_cast<std::uint16_t>(data.size())), data}));
}

std::vector<MinimalAnswer> minimalAnswers()
{
    return {
        {"start", made<RcpFotaStart>(), answer(0x5D, 0x1C08, {0x00})},
        {"query state", made<RcpFotaQueryState>(), answer(0x5B, 0x1C04, {0x00, 0x11, 0x02})},
        {"integrity", made<RcpCheckIntegrity>(), answer(0x5D, 0x1C01, {0x00, 0x01, 0x00})},
        {"battery", made<RcpGetBattery>(), answer(0x5D, 0x0CD6, {0x00, 0x00, 90})},
        {"version", made<RcpGetAgentClientVersion>(), answer(0x5D, 0x1C07, {0x00, 0x00, 0x02, '1', '2'})},
        {"connection state", made<RcpCheckConnState>(), answer(0x5B, 0x2C80, {0x03})},
        {"MMI state", made<RcpGetMmiState>(), answer(0x5B, 0x2C80, {0x01})},
        {"erase status", made<RcpStorageGetPartitionErasedStatus>([](auto& p) { p.mPartitionAddress = 0x4000; }),
         answer(0x5D, 0x0433, concat({{0x00, 0x01, 0x00}, le32(0x4000), le32(0x1000), le16(1), {0x01}}))},
        {"digest", made<RcpGetStoragePartitionSHA256>([](auto& p) { p.mPartitionAddress = 0x4000; }),
         answer(0x5D, 0x0431, concat({{0x00, 0x01, 0x00}, le32(0x4000), le32(0x1000), Bytes(32, 0x3C)}))},
        {"page program", made<RcpStoragePageProgram>([](auto& p) { p.mPages = {StoragePageData(0, 0x4000, {})}; }),
         answer(0x5B, 0x0402, concat({{0x00, 0x01, 0x01}, le32(0x4000)}))},
        {"diff erase", made<RcpDiffFlashPartitionEraseStorage>([](auto& p) { p.mEraseAddress = 0x4000; }),
         answer(0x5D, 0x0404, concat({{0x00, 0x01}, le32(0x1000), le32(0x4000)}))},
        {"paired query state", made<DualRcpQueryState>(), answer(0x5D, 0x1C12, {0x00, 0x01, 0x02, 0x03, 0x04})},
        {"paired erase", made<DualRcpDiffFlashPartitionErase>([](auto& p) {
             p.mAgentEraseAddress = 0x4000;
             p.mPartnerEraseAddress = 0x8000;
         }),
         answer(0x5D, 0x0432, concat({{0x00, 0x01}, le32(0x1000), le32(0x4000), {0x01}, le32(0x1000), le32(0x8000)}))},
        // Settings packets: every declared length and every position read must have arrived.
        {"firmware information", maker<GetFwInfoCmd>(kHandle), nvRead(0xF500, Bytes(40, 0x11))},
        {"address", maker<GetBdAddressCmd>(kHandle), nvRead(0xF2B0, Bytes(16, 0x22))},
        {"default name", maker<GetClassicDefaultDeviceNameCmd>(kHandle), nvRead(0xF202, {'A', 'B'})},
        {"voice-assistant index", maker<GetVaIndexCmd>(kHandle), nvRead(0xF2EA, {0x01})},
        {"set voice-assistant index", maker<SetVaIndexCmd>(kHandle, 1), answer(0x5B, 0x0A0D, {0x00, 0xEA, 0xF2})},
        {"firmware version", maker<GetFwVersionCmd>(kHandle, 0), answer(0x5D, 0x1C07, {0x00, 0x00, 0x02, '1', '2'})},
        {"battery byte", maker<GetBatteryInfoCmd>(kHandle, 0), answer(0x5D, 0x0CD6, {0x00, 0x00, 0x64})},
        {"MMI state query", maker<GetMmiStateCmd>(kHandle), answer(0x5B, 0x2C80, {0x05})},
        {"device type", maker<GetDeviceTypeCmd>(kHandle), nvRead(0xF2B0, {0x01})},
        {"agent channel", maker<GetAgentChannelCmd>(kHandle), answer(0x5B, 0x0CD4, {0x00, 0x01})},
        {"role", maker<RcpGetAwsRole>(kHandle), answer(0x5B, 0x0CC4, {0x00, 0x40})},
        {"read NV", maker<RcpReadNV>(kHandle), nvRead(0x1002, {0xAA})},
        {"write NV", maker<RcpWriteNv>(kHandle), answer(0x5B, 0x0A0D, {0x00, 0x02, 0x10})},
        {"microcontroller state", maker<RcpMcuUpdateState>(kHandle), answer(0x5B, 0x1103, {0x01})},
        {"power-off interval", maker<GetAutoPowerOffStatusCmd>(kHandle),
         answer(0x5B, 0x2C83, {0x00, 0x01, 0x00, 0x01, 0x00, 0x1E, 0x00})},
        {"sidetone level", maker<GetSidetoneLevelCmd>(kHandle), answer(0x5B, 0x2C83, {0x00, 0x06, 0x00, 0x05, 0x01})},
        {"touch written", maker<SetTouchStatusCmd>(kHandle, 1), answer(0x5B, 0x2C82, {0x00, 0x00, 0x00})},
        {"smart switch", maker<GetSmartSwitchStatusCmd>(kHandle), answer(0x5B, 0x0901, {0x06, 0x00, 0x00, 0x01})},
        {"sealing test", maker<GetSealingStatusCmd>(kHandle),
         answer(0x5D, 0x0E13, concat({{0x00, 0x00}, Bytes(13, 0x33)}))},
        {"mic volume", maker<RcpGetGameMicVolume>(kHandle), answer(0x5B, 0x2C83, {0x00, 0x0C, 0x00, 0x07})},
        {"balance saved", maker<RcpSaveGainChatSettingsCmd>(kHandle), answer(0x5B, 0x0A0D, {0x00, 0x0C, 0xF5})},
        {"dump regions", maker<RcpGetDumpRegion>(kHandle),
         answer(0x5B, 0x1E04, concat({{0x00, 0x00}, le32(1), le32(2)}))},
        {"dump address", maker<RcpGetDumpAddress>(kHandle),
         answer(0x5B, 0x1E05, concat({{0x00, 0x00}, le32(0x100), le32(0x2000)}))},
        {"dump page", maker<RcpReadPage>(kHandle),
         answer(0x5B, 0x0403, concat({{0x00, 0x00, 0x01, 0x00}, le32(0), Bytes(256, 0x44)}))},
        {"noise control on", maker<SetAncOnCmd>(kHandle, 1, 2), answer(0x5B, 0x0E06, {0x00, 0x0A})},
        {"live gain", maker<SetAncPassThruGainCmd>(kHandle, 300), answer(0x5B, 0x0E06, {0x00, 0x0F, 0x00, 0x2C, 0x01})},
        {"noise-control status", maker<GetAncStatusCmd>(kHandle),
         answer(0x5B, 0x0901, {0x05, 0x00, 0x00, 0x09, 0x2C, 0x01})},
        {"pass-through gain", maker<GetPassThruGainCmd>(kHandle), answer(0x5B, 0x0901, {0x07, 0x00, 0x00, 0xC8, 0x00})},
        {"noise-control record", maker<ReadAncNvCmd>(kHandle), nvRead(0xE1E0, {0x01, 0x09})},
        {"detection status", maker<GetEnvironmentDetectionStatusCmd>(kHandle),
         answer(0x5B, 0x0E17, {0x00, 0x03, 0x01})},
        {"detection information", maker<GetEnvironmentDetectionInfoCmd>(kHandle),
         answer(0x5B, 0x0E15, concat({{0x00, 0x03}, Bytes(9, 0x10)}))},
        {"key-action table", maker<GetKeyActionCmd>(kHandle), nvRead(0xF2E7, Bytes(8, 0x18))},
        {"key-action table written", maker<SetKeyActionCmd>(kHandle), answer(0x5B, 0x0A0D, {0x00, 0xE7, 0xF2})},
    };
}

} // namespace

// Every field a parser reads lies inside the received bytes: a response cut anywhere before its
// last field is refused with the length error, whatever the packet.
TEST(ShortAnswers, EveryCutIsRefusedWithTheLengthError)
{
    freshFotaData(kHandle);
    for (const auto& c : minimalAnswers()) {
        {
            Bytes whole = c.answer;
            ASSERT_TRUE(c.make()->respParser(whole)) << c.name;
        }
        for (std::size_t length = 0; length < c.answer.size(); ++length) {
            const auto packet = c.make();
            Bytes cut(c.answer.begin(), c.answer.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(packet->respParser(cut)) << c.name << " cut to " << length;
            EXPECT_EQ(packet->mErrorCode, ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH) << c.name << " cut to " << length;
            EXPECT_TRUE(packet->getResult().empty()) << c.name << " cut to " << length;
        }
    }
}

// Random bytes behind a well-formed header: the parsers either refuse them or decode them, and
// the sanitizers see no read outside the response.
TEST(ShortAnswers, RandomTailsNeverReadPastTheEnd)
{
    freshFotaData(kHandle);
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 48);
    auto cases = minimalAnswers();
    cases.push_back({"paired inquiry", made<DualRcpFotaInquiry>(), answer(0x5D, 0x1C14, {0x00})});
    std::size_t accepted = 0;
    for (const auto& c : cases) {
        for (int round = 0; round < 300; ++round) {
            Bytes response(c.answer.begin(), c.answer.begin() + 8); // recipient, header and status
            response.resize(8 + static_cast<std::size_t>(length(random)));
            for (std::size_t i = 8; i < response.size(); ++i) response[i] = static_cast<std::uint8_t>(byte(random));
            const auto packet = c.make();
            if (packet->respParser(response))
                ++accepted;
            else
                EXPECT_TRUE(packet->getResult().empty()) << c.name;
        }
    }
    // Answers whose fields carry no echo to match are decoded from random bytes too.
    EXPECT_GT(accepted, 0u);
}
