#include "PacketTestSupport.h"

#include "chipsdk/command/anc/GetAdvancedPassthroughStatusCmd.h"
#include "chipsdk/command/anc/GetAncStatusCmd.h"
#include "chipsdk/command/anc/GetEnvironmentDetectionInfoCmd.h"
#include "chipsdk/command/anc/GetEnvironmentDetectionStatusCmd.h"
#include "chipsdk/command/anc/GetPassThruGainCmd.h"
#include "chipsdk/command/anc/ReadAncNvCmd.h"
#include "chipsdk/command/anc/SaveAncNvCmd.h"
#include "chipsdk/command/anc/SetAdvancedPassthroughStatusCmd.h"
#include "chipsdk/command/anc/SetAncOffCmd.h"
#include "chipsdk/command/anc/SetAncOnCmd.h"
#include "chipsdk/command/anc/SetAncPassThruGainCmd.h"
#include "chipsdk/command/anc/SetEnvironmentDetectionStatusCmd.h"
#include "chipsdk/records/anc/AncDataMap.h"

using namespace chipsdk;
using namespace packettest;

namespace {

constexpr std::uint16_t kHandle = 0x0000;

Bytes subCommandAnswer(std::uint8_t subCommand, const Bytes& tail = {}, std::uint8_t status = 0x00)
{
    return answer(0x5B, 0x0E06, concat({{status, subCommand}, tail}));
}

} // namespace

TEST(AncPackets, RequestFrames)
{
    runBuildCases({
        {"on, filter 1, mode 2",
         maker<SetAncOnCmd>(kHandle, 1, 2),
         {0x00, 0x05, 0x5A, 0x06, 0x00, 0x06, 0x0E, 0x00, 0x0A, 0x01, 0x02}},
        {"on without a mode", maker<SetAncOnCmd>(kHandle, 9), request(0, 0x5A, 0x0E06, {0x00, 0x0A, 0x09})},
        {"off", maker<SetAncOffCmd>(kHandle), {0x00, 0x05, 0x5A, 0x04, 0x00, 0x06, 0x0E, 0x00, 0x0B}},
        {"gain -300", maker<SetAncPassThruGainCmd>(kHandle, -300), request(0, 0x5A, 0x0E06, {0x00, 0x0F, 0xD4, 0xFE})},
        {"status", maker<GetAncStatusCmd>(kHandle), {0x00, 0x05, 0x5A, 0x04, 0x00, 0x01, 0x09, 0x05, 0x00}},
        {"pass-through gain", maker<GetPassThruGainCmd>(kHandle), request(0, 0x5A, 0x0901, {0x07, 0x00})},
        {"read record", maker<ReadAncNvCmd>(kHandle), request(0, 0x5A, 0x0A0C, {0xE0, 0xE1, 0xE8, 0x03})},
        {"advanced pass-through", maker<GetAdvancedPassthroughStatusCmd>(kHandle),
         request(0, 0x5A, 0x2C83, {0x08, 0x00})},
        {"advanced pass-through on", maker<SetAdvancedPassthroughStatusCmd>(kHandle, 1),
         request(0, 0x5A, 0x2C82, {0x08, 0x00, 0x01})},
        {"detection status", maker<GetEnvironmentDetectionStatusCmd>(kHandle), request(0, 0x5A, 0x0E17, {0x03, 0x02})},
        {"detection on", maker<SetEnvironmentDetectionStatusCmd>(kHandle, 1), request(0, 0x5A, 0x0E17, {0x03, 0x01})},
        {"detection information", maker<GetEnvironmentDetectionInfoCmd>(kHandle), request(0, 0x5A, 0x0E15, {0x03})},
    });
    EXPECT_EQ(SetAncOnCmd(1, 1).mTag, "SetAncOnCmd(0x0001)");
}

TEST(AncPackets, SaveTakesTheStoredSettingsWhenBuilt)
{
    // A handle without a store entry gets one with defaults: ten zero bytes.
    const int freshHandle = 0x0C01;
    SaveAncNvCmd untouched(freshHandle);
    EXPECT_EQ(untouched.genRcpPacket(), request(0, 0x5A, 0x0A0D, concat({{0xE0, 0xE1}, Bytes(10, 0x00)})));
    ASSERT_NE(AncDataMap::getInstance()->GetAncData(freshHandle), nullptr);

    const int handle = 0x0C02;
    MarloAncSettings settings;
    settings.setAncPassthruFilter(9);
    settings.setPassthruGain(2.7);
    settings.setAncMode(1);
    AncDataMap::getInstance()->GetAncData(handle)->setAncSetting(settings);
    SaveAncNvCmd save(handle);
    save.genRcpPacket();
    AncDataMap::getInstance()->GetAncData(handle)->setAncSetting(MarloAncSettings()); // too late for the frame
    EXPECT_EQ(save.mPayload, (Bytes{0xE0, 0xE1, 0x01, 0x09, 0x00, 0x00, 0x0E, 0x01, 0x01, 0x00, 0x00, 0x00}));
}

TEST(AncPackets, Answers)
{
    const auto nvRead = [](std::uint8_t status, std::uint16_t key, std::uint16_t declared, const Bytes& data) {
        return answer(0x5B, 0x0A0C, concat({{status}, le16(key), le16(declared), data}));
    };
    const Bytes info = {0xE8, 0x03, 0xF4, 0x01, 0x05, 0x10, 0x00, 0xF0, 0xFF};
    runParseCases({
        {"on, echoed", maker<SetAncOnCmd>(kHandle, 1, 2), subCommandAnswer(0x0A), true, kFresh, true, {}},
        // Eight bytes satisfy the three-argument form, not the two-argument one.
        {"on without a mode wants nine bytes",
         maker<SetAncOnCmd>(kHandle, 1),
         subCommandAnswer(0x0A),
         false,
         kShort,
         false,
         {}},
        {"on gets the off answer", maker<SetAncOnCmd>(kHandle, 1, 2), subCommandAnswer(0x0B), false, kFresh, true, {}},
        {"on refused",
         maker<SetAncOnCmd>(kHandle, 1, 2),
         subCommandAnswer(0x0A, {}, 0x01),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
        {"gain: bytes 9-10",
         maker<SetAncPassThruGainCmd>(kHandle, -300),
         subCommandAnswer(0x0F, {0x00, 0xD4, 0xFE}),
         true,
         kFresh,
         true,
         {{0xD4, 0xFE}}},
        {"gain answer without the gain",
         maker<SetAncPassThruGainCmd>(kHandle, -300),
         subCommandAnswer(0x0F, {0x00, 0xD4}),
         false,
         kShort,
         true,
         {}},
        {"status",
         maker<GetAncStatusCmd>(kHandle),
         answer(0x5B, 0x0901, {0x05, 0x00, 0x00, 0x09, 0x2C, 0x01}),
         true,
         kFresh,
         true,
         {{0x09, 0x2C, 0x01}}},
        {"status, longer answer",
         maker<GetAncStatusCmd>(kHandle),
         answer(0x5B, 0x0901, {0x05, 0x00, 0x00, 0x09, 0x2C, 0x01, 0x77}),
         true,
         kFresh,
         true,
         {{0x09, 0x2C, 0x01}}},
        {"status of another item",
         maker<GetAncStatusCmd>(kHandle),
         answer(0x5B, 0x0901, {0x07, 0x00, 0x00, 0x09, 0x2C, 0x01}),
         false,
         kFresh,
         true,
         {}},
        {"pass-through gain",
         maker<GetPassThruGainCmd>(kHandle),
         answer(0x5B, 0x0901, {0x07, 0x00, 0x00, 0xC8, 0x00}),
         true,
         kFresh,
         true,
         {{0xC8, 0x00}}},
        {"pass-through gain cut short",
         maker<GetPassThruGainCmd>(kHandle),
         answer(0x5B, 0x0901, {0x07, 0x00, 0x00, 0xC8}),
         false,
         kShort,
         true,
         {}},
        {"record",
         maker<ReadAncNvCmd>(kHandle),
         nvRead(0, 0xE1E0, 2, {0x01, 0x09}),
         true,
         kFresh,
         true,
         {{0x01, 0x09}}},
        {"record with a failed status is still decoded",
         maker<ReadAncNvCmd>(kHandle),
         nvRead(3, 0xE1E0, 1, {0x01}),
         true,
         kFresh,
         true,
         {{0x01}}},
        {"empty record", maker<ReadAncNvCmd>(kHandle), nvRead(0, 0xE1E0, 0, {}), true, kFresh, true, {}},
        {"record of key 0xE0E1", maker<ReadAncNvCmd>(kHandle), nvRead(0, 0xE0E1, 1, {0x01}), false, kFresh, true, {}},
        {"record declares more than it carries",
         maker<ReadAncNvCmd>(kHandle),
         nvRead(0, 0xE1E0, 10, {0x01}),
         false,
         kShort,
         true,
         {}},
        {"record saved",
         maker<SaveAncNvCmd>(kHandle),
         answer(0x5B, 0x0A0D, {0x00, 0xE0, 0xE1}),
         true,
         kFresh,
         true,
         {}},
        {"advanced pass-through",
         maker<GetAdvancedPassthroughStatusCmd>(kHandle),
         answer(0x5B, 0x2C83, {0x00, 0x08, 0x00, 0x01}),
         true,
         kFresh,
         true,
         {{0x01}}},
        {"detection status",
         maker<GetEnvironmentDetectionStatusCmd>(kHandle),
         answer(0x5B, 0x0E17, {0x00, 0x03, 0x01}),
         true,
         kFresh,
         true,
         {{0x01}}},
        {"detection status of another type",
         maker<GetEnvironmentDetectionStatusCmd>(kHandle),
         answer(0x5B, 0x0E17, {0x00, 0x02, 0x01}),
         false,
         kFresh,
         true,
         {}},
        {"detection switched",
         maker<SetEnvironmentDetectionStatusCmd>(kHandle, 1),
         answer(0x5B, 0x0E17, {0x00, 0x03, 0x00}),
         true,
         kFresh,
         true,
         {}},
        {"detection information: bytes 8-16",
         maker<GetEnvironmentDetectionInfoCmd>(kHandle),
         answer(0x5B, 0x0E15, concat({{0x00, 0x03}, info})),
         true,
         kFresh,
         true,
         {info}},
        {"detection information of 16 bytes",
         maker<GetEnvironmentDetectionInfoCmd>(kHandle),
         answer(0x5B, 0x0E15, concat({{0x00, 0x03}, Bytes(info.begin(), info.end() - 1)})),
         false,
         kShort,
         false,
         {}},
    });
}
