#include "PacketTestSupport.h"

#include "chipsdk/command/custom/RcpCustomRcp.h"
#include "chipsdk/command/custom/RcpMcuFwCommit.h"
#include "chipsdk/command/custom/RcpMcuUpdateState.h"
#include "chipsdk/command/custom/RcpReadNV.h"
#include "chipsdk/command/custom/RcpWriteNv.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"

using namespace chipsdk;
using namespace packettest;

namespace {

constexpr std::uint16_t kHandle = 0x0000;
// A caller's frame: query state, empty payload.
const Bytes kCustomCommand = {0x05, 0x5A, 0x02, 0x00, 0x00, 0x1C};

// A dongle headset whose role query stored 0x81 (0x0200) and an LE Audio device (0x0105).
class NvCustomPacketsTest : public ::testing::Test {
protected:
    NvCustomPacketsTest() : mRegistry(std::make_shared<InMemoryDeviceRegistry>()), mScope(mRegistry)
    {
        mRegistry->addDevice(0x0200)->SetRoleByte(0x81);
        mRegistry->addDevice(0x0105)->SetConnectionMode(1);
        freshFotaData(kHandle);
    }

    std::shared_ptr<InMemoryDeviceRegistry> mRegistry;
    ScopedDeviceRegistry mScope;
};

std::function<void(RcpCustomRcp&)> custom(int route, Bytes command = kCustomCommand, std::uint8_t respType = 0x5B)
{
    return [=](RcpCustomRcp& p) {
        p.mCmdRecipient = static_cast<MarloCmdRecipient>(route);
        p.mCustomCmd = command;
        p.mCustomRespType = respType;
    };
}

} // namespace

TEST_F(NvCustomPacketsTest, RequestFrames)
{
    const auto writeAaBb = [](RcpWriteNv& p) { p.mNvData = {0xAA, 0xBB}; };
    runBuildCases({
        {"read NV", maker<RcpReadNV>(kHandle), {0x00, 0x05, 0x5A, 0x06, 0x00, 0x0C, 0x0A, 0x02, 0x10, 0xE8, 0x03}},
        {"write NV",
         makerWith<RcpWriteNv>(writeAaBb, kHandle),
         {0x00, 0x05, 0x5A, 0x06, 0x00, 0x0D, 0x0A, 0x02, 0x10, 0xAA, 0xBB}},
        {"write NV without data", maker<RcpWriteNv>(kHandle), {0x00, 0x05, 0x5A, 0x04, 0x00, 0x0D, 0x0A, 0x02, 0x10}},
        {"microcontroller commit",
         maker<RcpMcuFwCommit>(kHandle),
         {0x00, 0x05, 0x5A, 0x04, 0x00, 0x02, 0x11, 0x55, 0x55}},
        {"microcontroller state",
         maker<RcpMcuUpdateState>(kHandle),
         {0x00, 0x05, 0x5A, 0x04, 0x00, 0x03, 0x11, 0x00, 0x00}},
        {"custom, local", makerWith<RcpCustomRcp>(custom(0), kHandle), concat({{0x00}, kCustomCommand})},
        {"custom, partner: no relay wrapper added", makerWith<RcpCustomRcp>(custom(2), kHandle),
         concat({{0x00}, kCustomCommand})},
        {"custom, Bluetooth HID: no recipient byte", makerWith<RcpCustomRcp>(custom(7), kHandle), kCustomCommand},
        {"custom, dongle headset: always 0x80", makerWith<RcpCustomRcp>(custom(1), 0x0200),
         concat({{0x80}, kCustomCommand})},
        {"custom, LE Audio: handle's low byte", makerWith<RcpCustomRcp>(custom(3), 0x0105),
         concat({{0x05}, kCustomCommand})},
        {"custom, remote without a device", makerWith<RcpCustomRcp>(custom(1), 0x0300),
         concat({{0x80}, kCustomCommand})},
        {"custom command shorter than a header: nothing to send",
         makerWith<RcpCustomRcp>(custom(0, {0x05, 0x5A, 0x02, 0x00, 0x00}), kHandle),
         {}},
        {"empty custom command", makerWith<RcpCustomRcp>(custom(0, {}), kHandle), {}},
    });

    RcpCustomRcp packet(kHandle);
    custom(0, kCustomCommand, 0x5D)(packet);
    packet.genRcpPacket();
    EXPECT_EQ(packet.mCustomRcpId, 0x1C00);
    EXPECT_EQ(packet.mExpectedRespType, 0x5D);
    EXPECT_TRUE(packet.isNeedResp());
    EXPECT_EQ(RcpMcuFwCommit(kHandle).mTimeoutMs, 9000u);
}

TEST_F(NvCustomPacketsTest, NvAnswers)
{
    const auto read = [](std::uint8_t status, std::uint16_t key, std::uint16_t declared, const Bytes& data) {
        return answer(0x5B, 0x0A0C, concat({{status}, le16(key), le16(declared), data}));
    };
    const auto writeKey = [](RcpWriteNv& p) { p.mNvKeyId = 0x1002; };
    const auto readKey = [](RcpReadNV& p) { p.mNvKeyId = 0xF50C; };
    runParseCases({
        {"read", maker<RcpReadNV>(kHandle), read(0, 0x1002, 2, {0xAA, 0xBB}), true, kFresh, true, {{0xAA, 0xBB}}},
        {"read with a failed status is still decoded",
         maker<RcpReadNV>(kHandle),
         read(1, 0x1002, 2, {0xAA, 0xBB}),
         true,
         kFresh,
         true,
         {{0xAA, 0xBB}}},
        {"empty read is not the answer", maker<RcpReadNV>(kHandle), read(0, 0x1002, 0, {}), false, kFresh, true, {}},
        {"read of the key the task set",
         makerWith<RcpReadNV>(readKey, kHandle),
         read(0, 0xF50C, 1, {0x07}),
         true,
         kFresh,
         true,
         {{0x07}}},
        {"read of another key",
         makerWith<RcpReadNV>(readKey, kHandle),
         read(0, 0x1002, 1, {0x07}),
         false,
         kFresh,
         true,
         {}},
        {"read declares more than it carries",
         maker<RcpReadNV>(kHandle),
         read(0, 0x1002, 1000, {0xAA, 0xBB}),
         false,
         kShort,
         true,
         {}},
        {"write",
         makerWith<RcpWriteNv>(writeKey, kHandle),
         answer(0x5B, 0x0A0D, concat({{0x00}, le16(0x1002)})),
         true,
         kFresh,
         true,
         {}},
        {"write refused",
         makerWith<RcpWriteNv>(writeKey, kHandle),
         answer(0x5B, 0x0A0D, concat({{0x01}, le16(0x1002)})),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
        {"write of another key",
         makerWith<RcpWriteNv>(writeKey, kHandle),
         answer(0x5B, 0x0A0D, concat({{0x00}, le16(0x1003)})),
         false,
         kFresh,
         true,
         {}},
    });
}

TEST_F(NvCustomPacketsTest, CustomAnswers)
{
    const Bytes reply = {0x00, 0x05, 0x5B, 0x03, 0x00, 0x00, 0x1C, 0x00};
    const Bytes indication = {0x00, 0x05, 0x5D, 0x03, 0x00, 0x00, 0x1C, 0x00};
    runParseCases({
        {"whole answer handed back", makerWith<RcpCustomRcp>(custom(0), kHandle), reply, true, kFresh, true, {reply}},
        {"another type", makerWith<RcpCustomRcp>(custom(0), kHandle), indication, false, kFresh, false, {}},
        {"the type the caller expects",
         makerWith<RcpCustomRcp>(custom(0, kCustomCommand, 0x5D), kHandle),
         indication,
         true,
         kFresh,
         true,
         {indication}},
        {"another id",
         makerWith<RcpCustomRcp>(custom(0), kHandle),
         {0x00, 0x05, 0x5B, 0x03, 0x00, 0x01, 0x1C, 0x00},
         false,
         kFresh,
         false,
         {}},
        {"status is the caller's to read",
         makerWith<RcpCustomRcp>(custom(0), kHandle),
         {0x00, 0x05, 0x5B, 0x03, 0x00, 0x00, 0x1C, 0x09},
         true,
         kFresh,
         true,
         {{0x00, 0x05, 0x5B, 0x03, 0x00, 0x00, 0x1C, 0x09}}},
        {"answer of six bytes",
         makerWith<RcpCustomRcp>(custom(0), kHandle),
         {0x00, 0x05, 0x5B, 0x03, 0x00, 0x00},
         false,
         kShort,
         false,
         {}},
        {"answer from another recipient",
         makerWith<RcpCustomRcp>(custom(0), kHandle),
         concat({{0x80}, Bytes(reply.begin() + 1, reply.end())}),
         false,
         kFresh,
         false,
         {}},
        {"dongle headset answers as 0x80",
         makerWith<RcpCustomRcp>(custom(1), 0x0200),
         concat({{0x80}, Bytes(reply.begin() + 1, reply.end())}),
         true,
         kFresh,
         true,
         {concat({{0x80}, Bytes(reply.begin() + 1, reply.end())})}},
        {"command never built: nothing matches",
         makerWith<RcpCustomRcp>(custom(0, {0x05}), kHandle),
         reply,
         false,
         kFresh,
         false,
         {}},
    });
}

TEST_F(NvCustomPacketsTest, MicrocontrollerAnswers)
{
    runParseCases({
        {"commit", maker<RcpMcuFwCommit>(kHandle), answer(0x5B, 0x1102, {0x00}), true, kFresh, true, {}},
        {"commit refused",
         maker<RcpMcuFwCommit>(kHandle),
         answer(0x5B, 0x1102, {0x01}),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
        {"state 1 is a state, not a failure",
         maker<RcpMcuUpdateState>(kHandle),
         answer(0x5B, 0x1103, {0x01}),
         true,
         ErrorDef::ERROR_STATUS,
         true,
         {{0x01}}},
        {"state 0", maker<RcpMcuUpdateState>(kHandle), answer(0x5B, 0x1103, {0x00}), true, kFresh, true, {{0x00}}},
        {"state 2",
         maker<RcpMcuUpdateState>(kHandle),
         answer(0x5B, 0x1103, {0x02}),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
        // The answer of another command is not taken for a state, whatever its status byte.
        {"another id",
         maker<RcpMcuUpdateState>(kHandle),
         answer(0x5B, 0x1102, {0x00}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_ID,
         true,
         {}},
        {"another type",
         maker<RcpMcuUpdateState>(kHandle),
         answer(0x5D, 0x1103, {0x01}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_TYPE,
         false,
         {}},
        {"another recipient",
         maker<RcpMcuUpdateState>(kHandle),
         answer(0x5B, 0x1103, {0x01}, 0x80),
         false,
         kFresh,
         false,
         {}},
    });
}
