#include "TaskRig.h"
#include "chipsdk/records/anc/AncDataMap.h"
#include "chipsdk/records/anc/EdDataMap.h"
#include "chipsdk/task/anc/GetAdvancedPassthroughStatusTask.h"
#include "chipsdk/task/anc/GetAncSettingsTask.h"
#include "chipsdk/task/anc/GetEnvironmentDetectionInfoTask.h"
#include "chipsdk/task/anc/GetEnvironmentDetectionStatusTask.h"
#include "chipsdk/task/anc/GetSealingStatusTask.h"
#include "chipsdk/task/anc/SetAdvancedPassthroughStatusTask.h"
#include "chipsdk/task/anc/SetAncSettingsTask.h"
#include "chipsdk/task/anc/SetEnvironmentDetectionStatusTask.h"

#include <gtest/gtest.h>

using namespace taskrig;

namespace {

const MarloRelayDst kPartnerDst(5, 2);

std::shared_ptr<AncData> ancOf(int handle)
{
    return AncDataMap::getInstance()->GetAncData(handle);
}

Bytes le16(int value)
{
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
}

} // namespace

TEST(AncTasks, FilterMapBothWays)
{
    const struct {
        unsigned int filter;
        uint8_t code;
    } pairs[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 9}, {5, 10}, {6, 11}, {7, 4}};
    for (const auto& each : pairs) EXPECT_EQ(GetAncSettingsTask::queryCustomFilter(each.code), each.filter);
    EXPECT_EQ(GetAncSettingsTask::queryCustomFilter(5), 0u) << "a code without a filter number";
    EXPECT_EQ(GetAncSettingsTask::queryCustomFilter(12), 0u);
}

TEST(AncTasks, ReadingReplacesTheStoredSettings)
{
    const struct {
        const char* name;
        Bytes status; // filter code, noise-cancelling gain
        int passthroughHundredths;
        Bytes record;
        unsigned int filter;
        double ancGain;
        double passthroughGain;
        double gain;
    } cases[] = {
        {"pass-through filter", Bytes{9} + le16(-354), 375, {}, 4, -3.0, 3.0, 3.0},
        {"noise cancelling, with its NV record",
         Bytes{4} + le16(250),
         -199,
         {1, 4, 0xFA, 0x00, 0, 0, 1, 0, 0, 0},
         7,
         2.0,
         -1.0,
         2.0},
        {"unknown code", Bytes{5} + le16(100), 0, {}, 0, 1.0, 0.0, 0.0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TaskRig rig;
        MarloAncSettings earlier;
        earlier.setAncMode(3);
        earlier.setAncData({9, 9});
        ancOf(rig.handle)->setAncSetting(earlier);
        rig.responder.edit([&](auto& agent, auto&, auto&, auto&) {
            agent.statusItems[5] = each.status;
            agent.statusItems[7] = le16(each.passthroughHundredths);
            if (!each.record.empty()) agent.nv[0xE1E0] = each.record;
        });
        auto task = std::make_shared<GetAncSettingsTask>(rig.handle);
        const BaseMessage result = rig.run(task);
        EXPECT_EQ(result.code, 1003u);
        EXPECT_EQ(rig.frames(), (std::vector<Bytes>{sent(0, 0x0901, {0x05, 0x00}), sent(0, 0x0901, {0x07, 0x00}),
                                                    sent(0, 0x0A0C, {0xE0, 0xE1, 0xE8, 0x03})}));
        EXPECT_EQ(TaskRig::tags(task),
                  (std::vector<std::string>{"GetAncStatusCmd(0x0100)", "GetPassThruGainCmd(0x0100)",
                                            "ReadAncNvCmd(0x0100)"}));
        const MarloAncSettings settings = ancOf(rig.handle)->getAncSetting();
        EXPECT_EQ(settings.getFilter(), each.filter);
        EXPECT_EQ(settings.getAncPassthruFilter(), each.status[0]);
        EXPECT_EQ(settings.getAncGain(), each.ancGain);
        EXPECT_EQ(settings.getPassthruGain(), each.passthroughGain);
        EXPECT_EQ(settings.getGain(), each.gain);
        EXPECT_EQ(settings.getAncData(), each.record) << "replaced, not merged";
        EXPECT_EQ(settings.getAncMode(), 0u) << "no packet reads the mode";
    }
}

TEST(AncTasks, ChangingSendsOnOrOffAndSavesOnRequest)
{
    const struct {
        const char* name;
        unsigned int filter;
        double ancGain;
        double passthroughGain;
        bool save;
        bool partner;
        std::vector<Bytes> frames; // without the NV record, checked on its own
        std::size_t frameCount;
    } cases[] = {
        {"noise cancelling filter 7",
         7,
         -2.5,
         0.0,
         false,
         false,
         {sent(0, 0x0E06, {0x00, 0x0A, 0x04, 0x01}), sent(0, 0x0E06, {0x00, 0x0F, 0x06, 0xFF})},
         2},
        {"off, even when saving", 0, 1.0, 1.0, true, true, {sent(0, 0x0E06, {0x00, 0x0B})}, 1},
        {"pass-through saved on both earbuds",
         5,
         0.0,
         1.5,
         true,
         true,
         {sent(0, 0x0E06, {0x00, 0x0A, 0x0A, 0x01}), sent(0, 0x0E06, {0x00, 0x0F, 0x96, 0x00}),
          sent(0, 0x0A03, {0x06, 0x00})},
         6},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TaskRig rig;
        rig.device->SetPartnerExisting(each.partner);
        rig.registry->setRelayDst(kPartnerDst);
        MarloAncSettings stored;
        stored.setAncMode(2);
        stored.setAncGain(7.0);
        stored.setPassthruGain(8.0);
        ancOf(rig.handle)->setAncSetting(stored);
        MarloAncSettings request;
        request.setFilter(each.filter);
        request.setAncMode(1);
        request.setAncGain(each.ancGain);
        request.setPassthruGain(each.passthroughGain);
        auto task = std::make_shared<SetAncSettingsTask>(rig.handle, request, each.save);
        const BaseMessage result = rig.run(task);
        EXPECT_EQ(result.code, 1003u);
        const auto frames = rig.frames();
        ASSERT_EQ(frames.size(), each.frameCount);
        EXPECT_EQ(std::vector<Bytes>(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(each.frames.size())),
                  each.frames);

        const MarloAncSettings after = ancOf(rig.handle)->getAncSetting();
        EXPECT_EQ(after.getFilter(), each.filter);
        EXPECT_EQ(after.getAncMode(), 2u) << "the stored mode stays";
        if (each.frameCount == 6) {
            const Bytes record = ancOf(rig.handle)->generateWriteBackAncData();
            EXPECT_EQ(record, (Bytes{0x01, 0x0A, 0xBC, 0x02, 0x96, 0x00, 0x02, 0x00, 0x00, 0x00}))
                << "on, code 10, the stored ANC gain 7.0, the new pass-through gain 1.5, mode 2";
            EXPECT_EQ(frames[3], sent(0, 0x0A0D, Bytes{0xE0, 0xE1} + record));
            EXPECT_EQ(frames[4], relayed(0x80, kPartnerDst, 0x0A03, {0x06, 0x00}));
            EXPECT_EQ(frames[5], relayed(0x80, kPartnerDst, 0x0A0D, Bytes{0xE0, 0xE1} + record));
            EXPECT_EQ(rig.responder.partner().nv.at(0xE1E0), record);
            EXPECT_EQ(TaskRig::tags(task),
                      (std::vector<std::string>{"SetAncOnCmd(0x0100)", "SetAncPassThruGainCmd(0x0100)",
                                                "ReclaimMmiNvKeyCmd(0x0100)", "SaveAncNvCmd(0x0100)",
                                                "ReclaimMmiNvKeyCmd_Partner(0x0100)", "SaveAncNvCmd_Partner(0x0100)"}));
        }
    }
}

TEST(AncTasks, SealingValuesGoToTheirEarbud)
{
    for (const bool agentFirst : {true, false}) {
        TaskRig rig;
        rig.device->SetAgentChannelFlag(agentFirst);
        rig.responder.edit([](auto& agent, auto&, auto&, auto&) { agent.sealing = {0x01, 0x00}; });
        auto task = std::make_shared<GetSealingStatusTask>(rig.handle);
        const BaseMessage result = rig.run(task);
        EXPECT_EQ(rig.frames(), std::vector<Bytes>{sent(0, 0x0E13, {0x00, 0x01})});
        EXPECT_EQ(result.code, 1010u);
        EXPECT_EQ(result.agentValue, agentFirst ? 1.0 : 0.0);
        EXPECT_EQ(result.partnerValue, agentFirst ? 0.0 : 1.0);
    }

    // The test waits 10 s for its indication and is resent once; the engine gives up on the tick after the
    // resend, as with every command.
    TaskRig rig;
    rig.responder.silence(0x0E13);
    auto task = std::make_shared<GetSealingStatusTask>(rig.handle);
    task->mIsNeedReport = true;
    rig.control->addTask(task);
    rig.chip->waitForFrames(1);
    rig.clock->advance(std::chrono::milliseconds(9999));
    EXPECT_EQ(rig.frames().size(), 1u) << "still inside the 10 s window";
    rig.clock->advance(std::chrono::milliseconds(1));
    rig.chip->waitForFrames(2);
    EXPECT_EQ(rig.records.finalCount(), 0u);
    rig.clock->advance(std::chrono::milliseconds(2000));
    const BaseMessage result = rig.records.waitForFinal(0);
    EXPECT_EQ(result.status, STATUS_TIMEOUT);
    EXPECT_EQ(rig.frames(), std::vector<Bytes>(2, sent(0, 0x0E13, {0x00, 0x01})));
}

TEST(AncTasks, PassThroughAndEnvironmentDetection)
{
    TaskRig rig;
    rig.responder.edit([](auto& agent, auto&, auto&, auto&) {
        agent.modules[8] = {1};
        agent.environmentStatus = 1;
        // Feed-forward 100.00 dB, feedback 2.50 dB, level 3, noise -1 and 20.
        agent.environmentInformation = {0x10, 0x27, 0xFA, 0x00, 0x03, 0xFF, 0xFF, 0x14, 0x00};
    });
    const struct {
        const char* name;
        std::shared_ptr<MarloBaseTask> task;
        std::vector<Bytes> frames;
        uint32_t code;
        double value;
    } cases[] = {
        {"advanced pass-through",
         std::make_shared<GetAdvancedPassthroughStatusTask>(rig.handle),
         {sent(0, 0x2C83, {0x08, 0x00})},
         7000,
         1},
        {"advanced pass-through off",
         std::make_shared<SetAdvancedPassthroughStatusTask>(rig.handle, 0),
         {sent(0, 0x2C82, {0x08, 0x00, 0x00})},
         7001,
         0},
        {"environment detection",
         std::make_shared<GetEnvironmentDetectionStatusTask>(rig.handle),
         {sent(0, 0x0E17, {0x03, 0x02})},
         7003,
         1},
        {"environment detection off",
         std::make_shared<SetEnvironmentDetectionStatusTask>(rig.handle, 0),
         {sent(0, 0x0E17, {0x03, 0x00})},
         7004,
         0},
        {"environment information",
         std::make_shared<GetEnvironmentDetectionInfoTask>(rig.handle),
         {sent(0, 0x0E17, {0x03, 0x02}), sent(0, 0x0E15, {0x03})},
         7002,
         0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const std::size_t before = rig.frames().size();
        const BaseMessage result = rig.run(each.task);
        const auto frames = rig.frames();
        EXPECT_EQ(std::vector<Bytes>(frames.begin() + static_cast<std::ptrdiff_t>(before), frames.end()), each.frames);
        EXPECT_EQ(result.code, each.code);
        EXPECT_EQ(result.agentValue, each.value);
    }
    EXPECT_EQ(rig.responder.agent().modules.at(8), Bytes{0});
    const MarloEdInfo info = EdDataMap::getInstance()->GetEdData(rig.handle)->getEdInfo();
    EXPECT_EQ(info.getFFGain(), 100.0);
    EXPECT_EQ(info.getFBGain(), 2.5);
    EXPECT_EQ(info.getLevel(), 3);
    EXPECT_EQ(info.getLeftStationaryNoise(), -1);
    EXPECT_EQ(info.getRightStationaryNoise(), 20);

    rig.device->SetAgentChannelFlag(true);
    rig.run(std::make_shared<GetEnvironmentDetectionInfoTask>(rig.handle));
    const MarloEdInfo swapped = EdDataMap::getInstance()->GetEdData(rig.handle)->getEdInfo();
    EXPECT_EQ(swapped.getLeftStationaryNoise(), 20);
    EXPECT_EQ(swapped.getRightStationaryNoise(), -1);
}
