#include "PacketTestSupport.h"

#include "chipsdk/command/dsp/RcpGetGameChatMixRatio.h"
#include "chipsdk/command/dsp/RcpGetGameMicVolume.h"
#include "chipsdk/command/dsp/RcpSaveGainChatSettingsCmd.h"
#include "chipsdk/command/dsp/RcpSetGameChatMixRatio.h"
#include "chipsdk/command/dsp/RcpSetGameMicVolume.h"
#include "chipsdk/records/dsp/GameChatBalanceDataMap.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"

using namespace chipsdk;
using namespace packettest;

namespace {

constexpr std::uint16_t kHandle = 0x0000;

class DspPacketsTest : public ::testing::Test {
protected:
    DspPacketsTest() : mRegistry(std::make_shared<InMemoryDeviceRegistry>()), mScope(mRegistry) {}

    std::shared_ptr<InMemoryDeviceRegistry> mRegistry;
    ScopedDeviceRegistry mScope;
};

} // namespace

TEST_F(DspPacketsTest, MixAndVolumeFrames)
{
    const auto ratio50 = [](RcpSetGameChatMixRatio& p) { p.mRatio = 50; };
    const auto volume7 = [](RcpSetGameMicVolume& p) { p.mVolume = 7; };
    runBuildCases({
        {"ratio 50",
         makerWith<RcpSetGameChatMixRatio>(ratio50, kHandle),
         {0x00, 0x05, 0x5A, 0x05, 0x00, 0x82, 0x2C, 0x0B, 0x00, 0x32}},
        {"ratio left at 0", maker<RcpSetGameChatMixRatio>(kHandle), request(0, 0x5A, 0x2C82, {0x0B, 0x00, 0x00})},
        {"volume 7", makerWith<RcpSetGameMicVolume>(volume7, kHandle), request(0, 0x5A, 0x2C82, {0x0C, 0x00, 0x07})},
        {"read volume", maker<RcpGetGameMicVolume>(kHandle), {0x00, 0x05, 0x5A, 0x04, 0x00, 0x83, 0x2C, 0x0C, 0x00}},
        {"read ratio", maker<RcpGetGameChatMixRatio>(kHandle), request(0, 0x5A, 0x2C83, {0x0B, 0x00})},
    });

    // The value is taken when the frame is built.
    RcpSetGameChatMixRatio packet(kHandle);
    packet.mRatio = 20;
    const Bytes frame = packet.genRcpPacket();
    packet.mRatio = 90;
    EXPECT_EQ(packet.getRaw(), frame);
    EXPECT_EQ(RcpSaveGainChatSettingsCmd(1).mTag, "RcpSaveGainChatSettingsCmd(0x0001)");
}

TEST_F(DspPacketsTest, SaveSendsTheBalanceBlock)
{
    {
        RcpSaveGainChatSettingsCmd untouched(kHandle);
        EXPECT_EQ(untouched.genRcpPacket(), request(0, 0x5A, 0x0A0D, concat({{0x0C, 0xF5}, Bytes(96, 0x00)})));
        EXPECT_EQ(untouched.getRaw()[3], 100); // length field: id and 98 payload bytes
    }

    GameChatBalanceBlock block;
    for (std::size_t i = 0; i < block.mValues.size(); ++i)
        block.mValues[i] = 0x01010101u * static_cast<std::uint32_t>(i + 1);
    block.mValues[1] = static_cast<std::uint32_t>(-9600); // the effective threshold
    for (std::size_t i = 0; i < block.mTail.size(); ++i) block.mTail[i] = static_cast<std::uint8_t>(0xC0 + i);
    const auto balance = GameChatBalanceDataMap::getInstance()->GetGameChatBalanceData(kHandle);
    balance->setBlock(block);

    RcpSaveGainChatSettingsCmd save(kHandle);
    save.genRcpPacket();
    balance->setBlock(GameChatBalanceBlock()); // later changes do not reach a built frame
    const Bytes& payload = save.mPayload;
    ASSERT_EQ(payload.size(), 98u);
    EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 6), (Bytes{0x0C, 0xF5, 0x01, 0x01, 0x01, 0x01}));
    EXPECT_EQ(Bytes(payload.begin() + 6, payload.begin() + 10), (Bytes{0x80, 0xDA, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(payload.begin() + 30, payload.begin() + 34), le32(0x08080808));
    EXPECT_EQ(Bytes(payload.begin() + 34, payload.end()), Bytes(block.mTail.begin(), block.mTail.end()));
}

TEST_F(DspPacketsTest, Answers)
{
    runParseCases({
        {"mix ratio",
         maker<RcpGetGameChatMixRatio>(kHandle),
         answer(0x5B, 0x2C83, {0x00, 0x0B, 0x00, 0x3C}),
         true,
         kFresh,
         true,
         {{0x3C}}},
        {"mix ratio gets the volume answer",
         maker<RcpGetGameChatMixRatio>(kHandle),
         answer(0x5B, 0x2C83, {0x00, 0x0C, 0x00, 0x3C}),
         false,
         kFresh,
         true,
         {}},
        {"volume takes it",
         maker<RcpGetGameMicVolume>(kHandle),
         answer(0x5B, 0x2C83, {0x00, 0x0C, 0x00, 0x3C}),
         true,
         kFresh,
         true,
         {{0x3C}}},
        {"volume written",
         maker<RcpSetGameMicVolume>(kHandle),
         answer(0x5B, 0x2C82, {0x00, 0x0C, 0x00}),
         true,
         kFresh,
         true,
         {}},
        {"balance saved",
         maker<RcpSaveGainChatSettingsCmd>(kHandle),
         answer(0x5B, 0x0A0D, {0x00, 0x0C, 0xF5}),
         true,
         kFresh,
         true,
         {}},
        {"another key saved",
         maker<RcpSaveGainChatSettingsCmd>(kHandle),
         answer(0x5B, 0x0A0D, {0x00, 0x0D, 0xF5}),
         false,
         kFresh,
         true,
         {}},
    });
}
