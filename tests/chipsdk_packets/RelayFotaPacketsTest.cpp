#include "PacketTestSupport.h"

#include "chipsdk/command/relay_fota/DualRcpCommit.h"
#include "chipsdk/command/relay_fota/DualRcpDiffFlashPartitionErase.h"
#include "chipsdk/command/relay_fota/DualRcpQueryState.h"
#include "chipsdk/command/relay_fota/DualRcpStartTransaction.h"
#include "chipsdk/command/relay_fota/DualRcpWriteState.h"
#include "chipsdk/command/relay_fota/FotaDualInfoObj.h"

#include <gtest/gtest.h>

using namespace chipsdk;
using namespace packettest;

namespace {

constexpr std::uint16_t kHandle = 0x0700;

std::unique_ptr<DualRcpDiffFlashPartitionErase> makeErase()
{
    auto packet = std::make_unique<DualRcpDiffFlashPartitionErase>(kHandle);
    packet->mAgentEraseLength = 0x8000;
    packet->mAgentEraseAddress = 0x10000;
    packet->mPartnerEraseLength = 0x4000;
    packet->mPartnerEraseAddress = 0x20000;
    packet->genRcpPacket();
    return packet;
}

Bytes eraseEcho(std::uint32_t agentAddress, std::uint32_t partnerAddress)
{
    return answer(0x5D, 0x0432,
                  concat({{0x00, 0x01}, le32(0x8000), le32(agentAddress), {0x01}, le32(0x4000), le32(partnerAddress)}));
}

} // namespace

TEST(RelayFotaPackets, RequestFrames)
{
    freshFotaData(kHandle);
    DualRcpWriteState write(kHandle);
    write.mFotaState = 0x0211;
    DualRcpQueryState query(kHandle);
    DualRcpStartTransaction start(kHandle);
    DualRcpCommit commit(kHandle);

    EXPECT_EQ(write.genRcpPacket(), request(0, 0x5A, 0x1C13, {0x11, 0x02, 0x11, 0x02}));
    EXPECT_EQ(query.genRcpPacket(), request(0, 0x5A, 0x1C12, {}));
    EXPECT_EQ(start.genRcpPacket(), request(0, 0x5A, 0x1C10, {}));
    // Unlike the single-device commit, the paired commit carries no payload byte.
    EXPECT_EQ(commit.genRcpPacket(), request(0, 0x5A, 0x1C11, {}));
    EXPECT_EQ(makeErase()->mPayload, (Bytes{0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x40,
                                            0x00, 0x00, 0x00, 0x00, 0x02, 0x00}));
    for (const BaseRcpPacket* packet : std::initializer_list<const BaseRcpPacket*>{&write, &query, &start, &commit})
        EXPECT_EQ(packet->mTimeoutMs, 9000u) << packet->mTag;
}

TEST(RelayFotaPackets, Answers)
{
    freshFotaData(kHandle);
    DualRcpQueryState query(kHandle);
    query.genRcpPacket();
    Bytes states = answer(0x5D, 0x1C12, {0x00, 0x11, 0x02, 0x40, 0x02});
    ASSERT_TRUE(query.respParser(states));
    ASSERT_EQ(query.getResult().size(), 1u);
    EXPECT_EQ(query.getResult()[0]->mResultBytes, (Bytes{0x11, 0x02, 0x40, 0x02}));
    Bytes shortStates = answer(0x5D, 0x1C12, {0x00, 0x11, 0x02, 0x40});
    EXPECT_FALSE(query.respParser(shortStates));
    EXPECT_EQ(query.mErrorCode, ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH);

    DualRcpCommit commit(kHandle);
    commit.genRcpPacket();
    Bytes commitFailed = answer(0x5B, 0x1C11, {0x02});
    EXPECT_FALSE(commit.respParser(commitFailed));
    EXPECT_EQ(commit.mErrorCode, ErrorDef::COMMIT_FAIL);
    Bytes committed = answer(0x5B, 0x1C11, {0x00});
    EXPECT_TRUE(commit.respParser(committed));

    const struct {
        const char* name;
        Bytes response;
        bool accepted;
        ErrorDef error;
    } eraseCases[] = {
        {"both addresses echoed", eraseEcho(0x10000, 0x20000), true, ErrorDef::RESPONSE_TIMEOUT},
        {"agent address differs", eraseEcho(0x11000, 0x20000), false, ErrorDef::RESPONSE_TIMEOUT},
        {"partner address differs", eraseEcho(0x10000, 0x21000), false, ErrorDef::RESPONSE_TIMEOUT},
        {"partner side missing", answer(0x5D, 0x0432, concat({{0x00, 0x01}, le32(0x8000), le32(0x10000)})), false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH},
    };
    for (const auto& c : eraseCases) {
        auto packet = makeErase();
        Bytes response = c.response;
        EXPECT_EQ(packet->respParser(response), c.accepted) << c.name;
        EXPECT_EQ(packet->mErrorCode, c.error) << c.name;
        EXPECT_TRUE(packet->getResult().empty()) << c.name;
    }
}

TEST(RelayFotaPackets, DualInfoIsAResultRecord)
{
    auto info = std::make_shared<FotaDualInfoObj>();
    info->mBatteryLevel = 77;
    info->mVersion = "1.2.3 1.2.4";
    const std::shared_ptr<RcpBaseResult> asResult = info;
    const auto back = std::dynamic_pointer_cast<FotaDualInfoObj>(asResult);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->mBatteryLevel, 77);
    EXPECT_EQ(back->mVersion, "1.2.3 1.2.4");
}
