#include "PacketTestSupport.h"

#include "chipsdk/command/fota/EraseStatusResult.h"
#include "chipsdk/command/fota/GetStoragePartitionSHA256Result.h"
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

#include <gtest/gtest.h>

#include <functional>

using namespace chipsdk;
using namespace packettest;

namespace {

constexpr std::uint16_t kHandle = 0x0600;

class FotaPacketsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mData = freshFotaData(kHandle);
        mData->mAgentStorageType = 0x01;
        mData->mPartnerStorageType = 0x02;
    }

    std::shared_ptr<FotaData> mData;
};

template <typename Packet>
std::function<std::shared_ptr<BaseRcpPacket>()> build(std::function<void(Packet&)> set = nullptr)
{
    return [set] {
        auto packet = std::make_shared<Packet>(kHandle);
        packet->mHeaderFlags = 0x10;
        if (set) set(*packet);
        packet->genRcpPacket();
        return std::shared_ptr<BaseRcpPacket>(packet);
    };
}

std::array<std::uint8_t, 256> pageOf(std::uint8_t fill)
{
    std::array<std::uint8_t, 256> page{};
    page.fill(fill);
    return page;
}

} // namespace

TEST_F(FotaPacketsTest, RequestFrames)
{
    mData->mFotaMode = FotaMode::Adaptive;
    const Bytes page = StoragePageData(0x5C, 0x12000, pageOf(0xA5)).toRaw();
    const struct {
        const char* name;
        std::function<std::shared_ptr<BaseRcpPacket>()> make;
        std::uint8_t type;
        std::uint16_t id;
        Bytes payload;
    } cases[] = {
        {"inquiry", build<RcpFotaInquiry>(), 0x5A, 0x1C00, {0x00}},
        {"start, paired, adaptive", build<RcpFotaStart>([](auto& p) { p.mDual = true; }), 0x5A, 0x1C08, {0x03, 0x02}},
        {"start, single", build<RcpFotaStart>(), 0x5A, 0x1C08, {0x01, 0x02}},
        {"query state", build<RcpFotaQueryState>(), 0x5A, 0x1C04, {}},
        {"write state", build<RcpWriteState>([](auto& p) { p.mFotaState = 0x70211; }), 0x5A, 0x1C06, {0x11, 0x02}},
        {"start transaction", build<RcpStartTransaction>(), 0x5A, 0x1C0A, {}},
        {"commit", build<RcpCommit>(), 0x5A, 0x1C02, {0x00}},
        {"cancel", build<RcpCancel>(), 0x5A, 0x1C03, {0x80, 0x01, 0x00}},
        {"cancel, paired",
         build<RcpCancel>([](auto& p) {
             p.mDual = true;
             p.mCancelParam = 0x1207;
         }),
         0x5A,
         0x1C03,
         {0x80, 0x03, 0x07}},
        {"stop", build<RcpStop>(), 0x5B, 0x1C03, {0x00}},
        {"stop indication",
         build<RcpStopInd>([](auto& p) {
             p.mStopBytes = {0x01, 0x02, 0x03};
         }),
         0x5D,
         0x1C03,
         {0x01, 0x02, 0x03}},
        {"ping, client",
         build<RcpFotaPing>([](auto& p) { p.mAgentClient = AgentClientEnum::CLIENT; }),
         0x5A,
         0x1C1B,
         {0x01, 0x01}},
        {"integrity, agent", build<RcpCheckIntegrity>(), 0x5A, 0x1C01, {0x01, 0x00, 0x01}},
        {"integrity, client",
         build<RcpCheckIntegrity>([](auto& p) { p.mAgentClient = AgentClientEnum::CLIENT; }),
         0x5A,
         0x1C01,
         {0x01, 0x01, 0x02}},
        {"battery",
         build<RcpGetBattery>([](auto& p) { p.mAgentClient = AgentClientEnum::CLIENT; }),
         0x5A,
         0x0CD6,
         {0x01}},
        {"version", build<RcpGetAgentClientVersion>(), 0x5A, 0x1C07, {0x00}},
        {"connection state", build<RcpCheckConnState>(), 0x5A, 0x2C80, {}},
        {"MMI state", build<RcpGetMmiState>(), 0x5A, 0x2C80, {}},
        {"erase status", build<RcpStorageGetPartitionErasedStatus>([](auto& p) {
             p.mRole = 1;
             p.mPartitionAddress = 0x10000;
             p.mPartitionLength = 0x80000;
         }),
         0x5A, 0x0433, concat({{0x01, 0x01}, le32(0x10000), le32(0x80000)})},
        {"digest", build<RcpGetStoragePartitionSHA256>([](auto& p) {
             p.mPartitionAddress = 0x12000;
             p.mPartitionLength = 0x1000;
         }),
         0x5A, 0x0431, concat({{0x01, 0x00}, le32(0x12000), le32(0x1000)})},
        {"page program",
         build<RcpStoragePageProgram>([](auto& p) { p.mPages = {StoragePageData(0x5C, 0x12000, pageOf(0xA5))}; }), 0x5A,
         0x0402, concat({{0x01, 0x01}, page})},
        {"diff erase", build<RcpDiffFlashPartitionEraseStorage>([](auto& p) {
             p.mEraseAddress = 0x10000;
             p.mEraseLength = 0x8000;
         }),
         0x5A, 0x0404, concat({{0x01}, le32(0x8000), le32(0x10000)})},
    };
    for (const auto& c : cases) EXPECT_EQ(c.make()->getRaw(), request(0x10, c.type, c.id, c.payload)) << c.name;
}

TEST_F(FotaPacketsTest, PageProgramCarriesThePagesItHas)
{
    RcpStoragePageProgram packet(kHandle);
    packet.mPages = {StoragePageData(0x11, 0x20000, pageOf(1)), StoragePageData(0x22, 0x20100, pageOf(2))};
    packet.mPageCount = 3; // one more than the list holds
    packet.genRcpPacket();
    EXPECT_EQ(packet.mFirstPageAddress, 0x20000u);
    EXPECT_EQ(packet.mPayload.size(), 2u + 2 * 261u);
    EXPECT_EQ(packet.mPayload[1], 2);
    EXPECT_EQ(Bytes(packet.mPayload.begin() + 2, packet.mPayload.begin() + 7), (Bytes{0x11, 0x00, 0x00, 0x02, 0x00}));
    EXPECT_EQ(packet.mPayload[2 + 261], 0x22);
}

TEST_F(FotaPacketsTest, SimpleAnswers)
{
    const auto agent = [](auto& p) { p.mAgentClient = AgentClientEnum::AGENT; };
    const auto client = [](auto& p) { p.mAgentClient = AgentClientEnum::CLIENT; };
    runParseCases({
        {"query state",
         build<RcpFotaQueryState>(),
         answer(0x5B, 0x1C04, {0x00, 0x11, 0x02}),
         true,
         kFresh,
         true,
         {{0x11, 0x02}}},
        {"query state cut short",
         build<RcpFotaQueryState>(),
         answer(0x5B, 0x1C04, {0x00, 0x11}),
         false,
         kShort,
         true,
         {}},
        {"start answers as an indication", build<RcpFotaStart>(), answer(0x5D, 0x1C08, {0x00}), true, kFresh, true, {}},
        {"start answered as a response",
         build<RcpFotaStart>(),
         answer(0x5B, 0x1C08, {0x00}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_TYPE,
         false,
         {}},
        {"commit", build<RcpCommit>(), answer(0x5B, 0x1C02, {0x00}), true, kFresh, true, {}},
        {"commit refused", build<RcpCommit>(), answer(0x5B, 0x1C02, {0x03}), false, ErrorDef::COMMIT_FAIL, false, {}},
        {"commit, other id", build<RcpCommit>(), answer(0x5B, 0x1C06, {0x00}), false, ErrorDef::COMMIT_FAIL, true, {}},
        {"cancel refused",
         build<RcpCancel>(),
         answer(0x5B, 0x1C03, {0x01}),
         false,
         ErrorDef::DEVICE_CANCELLED,
         false,
         {}},
        {"integrity",
         build<RcpCheckIntegrity>(),
         answer(0x5D, 0x1C01, {0x00, 0x01, 0x05, 0x01}),
         true,
         kFresh,
         true,
         {{0x05}}},
        {"integrity cut short",
         build<RcpCheckIntegrity>(),
         answer(0x5D, 0x1C01, {0x00, 0x01}),
         false,
         kShort,
         true,
         {}},
        {"battery above threshold",
         build<RcpGetBattery>(agent),
         answer(0x5D, 0x0CD6, {0x00, 0x00, 50}),
         true,
         kFresh,
         true,
         {{50}}},
        {"battery low",
         build<RcpGetBattery>(agent),
         answer(0x5D, 0x0CD6, {0x00, 0x00, 49}),
         true,
         ErrorDef::BATTERY_LEVEL_LOW,
         false,
         {},
         10015},
        {"partner battery low",
         build<RcpGetBattery>(client),
         answer(0x5D, 0x0CD6, {0x00, 0x01, 10}),
         true,
         ErrorDef::PARTNER_BATTERY_LEVEL_LOW,
         false,
         {},
         10015},
        {"battery of the other side",
         build<RcpGetBattery>(agent),
         answer(0x5D, 0x0CD6, {0x00, 0x01, 80}),
         false,
         kFresh,
         true,
         {}},
        {"battery cut short", build<RcpGetBattery>(agent), answer(0x5D, 0x0CD6, {0x00, 0x00}), false, kShort, true, {}},
        {"version",
         build<RcpGetAgentClientVersion>(),
         answer(0x5D, 0x1C07, {0x00, 0x00, 0x03, 'v', '1', '2'}),
         true,
         kFresh,
         true,
         {{'v', '1', '2'}}},
        {"version empty",
         build<RcpGetAgentClientVersion>(),
         answer(0x5D, 0x1C07, {0x00, 0x00, 0x00}),
         false,
         kFresh,
         true,
         {}},
        {"version longer than the answer",
         build<RcpGetAgentClientVersion>(),
         answer(0x5D, 0x1C07, {0x00, 0x00, 0x05, 'v', '1'}),
         false,
         kShort,
         true,
         {}},
        {"partner connected", build<RcpCheckConnState>(), answer(0x5B, 0x2C80, {0x03}), true, kFresh, true, {{0x03}}},
        {"partner not connected",
         build<RcpCheckConnState>(),
         answer(0x5B, 0x2C80, {0x02}),
         true,
         ErrorDef::REMOTE_NOT_CONNECTED,
         false,
         {{0x02}},
         5002},
        {"MMI state", build<RcpGetMmiState>(), answer(0x5B, 0x2C80, {0x07}), true, kFresh, true, {{0x07}}, 5002},
        {"MMI state without the byte",
         build<RcpGetMmiState>(),
         answer(0x5B, 0x2C80, {}),
         false,
         kShort,
         false,
         {},
         5002},
    });
}

TEST_F(FotaPacketsTest, BatteryThresholdComesFromTheUpdateState)
{
    mData->mBatteryThreshold = 0x150; // only the low byte counts: 0x50
    runParseCases({
        {"below the low byte",
         build<RcpGetBattery>(),
         answer(0x5D, 0x0CD6, {0x00, 0x00, 0x4F}),
         true,
         ErrorDef::BATTERY_LEVEL_LOW,
         false,
         {},
         10015},
        {"at the low byte",
         build<RcpGetBattery>(),
         answer(0x5D, 0x0CD6, {0x00, 0x00, 0x50}),
         true,
         kFresh,
         true,
         {{0x50}}},
    });
}

TEST_F(FotaPacketsTest, StorageAnswers)
{
    const auto eraseStatus = build<RcpStorageGetPartitionErasedStatus>([](auto& p) {
        p.mRole = 1;
        p.mPartitionAddress = 0x10000;
        p.mPartitionLength = 0x10000;
    });
    const auto eraseAnswer = [](std::uint8_t role, std::uint32_t address, std::uint16_t declared, const Bytes& bitmap) {
        return answer(0x5D, 0x0433, concat({{0x00, 0x01, role}, le32(address), le32(0x10000), le16(declared), bitmap}));
    };
    const auto digestPacket = build<RcpGetStoragePartitionSHA256>([](auto& p) { p.mPartitionAddress = 0x12000; });
    Bytes digest(32);
    for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(i);
    const auto digestAnswer = [](std::uint32_t address, const Bytes& bytes) {
        return answer(0x5D, 0x0431, concat({{0x00, 0x01, 0x00}, le32(address), le32(0x1000), bytes}));
    };
    const auto program = build<RcpStoragePageProgram>([](auto& p) {
        p.mPages = {StoragePageData(1, 0x20000, pageOf(1)), StoragePageData(2, 0x20100, pageOf(2))};
        p.mPageCount = 2;
    });
    const auto programAnswer = [](std::uint8_t count, const Bytes& addresses) {
        return answer(0x5B, 0x0402, concat({{0x00, 0x01, count}, addresses}));
    };
    const auto erase = build<RcpDiffFlashPartitionEraseStorage>([](auto& p) {
        p.mEraseAddress = 0x10000;
        p.mEraseLength = 0x8000;
    });
    const auto eraseEcho = [](std::uint32_t address) {
        return answer(0x5D, 0x0404, concat({{0x00, 0x01}, le32(0x8000), le32(address)}));
    };

    runParseCases({
        {"erase status of another block",
         eraseStatus,
         eraseAnswer(1, 0x20000, 2, {0xAA, 0xBB}),
         false,
         kFresh,
         true,
         {}},
        {"erase status of another side",
         eraseStatus,
         eraseAnswer(0, 0x10000, 2, {0xAA, 0xBB}),
         false,
         kFresh,
         true,
         {}},
        {"erase bitmap longer than the answer",
         eraseStatus,
         eraseAnswer(1, 0x10000, 10, {0xAA, 0xBB}),
         false,
         kShort,
         true,
         {}},
        {"digest", digestPacket, digestAnswer(0x12000, digest), true, kFresh, true, {{}}},
        {"digest of another block", digestPacket, digestAnswer(0x13000, digest), false, kFresh, true, {}},
        {"digest cut short", digestPacket, digestAnswer(0x12000, Bytes(31, 0)), false, kShort, true, {}},
        {"pages programmed", program, programAnswer(2, concat({le32(0x20000), le32(0x20100)})), true, kFresh, true, {}},
        {"other pages programmed",
         program,
         programAnswer(2, concat({le32(0x20200), le32(0x20300)})),
         false,
         kFresh,
         true,
         {}},
        {"page addresses cut short",
         program,
         programAnswer(3, concat({le32(0x20000), le32(0x20100)})),
         false,
         kShort,
         true,
         {}},
        {"no page programmed", program, programAnswer(0, {}), false, kFresh, true, {}},
        {"erase echo", erase, eraseEcho(0x10000), true, kFresh, true, {}},
        {"erase echo of another range", erase, eraseEcho(0x18000), false, kFresh, true, {}},
    });
    EXPECT_EQ(mData->mPartnerEraseBitCount, 0u);
}

TEST_F(FotaPacketsTest, EraseStatusCountsBlocksPerSide)
{
    for (const std::uint8_t role : {0, 1}) {
        RcpStorageGetPartitionErasedStatus packet(kHandle);
        packet.mRole = role;
        packet.mPartitionAddress = 0x10000;
        packet.mPartitionLength = 0x10000;
        packet.genRcpPacket();
        Bytes response =
            answer(0x5D, 0x0433, concat({{0x00, 0x01, role}, le32(0x10000), le32(0x10000), le16(2), {0xF0, 0x0F}}));
        ASSERT_TRUE(packet.respParser(response));
        ASSERT_EQ(packet.getResult().size(), 1u);
        const auto result = std::dynamic_pointer_cast<EraseStatusResult>(packet.getResult().front());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->mIsPartner, role == 1);
        EXPECT_EQ(role == 0 ? result->mAgentEraseStatus : result->mPartnerEraseStatus, (Bytes{0xF0, 0x0F}));
        EXPECT_TRUE((role == 0 ? result->mPartnerEraseStatus : result->mAgentEraseStatus).empty());
        EXPECT_EQ(result->mResultBytes, (role == 0 ? Bytes{0xF0, 0x0F} : Bytes{}));
    }
    EXPECT_EQ(mData->mAgentEraseBitCount, 16u);
    EXPECT_EQ(mData->mPartnerEraseBitCount, 16u);
}

TEST_F(FotaPacketsTest, DigestResultCarriesAddressDigestAndRole)
{
    RcpGetStoragePartitionSHA256 packet(kHandle);
    packet.mRole = 1;
    packet.mPartitionAddress = 0x12000;
    packet.genRcpPacket();
    Bytes digest(32);
    for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(0xE0 + i);
    Bytes response = answer(0x5D, 0x0431, concat({{0x00, 0x01, 0x01}, le32(0x12000), le32(0x1000), digest}));
    ASSERT_TRUE(packet.respParser(response));
    const auto result = std::dynamic_pointer_cast<GetStoragePartitionSHA256Result>(packet.getResult().at(0));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->mPartitionAddress, 0x12000u);
    EXPECT_EQ(Bytes(result->mSha256.begin(), result->mSha256.end()), digest);
    EXPECT_EQ(result->mRole, 1);
}

TEST_F(FotaPacketsTest, StorageTypeIsTakenWhenThePacketIsMade)
{
    mData->mAgentStorageType = 0x07;
    RcpDiffFlashPartitionEraseStorage packet(kHandle);
    mData->mAgentStorageType = 0x09;
    packet.genRcpPacket();
    EXPECT_EQ(packet.mPayload.at(0), 0x07);
    EXPECT_EQ(RcpStoragePageProgram(kHandle).mStorageType, 0x09);
}
