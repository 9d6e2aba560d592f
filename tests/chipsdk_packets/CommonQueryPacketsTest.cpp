#include "PacketTestSupport.h"

#include "chipsdk/command/common/GetAgentChannelCmd.h"
#include "chipsdk/command/common/GetAvaDstCmd.h"
#include "chipsdk/command/common/GetDeviceTypeCmd.h"
#include "chipsdk/command/common/RcpGetAwsRole.h"

using namespace chipsdk;
using namespace packettest;

namespace {

constexpr std::uint16_t kHandle = 0x0000;

} // namespace

TEST(CommonQueryPackets, RequestFrames)
{
    runBuildCases({
        {"agent channel", maker<GetAgentChannelCmd>(kHandle), {0x00, 0x05, 0x5A, 0x02, 0x00, 0xD4, 0x0C}},
        {"role", maker<RcpGetAwsRole>(kHandle), {0x00, 0x05, 0x5A, 0x02, 0x00, 0xC4, 0x0C}},
        {"relay destinations", maker<GetAvaDstCmd>(kHandle), {0x00, 0x05, 0x5A, 0x02, 0x00, 0x00, 0x0D}},
        {"device type, older family",
         maker<GetDeviceTypeCmd>(kHandle),
         {0x00, 0x05, 0x5A, 0x06, 0x00, 0x0C, 0x0A, 0xB0, 0xF2, 0xE8, 0x03}},
    });
    EXPECT_EQ(GetAvaDstCmd(1).mTag, "GetAvaDstCmd(0x0001)");
    EXPECT_EQ(GetAvaDstCmd(1).mTimeoutMs, 9000u);
}

TEST(CommonQueryPackets, Answers)
{
    const auto typeRead = [](std::uint8_t status, Bytes tail) {
        return answer(0x5B, 0x0A0C, concat({{status}, le16(0xF2B0), tail}));
    };
    runParseCases({
        {"agent channel",
         maker<GetAgentChannelCmd>(kHandle),
         answer(0x5B, 0x0CD4, {0x00, 0x01}),
         true,
         kFresh,
         true,
         {{0x01}}},
        {"agent channel, failed status",
         maker<GetAgentChannelCmd>(kHandle),
         answer(0x5B, 0x0CD4, {0x01, 0x01}),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
        {"agent channel without its byte",
         maker<GetAgentChannelCmd>(kHandle),
         answer(0x5B, 0x0CD4, {0x00}),
         false,
         kShort,
         false,
         {}},
        // The role answer has no status: byte 6 is never looked at.
        {"role", maker<RcpGetAwsRole>(kHandle), answer(0x5B, 0x0CC4, {0x00, 0x40}), true, kFresh, true, {{0x40}}},
        {"role behind a non-zero byte 6",
         maker<RcpGetAwsRole>(kHandle),
         answer(0x5B, 0x0CC4, {0x07, 0x40}),
         true,
         kFresh,
         true,
         {{0x40}}},
        {"role answer without the role",
         maker<RcpGetAwsRole>(kHandle),
         answer(0x5B, 0x0CC4, {}),
         false,
         kShort,
         true,
         {}},
        {"destinations",
         maker<GetAvaDstCmd>(kHandle),
         answer(0x5B, 0x0D00, {0x05, 0x21, 0x02, 0x22}),
         true,
         kFresh,
         true,
         {{0x05, 0x21, 0x02, 0x22}}},
        {"no destinations", maker<GetAvaDstCmd>(kHandle), answer(0x5B, 0x0D00, {}), true, kFresh, true, {{}}},
        {"device type",
         maker<GetDeviceTypeCmd>(kHandle),
         typeRead(0x00, {0x01, 0x00, 0x01}),
         true,
         kFresh,
         true,
         {{0x01}}},
        {"device type, failed status",
         maker<GetDeviceTypeCmd>(kHandle),
         typeRead(0x01, {0x01, 0x00, 0x01}),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
        {"device type, empty record",
         maker<GetDeviceTypeCmd>(kHandle),
         typeRead(0x00, {0x00, 0x00}),
         true,
         kFresh,
         true,
         {}},
        {"device type declares more than it carries",
         maker<GetDeviceTypeCmd>(kHandle),
         typeRead(0x00, {0x03, 0x00, 0x01}),
         false,
         kShort,
         true,
         {}},
        {"device type of another key",
         maker<GetDeviceTypeCmd>(kHandle),
         answer(0x5B, 0x0A0C, concat({{0x00}, le16(0x183D), {0x01, 0x00, 0x01}})),
         false,
         kFresh,
         true,
         {}},
    });
}
