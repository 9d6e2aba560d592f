#include "PacketTestSupport.h"

#include "chipsdk/command/mmi/FactoryResetCmd.h"
#include "chipsdk/command/mmi/GetAutoPlayPauseStatusCmd.h"
#include "chipsdk/command/mmi/GetAutoPowerOffStatusCmd.h"
#include "chipsdk/command/mmi/GetSealingStatusCmd.h"
#include "chipsdk/command/mmi/GetSidetoneLevelCmd.h"
#include "chipsdk/command/mmi/GetSidetoneStateCmd.h"
#include "chipsdk/command/mmi/GetSmartSwitchStatusCmd.h"
#include "chipsdk/command/mmi/GetTouchStatusCmd.h"
#include "chipsdk/command/mmi/GetVoicePromptsStatusCmd.h"
#include "chipsdk/command/mmi/HandlePhoneCmd.h"
#include "chipsdk/command/mmi/ReclaimMmiNvKeyCmd.h"
#include "chipsdk/command/mmi/SetAutoPlayPauseStatusCmd.h"
#include "chipsdk/command/mmi/SetAutoPowerOffStatusCmd.h"
#include "chipsdk/command/mmi/SetFindMeCmd.h"
#include "chipsdk/command/mmi/SetSidetoneLevelCmd.h"
#include "chipsdk/command/mmi/SetSidetoneStateCmd.h"
#include "chipsdk/command/mmi/SetSmartSwitchStatusCmd.h"
#include "chipsdk/command/mmi/SetTouchStatusCmd.h"
#include "chipsdk/command/mmi/SetVoicePromptsStatusCmd.h"

using namespace chipsdk;
using namespace packettest;

namespace {

constexpr std::uint16_t kHandle = 0x0000;

// A module read or write answer: status, echoed module number, then the value bytes.
Bytes moduleAnswer(std::uint16_t rcpId, std::uint16_t module, const Bytes& value, std::uint8_t status = 0x00)
{
    return answer(0x5B, rcpId, concat({{status}, le16(module), value}));
}

// A status-query answer: echoed item, status, value.
Bytes statusAnswer(std::uint16_t item, std::uint8_t status, const Bytes& value)
{
    return answer(0x5B, 0x0901, concat({le16(item), {status}, value}));
}

} // namespace

TEST(MmiPackets, ModuleSettingFrames)
{
    const struct {
        const char* name;
        PacketMaker make;
        std::uint16_t rcpId;
        Bytes payload;
    } cases[] = {
        {"touch", maker<GetTouchStatusCmd>(kHandle), 0x2C83, {0x00, 0x00}},
        {"touch on", maker<SetTouchStatusCmd>(kHandle, 1), 0x2C82, {0x00, 0x00, 0x01}},
        {"power-off", maker<GetAutoPowerOffStatusCmd>(kHandle), 0x2C83, {0x01, 0x00}},
        {"power-off after 30",
         maker<SetAutoPowerOffStatusCmd>(kHandle, 30),
         0x2C82,
         {0x01, 0x00, 0x01, 0x00, 0x1E, 0x00}},
        {"power-off interval 0: off",
         maker<SetAutoPowerOffStatusCmd>(kHandle, 0),
         0x2C82,
         {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"power-off interval -5: off, low bits sent",
         maker<SetAutoPowerOffStatusCmd>(kHandle, -5),
         0x2C82,
         {0x01, 0x00, 0x00, 0x00, 0xFB, 0xFF}},
        {"power-off interval 70000: low 16 bits",
         maker<SetAutoPowerOffStatusCmd>(kHandle, 70000),
         0x2C82,
         {0x01, 0x00, 0x01, 0x00, 0x70, 0x11}},
        {"play/pause", maker<GetAutoPlayPauseStatusCmd>(kHandle), 0x2C83, {0x02, 0x00}},
        {"play/pause off", maker<SetAutoPlayPauseStatusCmd>(kHandle, 0), 0x2C82, {0x02, 0x00, 0x00}},
        {"sidetone level", maker<GetSidetoneLevelCmd>(kHandle), 0x2C83, {0x06, 0x00}},
        {"sidetone level 0x0105", maker<SetSidetoneLevelCmd>(kHandle, 0x0105), 0x2C82, {0x06, 0x00, 0x05, 0x01}},
        {"sidetone", maker<GetSidetoneStateCmd>(kHandle), 0x2C83, {0x07, 0x00}},
        {"sidetone on", maker<SetSidetoneStateCmd>(kHandle, 1), 0x2C82, {0x07, 0x00, 0x01}},
        {"voice prompts", maker<GetVoicePromptsStatusCmd>(kHandle), 0x2C83, {0x09, 0x00}},
        {"voice prompts 2", maker<SetVoicePromptsStatusCmd>(kHandle, 2), 0x2C82, {0x09, 0x00, 0x02}},
        {"smart switch", maker<GetSmartSwitchStatusCmd>(kHandle), 0x0901, {0x06, 0x00}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.make()->getRaw(), request(0, 0x5A, c.rcpId, c.payload)) << c.name;
    // The model frames, byte for byte.
    EXPECT_EQ(maker<GetTouchStatusCmd>(kHandle)()->getRaw(),
              (Bytes{0x00, 0x05, 0x5A, 0x04, 0x00, 0x83, 0x2C, 0x00, 0x00}));
    EXPECT_EQ(maker<SetAutoPowerOffStatusCmd>(kHandle, 30)()->getRaw(),
              (Bytes{0x00, 0x05, 0x5A, 0x08, 0x00, 0x82, 0x2C, 0x01, 0x00, 0x01, 0x00, 0x1E, 0x00}));
}

TEST(MmiPackets, CommandFrames)
{
    const auto phoneAnswer = [](HandlePhoneCmd& p) { p.mActionCode = 0x003B; };
    runBuildCases({
        {"factory reset", maker<FactoryResetCmd>(kHandle), {0x00, 0x05, 0x5A, 0x04, 0x00, 0x01, 0x11, 0x96, 0x00}},
        {"smart switch 1", maker<SetSmartSwitchStatusCmd>(kHandle, 1), request(0, 0x5A, 0x1101, {0xA4, 0x00})},
        {"smart switch 0", maker<SetSmartSwitchStatusCmd>(kHandle, 0), request(0, 0x5A, 0x1101, {0xA5, 0x00})},
        {"smart switch 2", maker<SetSmartSwitchStatusCmd>(kHandle, 2), request(0, 0x5A, 0x1101, {0xA5, 0x00})},
        {"phone action set by the task", makerWith<HandlePhoneCmd>(phoneAnswer, kHandle),
         request(0, 0x5A, 0x1101, {0x3B, 0x00})},
        {"phone action left at 0", maker<HandlePhoneCmd>(kHandle), request(0, 0x5A, 0x1101, {0x00, 0x00})},
        {"find me",
         maker<SetFindMeCmd>(kHandle, 1, 0, 2),
         {0x00, 0x05, 0x5A, 0x05, 0x00, 0x01, 0x2C, 0x01, 0x00, 0x02}},
        {"sealing test", maker<GetSealingStatusCmd>(kHandle), {0x00, 0x05, 0x5A, 0x04, 0x00, 0x13, 0x0E, 0x00, 0x01}},
        {"reclaim 6", maker<ReclaimMmiNvKeyCmd>(kHandle, 6u), {0x00, 0x05, 0x5A, 0x04, 0x00, 0x03, 0x0A, 0x06, 0x00}},
        {"reclaim 0x12345: low 16 bits", maker<ReclaimMmiNvKeyCmd>(kHandle, 0x12345u),
         request(0, 0x5A, 0x0A03, {0x45, 0x23})},
    });
    const GetSealingStatusCmd sealing(1);
    EXPECT_EQ(sealing.mTag, "GetSealingStatusCmd(0x0001)");
    EXPECT_EQ(sealing.mTimeoutMs, 10000u);
    EXPECT_EQ(sealing.mMaxRetry, 1u);
    EXPECT_EQ(GetTouchStatusCmd(1).mTag, "GetTouchStatusCmd(0x0001)");
}

TEST(MmiPackets, Answers)
{
    const auto sealingAnswer = [](std::uint8_t status, std::uint8_t mode, std::size_t length) {
        Bytes tail = {status, mode};
        for (std::size_t i = tail.size(); i + 6 < length; ++i) tail.push_back(static_cast<std::uint8_t>(0xB0 + i));
        return answer(0x5D, 0x0E13, tail);
    };
    runParseCases({
        {"play/pause",
         maker<GetAutoPlayPauseStatusCmd>(kHandle),
         moduleAnswer(0x2C83, 2, {0x01}),
         true,
         kFresh,
         true,
         {{0x01}}},
        // Several module reads may be outstanding at once: the echoed module number sorts the answers.
        {"play/pause gets the sidetone answer",
         maker<GetAutoPlayPauseStatusCmd>(kHandle),
         moduleAnswer(0x2C83, 7, {0x01}),
         false,
         kFresh,
         true,
         {}},
        {"sidetone takes it",
         maker<GetSidetoneStateCmd>(kHandle),
         moduleAnswer(0x2C83, 7, {0x01}),
         true,
         kFresh,
         true,
         {{0x01}}},
        {"touch read without its value",
         maker<GetTouchStatusCmd>(kHandle),
         moduleAnswer(0x2C83, 0, {}),
         false,
         kShort,
         false,
         {}},
        {"touch read refused",
         maker<GetTouchStatusCmd>(kHandle),
         moduleAnswer(0x2C83, 0, {0x01}, 0x02),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
        {"sidetone level",
         maker<GetSidetoneLevelCmd>(kHandle),
         moduleAnswer(0x2C83, 6, {0x05, 0x01}),
         true,
         kFresh,
         true,
         {{0x05, 0x01}}},
        {"power-off interval: bytes 11-12",
         maker<GetAutoPowerOffStatusCmd>(kHandle),
         moduleAnswer(0x2C83, 1, {0x01, 0x00, 0x1E, 0x00}),
         true,
         kFresh,
         true,
         {{0x1E, 0x00}}},
        {"power-off answer without the interval",
         maker<GetAutoPowerOffStatusCmd>(kHandle),
         moduleAnswer(0x2C83, 1, {0x01, 0x00, 0x1E}),
         false,
         kShort,
         true,
         {}},
        {"voice prompts written",
         maker<SetVoicePromptsStatusCmd>(kHandle, 1),
         moduleAnswer(0x2C82, 9, {}),
         true,
         kFresh,
         true,
         {}},
        {"sidetone level written, other module",
         maker<SetSidetoneLevelCmd>(kHandle, 5),
         moduleAnswer(0x2C82, 7, {}),
         false,
         kFresh,
         true,
         {}},
        {"smart switch",
         maker<GetSmartSwitchStatusCmd>(kHandle),
         statusAnswer(6, 0x00, {0x01}),
         true,
         kFresh,
         true,
         {{0x01}}},
        {"smart switch, failed status in byte 8",
         maker<GetSmartSwitchStatusCmd>(kHandle),
         statusAnswer(6, 0x01, {0x01}),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
        {"smart switch, another item",
         maker<GetSmartSwitchStatusCmd>(kHandle),
         statusAnswer(5, 0x00, {0x01}),
         false,
         kFresh,
         true,
         {}},
        {"sealing test: bytes 19-20 whatever the status",
         maker<GetSealingStatusCmd>(kHandle),
         sealingAnswer(0x07, 0, 21),
         true,
         kFresh,
         true,
         {{0xBD, 0xBE}}},
        {"sealing answer of 20 bytes",
         maker<GetSealingStatusCmd>(kHandle),
         sealingAnswer(0x00, 0, 20),
         false,
         kShort,
         false,
         {}},
        {"sealing answer for another mode",
         maker<GetSealingStatusCmd>(kHandle),
         sealingAnswer(0x00, 1, 21),
         false,
         kFresh,
         true,
         {}},
        {"reclaim accepts any status",
         maker<ReclaimMmiNvKeyCmd>(kHandle, 6u),
         answer(0x5B, 0x0A03, {0x01}),
         true,
         kFresh,
         true,
         {}},
        {"factory reset", maker<FactoryResetCmd>(kHandle), answer(0x5B, 0x1101, {0x00}), true, kFresh, true, {}},
        {"find me refused",
         maker<SetFindMeCmd>(kHandle, 1, 1, 0),
         answer(0x5B, 0x2C01, {0x03}),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
    });
}
