#include "TaskRig.h"
#include "chipsdk/records/dsp/GameChatBalanceDataMap.h"
#include "chipsdk/task/dsp/GetGameChatBalanceSettingsTask.h"
#include "chipsdk/task/dsp/GetGameChatMixRatioTask.h"
#include "chipsdk/task/dsp/GetGameMicVolumeTask.h"
#include "chipsdk/task/dsp/SetGameChatBalanceSettingsTask.h"
#include "chipsdk/task/dsp/SetGameChatMixRatioTask.h"
#include "chipsdk/task/dsp/SetGameMicVolumeTask.h"

#include <gtest/gtest.h>

using namespace taskrig;
using chipsim::ChipResponder;

namespace {

std::shared_ptr<GameChatBalanceData> balanceOf(int handle)
{
    return GameChatBalanceDataMap::getInstance()->GetGameChatBalanceData(handle);
}

// A balance record of `length` bytes: byte i is i + 1, except the first two values.
Bytes balanceRecord(std::size_t length)
{
    Bytes value(length);
    for (std::size_t i = 0; i < length; ++i) value[i] = static_cast<uint8_t>(i + 1);
    const Bytes head{0x01, 0x00, 0x00, 0x00, 0x38, 0xFF, 0xFF, 0xFF}; // 1, then -200
    std::copy_n(head.begin(), std::min(head.size(), length), value.begin());
    return value;
}

class DspTasksTest : public ::testing::Test {
protected:
    void SetUp() override { balanceOf(rig.handle)->setBlock(GameChatBalanceBlock()); }

    BaseMessage queryBalance(const Bytes& record)
    {
        rig.responder.edit([&](auto& agent, auto&, auto&, auto&) { agent.nv[0xF50C] = record; });
        return rig.run(std::make_shared<GetGameChatBalanceSettingsTask>(rig.handle));
    }

    TaskRig rig;
};

} // namespace

TEST_F(DspTasksTest, MixRatioAndMicVolume)
{
    rig.responder.edit([](auto& agent, auto&, auto&, auto&) {
        agent.modules[11] = {40};
        agent.modules[12] = {7};
    });
    auto ratio = std::make_shared<SetGameChatMixRatioTask>(rig.handle);
    ratio->mRatio = 90;
    auto volume = std::make_shared<SetGameMicVolumeTask>(rig.handle);
    volume->mVolume = static_cast<uint8_t>(300); // the control passes the low 8 bits: 44
    const struct {
        std::shared_ptr<MarloBaseTask> task;
        Bytes frame;
        std::string tag;
        uint32_t code;
        double value;
    } cases[] = {
        {std::make_shared<GetGameChatMixRatioTask>(rig.handle), sent(0, 0x2C83, {0x0B, 0x00}),
         "GET_GAME_CHAT_MIX_RATIO(0x0100)", 6002, 40},
        {ratio, sent(0, 0x2C82, {0x0B, 0x00, 90}), "SET_GAME_CHAT_MIX_RATIO(0x0100)", 6002, 90},
        {std::make_shared<GetGameMicVolumeTask>(rig.handle), sent(0, 0x2C83, {0x0C, 0x00}),
         "GET_GAME_MIC_VOLUME(0x0100)", 6003, 7},
        {volume, sent(0, 0x2C82, {0x0C, 0x00, 0x2C}), "SET_GAME_MIC_VOLUME(0x0100)", 6003, 44},
    };
    std::vector<Bytes> frames;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.tag);
        const BaseMessage result = rig.run(each.task);
        frames.push_back(each.frame);
        EXPECT_EQ(rig.frames(), frames);
        EXPECT_EQ(TaskRig::tags(each.task), std::vector<std::string>{each.tag});
        EXPECT_EQ(result.status, STATUS_SUCCESS);
        EXPECT_EQ(result.code, each.code);
        EXPECT_EQ(result.agentValue, each.value);
    }
}

TEST_F(DspTasksTest, BalanceQueryFillsTheHandlesBlock)
{
    const BaseMessage result = queryBalance(balanceRecord(96));
    EXPECT_EQ(rig.frames(), (std::vector<Bytes>{sent(0, 0x0A0C, {0x0C, 0xF5, 0xE8, 0x03})}));
    EXPECT_EQ(result.status, STATUS_SUCCESS);
    EXPECT_EQ(result.code, 6000u);
    EXPECT_EQ(result.agentValue, 0.0);
    const GameChatBalanceBlock block = balanceOf(rig.handle)->getBlock();
    EXPECT_EQ(block.mValues[0], 1u);
    EXPECT_EQ(static_cast<int32_t>(block.mValues[1]), -200);
    EXPECT_EQ(block.mValues[2], 0x0C0B0A09u);
    EXPECT_EQ(block.mTail[0], 33);
    EXPECT_EQ(block.mTail[63], 96);
}

TEST_F(DspTasksTest, BalanceRecordsOfOtherLengths)
{
    GameChatBalanceBlock before;
    before.mTail.fill(0xEE);
    const struct {
        const char* name;
        std::size_t length;
        StatusCode status;
        uint8_t firstTailByte;
        uint8_t lastTailByte;
        uint32_t firstValue;
    } cases[] = {
        // Eight values and no tail: the tail keeps what it held.
        {"values only", 32, STATUS_SUCCESS, 0xEE, 0xEE, 1},
        // Bytes past the 64-byte tail are dropped.
        {"longer than the block", 100, STATUS_SUCCESS, 33, 96, 1},
        // Too short for the eight values: refused, the block stays as it was.
        {"shorter than the values", 20, STATUS_FAIL, 0xEE, 0xEE, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        balanceOf(rig.handle)->setBlock(before);
        const BaseMessage result = queryBalance(balanceRecord(each.length));
        EXPECT_EQ(result.status, each.status);
        EXPECT_EQ(result.code, 6000u);
        const GameChatBalanceBlock block = balanceOf(rig.handle)->getBlock();
        EXPECT_EQ(block.mValues[0], each.firstValue);
        EXPECT_EQ(block.mTail[0], each.firstTailByte);
        EXPECT_EQ(block.mTail[63], each.lastTailByte);
    }
}

TEST_F(DspTasksTest, BalanceWriteSendsOnlyItsOwnHandlesBlock)
{
    constexpr int kOtherHandle = 0x0200;
    balanceOf(kOtherHandle)->setBlock(GameChatBalanceBlock());
    queryBalance(balanceRecord(96));

    // Another device's write sends that device's block, not the one just read.
    SetGameChatBalanceSettingsTask other(kOtherHandle);
    other.genTaskCmdList();
    const Bytes expectedOther = Bytes{0x0C, 0xF5} + Bytes(96, 0x00);
    ASSERT_EQ(other.getTaskCmdList().size(), 1u);
    EXPECT_EQ(other.getTaskCmdList()[0]->mPayload, expectedOther);

    // The device's own write sends its block back, byte for byte, as it is when the task becomes current.
    GameChatBalanceBlock changed = balanceOf(rig.handle)->getBlock();
    changed.mValues[3] = 9600;
    balanceOf(rig.handle)->setBlock(changed);
    auto write = std::make_shared<SetGameChatBalanceSettingsTask>(rig.handle);
    const BaseMessage result = rig.run(write);
    EXPECT_EQ(result.code, 6001u);
    EXPECT_EQ(TaskRig::tags(write), std::vector<std::string>{"SET_GAME_CHAT_BALANCE_SETTINGS(0x0100)"});
    Bytes stored = balanceRecord(96);
    stored[12] = 0x80;
    stored[13] = 0x25;
    stored[14] = 0x00;
    stored[15] = 0x00;
    EXPECT_EQ(rig.responder.agent().nv.at(0xF50C), stored);
    EXPECT_EQ(rig.frames().back(), sent(0, 0x0A0D, Bytes{0x0C, 0xF5} + stored));
}
