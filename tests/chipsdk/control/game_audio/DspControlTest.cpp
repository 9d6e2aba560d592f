#include "../../task/TaskRig.h"
#include "chipsdk/control/game_audio/MarloDspControl.h"
#include "chipsdk/records/dsp/GameChatBalanceDataMap.h"
#include "chipsdk/task/dsp/SetGameChatBalanceSettingsTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using namespace taskrig;

namespace {

ApiObject call(MarloApi api, double value1 = 0.0)
{
    ApiObject object(api);
    object.handle = TaskRig::kHandle;
    object.value1 = value1;
    return object;
}

class DspControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.responder.edit([](auto& agent, auto&, auto&, auto&) {
            agent.modules[11] = {40};
            agent.modules[12] = {7};
        });
    }

    // Hands one call to the control and returns the record that ends it.
    BaseMessage run(const ApiObject& api)
    {
        const std::size_t before = rig.records.finalCount();
        EXPECT_TRUE(control.execApi(api));
        return rig.records.waitForFinal(before);
    }

    TaskRig rig;
    MarloDspControl& control = rig.useControl<MarloDspControl>();
};

} // namespace

TEST_F(DspControlTest, EachCallSendsItsCommandWithTheLowByteOfItsValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        ApiObject api;
        Bytes frame;
        uint32_t code;
        double value;
    } cases[] = {
        {"mix ratio read", call(MarloDspControl::kGetMixRatio), sent(0, 0x2C83, {0x0B, 0x00}), 6002, 40},
        {"mix ratio 90", call(MarloDspControl::kSetMixRatio, 90), sent(0, 0x2C82, {0x0B, 0x00, 90}), 6002, 90},
        {"mix ratio 255", call(MarloDspControl::kSetMixRatio, 255), sent(0, 0x2C82, {0x0B, 0x00, 0xFF}), 6002, 255},
        {"mix ratio 300", call(MarloDspControl::kSetMixRatio, 300), sent(0, 0x2C82, {0x0B, 0x00, 44}), 6002, 44},
        // Beyond the signed 32-bit range the whole unsigned value still narrows to its low byte.
        {"mix ratio 2^32 - 1", call(MarloDspControl::kSetMixRatio, 4294967295.0), sent(0, 0x2C82, {0x0B, 0x00, 0xFF}),
         6002, 255},
        {"mix ratio 2^31 + 7", call(MarloDspControl::kSetMixRatio, 2147483655.0), sent(0, 0x2C82, {0x0B, 0x00, 7}),
         6002, 7},
        {"mic volume read", call(MarloDspControl::kGetMicVolume), sent(0, 0x2C83, {0x0C, 0x00}), 6003, 7},
        {"mic volume 300", call(MarloDspControl::kSetMicVolume, 300), sent(0, 0x2C82, {0x0C, 0x00, 44}), 6003, 44},
        {"mic volume 12.9", call(MarloDspControl::kSetMicVolume, 12.9), sent(0, 0x2C82, {0x0C, 0x00, 12}), 6003, 12},
        {"mic volume NaN", call(MarloDspControl::kSetMicVolume, nan), sent(0, 0x2C82, {0x0C, 0x00, 0}), 6003, 0},
    };
    std::vector<Bytes> frames;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const BaseMessage result = run(each.api);
        frames.push_back(each.frame);
        EXPECT_EQ(rig.frames(), frames);
        EXPECT_EQ(result.status, STATUS_SUCCESS);
        EXPECT_EQ(result.code, each.code);
        EXPECT_EQ(result.agentValue, each.value);
    }
}

TEST_F(DspControlTest, BalanceWriteSendsTheHeldSettingsWhateverTheCallCarries)
{
    GameChatBalanceBlock held;
    held.mValues[0] = 0x11223344;
    held.mTail.fill(0x5C);
    GameChatBalanceDataMap::getInstance()->GetGameChatBalanceData(rig.handle)->setBlock(held);
    SetGameChatBalanceSettingsTask expected(rig.handle);
    expected.genTaskCmdList();
    ASSERT_EQ(expected.getTaskCmdList().size(), 1u);

    const BaseMessage result = run(call(MarloDspControl::kSetBalanceSettings, 99));
    EXPECT_EQ(result.status, STATUS_SUCCESS);
    EXPECT_EQ(result.code, 6001u);
    // The held block goes out byte for byte; the call's 99 plays no part.
    EXPECT_EQ(rig.frames(), (std::vector<Bytes>{sent(0, 0x0A0D, expected.getTaskCmdList().front()->mPayload)}));
}

TEST_F(DspControlTest, OtherCallsAreLeftAlone)
{
    for (int value : {51, 58, 0, 74}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(control.execApi(call(static_cast<MarloApi>(value), 1)));
    }
    // A call it does run afterwards is the first record and the first frame.
    run(call(MarloDspControl::kGetMicVolume));
    EXPECT_EQ(rig.records.finalCount(), 1u);
    EXPECT_EQ(rig.frames(), (std::vector<Bytes>{sent(0, 0x2C83, {0x0C, 0x00})}));
}

TEST_F(DspControlTest, KeyAndTagNameTheControl)
{
    EXPECT_EQ(control.getLockerKey(), "DspControlKey");
    EXPECT_EQ(control.tag(), "MarloDspControl(0x0100)");
}

TEST_F(DspControlTest, CallsFromTwoThreadsAllEnd)
{
    constexpr int kEach = 6;
    auto caller = [this](MarloApi api, double value) {
        for (int i = 0; i < kEach; ++i) control.execApi(call(api, value));
    };
    std::thread ratio(caller, MarloDspControl::kSetMixRatio, 300);
    std::thread volume(caller, MarloDspControl::kSetMicVolume, 513);
    ratio.join();
    volume.join();
    rig.records.waitForFinal(2 * kEach - 1);
    std::size_t ratios = 0, volumes = 0;
    for (const BaseMessage& message : rig.records.finals()) {
        EXPECT_EQ(message.status, STATUS_SUCCESS);
        if (message.code == 6002 && message.agentValue == 44) ++ratios;
        if (message.code == 6003 && message.agentValue == 1) ++volumes;
    }
    EXPECT_EQ(ratios, static_cast<std::size_t>(kEach));
    EXPECT_EQ(volumes, static_cast<std::size_t>(kEach));
}
