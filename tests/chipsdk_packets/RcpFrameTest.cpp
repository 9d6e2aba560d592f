#include "PacketTestSupport.h"

#include "chipsdk/command/BaseFotaRcpPacket.h"
#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/command/fota/RcpFotaInquiry.h"
#include "chipsdk/command/fota/RcpStop.h"
#include "chipsdk/command/fota/RcpStopInd.h"
#include "chipsdk/command/relay_fota/DualRcpWriteState.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"

#include <gtest/gtest.h>

using namespace chipsdk;
using namespace packettest;

namespace {

// A registry with an LE Audio device behind a dongle (0x0105), a dongle headset with the default
// recipient byte (0x0200) and one whose role query stored 0x81 (0x0300).
class RcpFrameTest : public ::testing::Test {
protected:
    RcpFrameTest() : mRegistry(std::make_shared<InMemoryDeviceRegistry>()), mScope(mRegistry)
    {
        mRegistry->addDevice(0x0105)->SetConnectionMode(1);
        mRegistry->addDevice(0x0200);
        mRegistry->addDevice(0x0300)->SetRoleByte(0x81);
    }

    std::shared_ptr<InMemoryDeviceRegistry> mRegistry;
    ScopedDeviceRegistry mScope;
};

struct FrameCase {
    const char* name;
    int route;
    std::uint16_t handle;
    std::uint8_t flags;
    std::uint8_t type;
    Bytes payload;
    MarloRelayDst relay;
    Bytes frame;
};

} // namespace

TEST_F(RcpFrameTest, FramesForEveryRoute)
{
    const FrameCase cases[] = {
        {"local, empty payload", 0, 0x0100, 0x00, 0x5A, {}, {}, {0x00, 0x05, 0x5A, 0x02, 0x00, 0x04, 0x1C}},
        {"partner relay with flags",
         2,
         0x0100,
         0x10,
         0x5A,
         {},
         {0xD0, 0xD1},
         {0x00, 0x15, 0x5A, 0x0A, 0x00, 0x01, 0x0D, 0xD0, 0xD1, 0x15, 0x5A, 0x02, 0x00, 0x04, 0x1C}},
        {"LE Audio remote: handle low byte", 1, 0x0105, 0x00, 0x5A, {}, {}, {0x05, 0x05, 0x5A, 0x02, 0x00, 0x04, 0x1C}},
        {"dongle headset: default role byte",
         1,
         0x0200,
         0x00,
         0x5A,
         {},
         {},
         {0x80, 0x05, 0x5A, 0x02, 0x00, 0x04, 0x1C}},
        {"dongle headset: stored role byte", 1, 0x0300, 0x00, 0x5A, {}, {}, {0x81, 0x05, 0x5A, 0x02, 0x00, 0x04, 0x1C}},
        {"remote partner relay with payload",
         3,
         0x0105,
         0x00,
         0x5A,
         {0xAA, 0xBB},
         {0x02, 0x03},
         {0x05, 0x05, 0x5A, 0x0C, 0x00, 0x01, 0x0D, 0x02, 0x03, 0x05, 0x5A, 0x04, 0x00, 0x04, 0x1C, 0xAA, 0xBB}},
        {"Bluetooth HID", 7, 0x0100, 0x10, 0x5A, {0x01}, {}, {0x00, 0x15, 0x5A, 0x03, 0x00, 0x04, 0x1C, 0x01}},
        {"firmware target value: no recipient byte",
         4,
         0x0100,
         0x00,
         0x5A,
         {},
         {},
         {0x05, 0x5A, 0x02, 0x00, 0x04, 0x1C}},
        {"unknown device behind a dongle", 1, 0x0900, 0x00, 0x5A, {}, {}, {0x80, 0x05, 0x5A, 0x02, 0x00, 0x04, 0x1C}},
        {"indication with payload",
         0,
         0x0100,
         0x00,
         0x5D,
         {0x01, 0x02, 0x03},
         {},
         {0x00, 0x05, 0x5D, 0x05, 0x00, 0x04, 0x1C, 0x01, 0x02, 0x03}},
    };
    for (const auto& c : cases) {
        mRegistry->setRelayDst(c.relay);
        BaseRcpPacket packet(c.handle);
        packet.mCmdRecipient = static_cast<MarloCmdRecipient>(c.route);
        packet.mHeaderFlags = c.flags;
        EXPECT_EQ(packet.genRcpPacket(0x1C04, c.type, c.payload), c.frame) << c.name;
        EXPECT_EQ(packet.getRaw(), c.frame) << c.name;
        // Building again gives the same frame, never a doubled one.
        EXPECT_EQ(packet.genRawRcpPacket(), c.frame) << c.name;
    }
}

TEST_F(RcpFrameTest, PayloadTooLongForTheLengthFieldBuildsNothing)
{
    BaseRcpPacket fits(0x0100);
    const auto frame = fits.genRcpPacket(0x1C04, 0x5A, Bytes(65533, 0xEE));
    ASSERT_EQ(frame.size(), 1u + 6u + 65533u);
    EXPECT_EQ(frame[3], 0xFF);
    EXPECT_EQ(frame[4], 0xFF);

    BaseRcpPacket tooLong(0x0100);
    EXPECT_TRUE(tooLong.genRcpPacket(0x1C04, 0x5A, Bytes(65534, 0xEE)).empty());
    EXPECT_TRUE(tooLong.getRaw().empty());

    BaseRcpPacket relayedTooLong(0x0100);
    relayedTooLong.mCmdRecipient = RECIPIENT_LOCAL_PARTNER;
    EXPECT_TRUE(relayedTooLong.genRcpPacket(0x1C04, 0x5A, Bytes(65526, 0xEE)).empty());
}

TEST_F(RcpFrameTest, DefaultsTagsAndResponseNeed)
{
    BaseRcpPacket plain(0x10100); // only the low 16 bits are the handle
    EXPECT_EQ(plain.mHandle, 0x0100);
    EXPECT_EQ(plain.mTimeoutMs, 2000u);
    EXPECT_EQ(plain.mMaxRetry, 3u);
    EXPECT_EQ(plain.mFailResultCode, 0xFFFFFFFFu);
    EXPECT_EQ(plain.mErrorCode, ErrorDef::RESPONSE_TIMEOUT);
    EXPECT_EQ(plain.mMinRespLength, 7u);
    EXPECT_EQ(plain.mStatusIndex, 6u);
    EXPECT_TRUE(plain.isNeedResp());
    EXPECT_EQ(BaseFotaRcpPacket(1).mTimeoutMs, 9000u);

    EXPECT_EQ(RcpFotaInquiry(1).mTag, "RcpFotaInquiry(0x0001)");
    EXPECT_EQ(DualRcpWriteState(0x0100).mTag, "RcpDualWriteState(0x0100)");
    EXPECT_FALSE(RcpStop(1).isNeedResp());
    EXPECT_FALSE(RcpStopInd(1).isNeedResp());
}

namespace {

struct CheckCase {
    const char* name;
    int route;
    std::uint16_t handle;
    bool skipStatus;
    Bytes response;
    bool accepted;
    ErrorDef error;
    bool statusPass;
    Bytes pure;
};

const Bytes kGoodInner{0x05, 0x5B, 0x03, 0x00, 0x04, 0x1C, 0x00};

} // namespace

TEST_F(RcpFrameTest, ResponseChecksInOrder)
{
    const auto relayed = [](std::uint8_t outerType, std::uint16_t relayId, const Bytes& inner) {
        return concat({{0x00, 0x05, outerType},
                       le16(static_cast<std::uint16_t>(inner.size() + 4)),
                       le16(relayId),
                       {0xD0, 0xD1},
                       inner});
    };
    const auto withoutRecipient = [](const Bytes& response) { return Bytes(response.begin() + 1, response.end()); };
    const ErrorDef fresh = ErrorDef::RESPONSE_TIMEOUT;
    const CheckCase cases[] = {
        {"matching answer", 0, 0x0100, false, answer(0x5B, 0x1C04, {0x00}), true, fresh, true, kGoodInner},
        {"other recipient", 0, 0x0100, false, answer(0x5B, 0x1C04, {0x00}, 0x01), false, fresh, false, {}},
        {"empty response", 0, 0x0100, false, {}, false, ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH, false, {}},
        {"six stripped bytes",
         0,
         0x0100,
         false,
         answer(0x5B, 0x1C04, {}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH,
         false,
         {0x05, 0x5B, 0x02, 0x00, 0x04, 0x1C}},
        {"six stripped bytes of another type",
         0,
         0x0100,
         false,
         answer(0x5D, 0x1C04, {}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH,
         false,
         {0x05, 0x5D, 0x02, 0x00, 0x04, 0x1C}},
        {"wrong type",
         0,
         0x0100,
         false,
         answer(0x5D, 0x1C04, {0x00}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_TYPE,
         false,
         {0x05, 0x5D, 0x03, 0x00, 0x04, 0x1C, 0x00}},
        {"failed status",
         0,
         0x0100,
         false,
         answer(0x5B, 0x1C04, {0x01}),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {0x05, 0x5B, 0x03, 0x00, 0x04, 0x1C, 0x01}},
        {"failed status not checked",
         0,
         0x0100,
         true,
         answer(0x5B, 0x1C04, {0x01}),
         true,
         fresh,
         true,
         {0x05, 0x5B, 0x03, 0x00, 0x04, 0x1C, 0x01}},
        {"other id",
         0,
         0x0100,
         false,
         answer(0x5B, 0x1C05, {0x00}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_ID,
         true,
         {0x05, 0x5B, 0x03, 0x00, 0x05, 0x1C, 0x00}},
        {"relayed answer", 2, 0x0100, false, relayed(0x5D, 0x0D01, kGoodInner), true, fresh, true, kGoodInner},
        {"relayed answer of outer type 5B",
         2,
         0x0100,
         false,
         relayed(0x5B, 0x0D01, kGoodInner),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_TYPE,
         false,
         {}},
        {"relayed answer of another outer id",
         2,
         0x0100,
         false,
         relayed(0x5D, 0x0D02, kGoodInner),
         false,
         fresh,
         false,
         {}},
        {"relay wrapper cut short",
         2,
         0x0100,
         false,
         {0x00, 0x05, 0x5D, 0x0A, 0x00, 0x01, 0x0D},
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH,
         false,
         {}},
        {"LE Audio remote", 1, 0x0105, false, answer(0x5B, 0x1C04, {0x00}, 0x05), true, fresh, true, kGoodInner},
        {"LE Audio remote, dongle byte", 1, 0x0105, false, answer(0x5B, 0x1C04, {0x00}, 0x80), false, fresh, false, {}},
        {"dongle headset", 1, 0x0300, false, answer(0x5B, 0x1C04, {0x00}, 0x81), true, fresh, true, kGoodInner},
        {"device gone from the registry",
         1,
         0x0900,
         false,
         answer(0x5B, 0x1C04, {0x00}, 0x80),
         false,
         fresh,
         false,
         {}},
        {"no recipient byte for a firmware target value", 4, 0x0100, false,
         withoutRecipient(answer(0x5B, 0x1C04, {0x00})), true, fresh, true, kGoodInner},
        {"Bluetooth HID", 7, 0x0100, false, answer(0x5B, 0x1C04, {0x00}), true, fresh, true, kGoodInner},
    };
    for (const auto& c : cases) {
        BaseRcpPacket packet(c.handle);
        packet.mCmdRecipient = static_cast<MarloCmdRecipient>(c.route);
        packet.mSkipStatusCheck = c.skipStatus;
        packet.genRcpPacket(0x1C04, 0x5A);
        Bytes response = c.response;
        EXPECT_EQ(packet.respParser(response), c.accepted) << c.name;
        EXPECT_EQ(packet.mErrorCode, c.error) << c.name;
        EXPECT_EQ(packet.isStatusPass(), c.statusPass) << c.name;
        EXPECT_EQ(packet.mPureResp, c.pure) << c.name;
        EXPECT_TRUE(packet.getResult().empty()) << c.name;
    }
}

TEST_F(RcpFrameTest, FirmwareParserReadsTheBusyBitInAdaptiveMode)
{
    constexpr std::uint16_t kHandle = 0x0400;
    auto data = freshFotaData(kHandle);
    data->mFotaMode = FotaMode::Adaptive;

    BaseFotaRcpPacket packet(kHandle);
    packet.genRcpPacket(0x1C04, 0x5A);

    Bytes busy = answer(0x5B, 0x1C04, {0x80});
    EXPECT_TRUE(packet.respParser(busy));
    EXPECT_EQ(data->mIsActive, 0u);
    EXPECT_EQ(packet.mPureResp[6], 0x00);
    EXPECT_EQ(packet.mRespRcpId, 0x1C04);

    Bytes idle = answer(0x5B, 0x1C04, {0x00});
    EXPECT_TRUE(packet.respParser(idle));
    EXPECT_EQ(data->mIsActive, 1u);

    Bytes busyAndFailed = answer(0x5B, 0x1C04, {0x81});
    EXPECT_FALSE(packet.respParser(busyAndFailed));
    EXPECT_EQ(packet.mErrorCode, ErrorDef::ERROR_STATUS);
    EXPECT_EQ(data->mIsActive, 0u);

    // The id of an answer to another command is kept, and the answer refused.
    Bytes otherId = answer(0x5B, 0x1C06, {0x00});
    EXPECT_FALSE(packet.respParser(otherId));
    EXPECT_EQ(packet.mRespRcpId, 0x1C06);
    EXPECT_EQ(packet.mErrorCode, ErrorDef::UNEXPECTED_RESPONSE_RCP_ID);

    data->mFotaMode = FotaMode::Active;
    BaseFotaRcpPacket active(kHandle);
    active.genRcpPacket(0x1C04, 0x5A);
    Bytes busyActive = answer(0x5B, 0x1C04, {0x80});
    EXPECT_FALSE(active.respParser(busyActive));
    EXPECT_EQ(active.mErrorCode, ErrorDef::ERROR_STATUS);
    EXPECT_EQ(data->mIsActive, 1u);
}

TEST_F(RcpFrameTest, RegistryInstallsAndRestores)
{
    const auto device = DeviceRegistry::current()->GetHandlerByHandle(0x0105);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetConnectionMode(), 1);
    {
        ScopedDeviceRegistry empty(nullptr);
        EXPECT_EQ(DeviceRegistry::current()->GetHandlerByHandle(0x0105), nullptr);
        EXPECT_EQ(DeviceRegistry::current()->GetRelayDst().toRaw(), 0);
    }
    EXPECT_EQ(DeviceRegistry::current(), mRegistry);
    mRegistry->removeDevice(0x0105);
    EXPECT_EQ(DeviceRegistry::current()->GetHandlerByHandle(0x0105), nullptr);
}
