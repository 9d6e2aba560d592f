#include "TaskRig.h"
#include "chipsdk/task/mmi/GetAutoPlayPauseStatusTask.h"
#include "chipsdk/task/mmi/GetAutoPowerOffStatusTask.h"
#include "chipsdk/task/mmi/GetBatteryInfoTask.h"
#include "chipsdk/task/mmi/GetMmiStateTask.h"
#include "chipsdk/task/mmi/GetMultiAiStatusTask.h"
#include "chipsdk/task/mmi/GetSidetoneLevelTask.h"
#include "chipsdk/task/mmi/GetSidetoneStateTask.h"
#include "chipsdk/task/mmi/GetSmartSwitchStatusTask.h"
#include "chipsdk/task/mmi/GetTouchStatusTask.h"
#include "chipsdk/task/mmi/GetVoicePromptsStatusTask.h"
#include "chipsdk/task/mmi/HandlePhoneTask.h"
#include "chipsdk/task/mmi/SetAutoPlayPauseStatusTask.h"
#include "chipsdk/task/mmi/SetAutoPowerOffStatusTask.h"
#include "chipsdk/task/mmi/SetDeviceNameTask.h"
#include "chipsdk/task/mmi/SetFactoryResetTask.h"
#include "chipsdk/task/mmi/SetFindMeTask.h"
#include "chipsdk/task/mmi/SetMultiAiStatusTask.h"
#include "chipsdk/task/mmi/SetSidetoneLevelTask.h"
#include "chipsdk/task/mmi/SetSidetoneStateTask.h"
#include "chipsdk/task/mmi/SetSmartSwitchStatusTask.h"
#include "chipsdk/task/mmi/SetTouchStatusTask.h"
#include "chipsdk/task/mmi/SetVoicePromptsStatusTask.h"

#include <gtest/gtest.h>

using namespace taskrig;
using chipsim::ChipResponder;

namespace {

constexpr uint8_t kAttached = 0x00; // recipient byte of the attached device
constexpr uint8_t kDongled = 0x80;  // recipient byte of the headset behind a dongle
const MarloRelayDst kPartnerDst(5, 2);

struct TaskCase {
    const char* name;
    std::function<std::shared_ptr<MarloBaseTask>(int handle)> make;
    int connectedType;
    bool partner;
    std::function<void(ChipResponder::Earbud& agent, ChipResponder::Earbud& partner)> chipState;
    std::vector<Bytes> frames;
    std::vector<std::string> tags;
    uint32_t code;
    double agentValue = 0.0;
    double partnerValue = 0.0;
};

void noState(ChipResponder::Earbud&, ChipResponder::Earbud&) {}

template <typename Task, typename... Args>
std::function<std::shared_ptr<MarloBaseTask>(int)> make(Args... args)
{
    return [=](int handle) { return std::make_shared<Task>(handle, args...); };
}

void runCase(const TaskCase& each)
{
    SCOPED_TRACE(each.name);
    TaskRig rig;
    rig.device->SetConnectedDeviceType(each.connectedType);
    rig.device->SetPartnerExisting(each.partner);
    rig.registry->setRelayDst(kPartnerDst);
    rig.responder.edit([&](ChipResponder::Earbud& agent, ChipResponder::Earbud& partner, ChipResponder::Dongle&,
                           ChipResponder::DumpFlash&) { each.chipState(agent, partner); });
    auto task = each.make(rig.handle);
    const BaseMessage result = rig.run(task);
    EXPECT_EQ(rig.frames(), each.frames);
    EXPECT_EQ(TaskRig::tags(task), each.tags);
    EXPECT_EQ(result.status, STATUS_SUCCESS) << result.textString();
    EXPECT_EQ(result.code, each.code);
    EXPECT_EQ(result.agentValue, each.agentValue);
    EXPECT_EQ(result.partnerValue, each.partnerValue);
    EXPECT_EQ(result.textString(), "");
}

} // namespace

TEST(MmiTasks, EachTaskSendsItsCommandsAndReportsItsRecord)
{
    const TaskCase cases[] = {
        {"auto play/pause query",
         make<GetAutoPlayPauseStatusTask>(),
         0,
         false,
         [](auto& agent, auto&) { agent.modules[2] = {1}; },
         {sent(kAttached, 0x2C83, {0x02, 0x00})},
         {"GetAutoPlayPauseStatusCmd(0x0100)"},
         1502,
         1.0},
        {"auto play/pause change through a dongle",
         make<SetAutoPlayPauseStatusTask>(1),
         1,
         false,
         noState,
         {sent(kDongled, 0x2C82, {0x02, 0x00, 0x01})},
         {"SetAutoPlayPauseStatusCmd(0x0100)"},
         1503},
        {"auto power-off query",
         make<GetAutoPowerOffStatusTask>(),
         0,
         false,
         [](auto& agent, auto&) {
             agent.modules[1] = {0x01, 0x00, 0x2C, 0x01};
         },
         {sent(kAttached, 0x2C83, {0x01, 0x00})},
         {"GetAutoPowerOffStatusCmd(0x0100)"},
         1504,
         300.0},
        {"auto power-off of 300",
         make<SetAutoPowerOffStatusTask>(300),
         0,
         false,
         noState,
         {sent(kAttached, 0x2C82, {0x01, 0x00, 0x01, 0x00, 0x2C, 0x01})},
         {"SetAutoPowerOffStatusCmd(0x0100)"},
         1505},
        {"auto power-off of 70000 sends its low 16 bits",
         make<SetAutoPowerOffStatusTask>(70000),
         0,
         false,
         noState,
         {sent(kAttached, 0x2C82, {0x01, 0x00, 0x01, 0x00, 0x70, 0x11})},
         {"SetAutoPowerOffStatusCmd(0x0100)"},
         1505},
        {"auto power-off off",
         make<SetAutoPowerOffStatusTask>(0),
         0,
         false,
         noState,
         {sent(kAttached, 0x2C82, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00})},
         {"SetAutoPowerOffStatusCmd(0x0100)"},
         1505},
        {"voice assistant 0xFF reads as -1",
         make<GetMultiAiStatusTask>(),
         0,
         false,
         [](auto& agent, auto&) {
             agent.nv[0xF2EA] = {0xFF, 0x07};
         },
         {sent(kAttached, 0x0A0C, {0xEA, 0xF2, 0xE8, 0x03})},
         {"GetVaIndexCmd(0x0100)"},
         1004,
         -1.0},
        {"voice assistant 3",
         make<GetMultiAiStatusTask>(),
         1,
         false,
         [](auto& agent, auto&) { agent.nv[0xF2EA] = {0x03}; },
         {sent(kDongled, 0x0A0C, {0xEA, 0xF2, 0xE8, 0x03})},
         {"GetVaIndexCmd(0x0100)"},
         1004,
         3.0},
        {"voice assistant stored on both earbuds",
         make<SetMultiAiStatusTask>(3),
         0,
         true,
         noState,
         {sent(kAttached, 0x0A0D, {0xEA, 0xF2, 0x03}), sent(kAttached, 0x0A09, {0xEA, 0xF2}),
          relayed(kDongled, kPartnerDst, 0x0A0D, {0xEA, 0xF2, 0x03}),
          relayed(kDongled, kPartnerDst, 0x0A09, {0xEA, 0xF2})},
         {"SetVaIndexCmd_Agent(0x0100)", "ReloadNvCmd_Agent(0x0100)", "SetVaIndexCmd_Partner(0x0100)",
          "ReloadNvCmd_Partner(0x0100)"},
         1005},
        {"find me",
         make<SetFindMeTask>(1, 0, 2),
         0,
         false,
         noState,
         {sent(kAttached, 0x2C01, {0x01, 0x00, 0x02})},
         {"SetFindMeCmd(0x0100)"},
         1007},
        {"smart switch query",
         make<GetSmartSwitchStatusTask>(),
         0,
         false,
         [](auto& agent, auto&) { agent.statusItems[6] = {2}; },
         {sent(kAttached, 0x0901, {0x06, 0x00})},
         {"GetSmartSwitchStatusCmd(0x0100)"},
         1016,
         2.0},
        {"smart switch setting 1",
         make<SetSmartSwitchStatusTask>(1),
         0,
         false,
         noState,
         {sent(kAttached, 0x1101, {0xA4, 0x00})},
         {"SetSmartSwitchStatusCmd(0x0100)"},
         1017},
        {"smart switch setting 2",
         make<SetSmartSwitchStatusTask>(2),
         0,
         false,
         noState,
         {sent(kAttached, 0x1101, {0xA5, 0x00})},
         {"SetSmartSwitchStatusCmd(0x0100)"},
         1017},
        {"touch query",
         make<GetTouchStatusTask>(),
         2,
         false,
         [](auto& agent, auto&) { agent.modules[0] = {1}; },
         {sent(kDongled, 0x2C83, {0x00, 0x00})},
         {"GetTouchStatusCmd(0x0100)"},
         1500,
         1.0},
        {"touch off",
         make<SetTouchStatusTask>(0),
         0,
         false,
         noState,
         {sent(kAttached, 0x2C82, {0x00, 0x00, 0x00})},
         {"SetTouchStatusCmd(0x0100)"},
         1501},
        {"sidetone switch and level",
         make<GetSidetoneStateTask>(),
         0,
         false,
         [](auto& agent, auto&) {
             agent.modules[7] = {1};
             agent.modules[6] = {0x10, 0x00};
         },
         {sent(kAttached, 0x2C83, {0x07, 0x00}), sent(kAttached, 0x2C83, {0x06, 0x00})},
         {"GetSidetoneStateCmd(0x0100)", "GetSidetoneLevelCmd(0x0100)"},
         1508,
         1.0,
         16.0},
        {"sidetone switch and level change",
         make<SetSidetoneStateTask>(1, -2),
         0,
         false,
         noState,
         {sent(kAttached, 0x2C82, {0x07, 0x00, 0x01}), sent(kAttached, 0x2C82, {0x06, 0x00, 0xFE, 0xFF})},
         {"SetSidetoneStateCmd(0x0100)", "SetSidetoneLevelCmd(0x0100)"},
         1509},
        {"MMI state",
         make<GetMmiStateTask>(),
         0,
         false,
         [](auto& agent, auto&) { agent.mmiState = 5; },
         {sent(kAttached, 0x2C80, {})},
         {"GetMmiStateCmd(0x0100)"},
         5002,
         5.0},
        {"voice prompts query",
         make<GetVoicePromptsStatusTask>(),
         0,
         false,
         [](auto& agent, auto&) { agent.modules[9] = {4}; },
         {sent(kAttached, 0x2C83, {0x09, 0x00})},
         {"GetVoicePromptsStatusCmd(0x0100)"},
         1510,
         4.0},
        {"voice prompts change",
         make<SetVoicePromptsStatusTask>(2),
         0,
         false,
         noState,
         {sent(kAttached, 0x2C82, {0x09, 0x00, 0x02})},
         {"SetVoicePromptsStatusCmd(0x0100)"},
         1511},
        {"sidetone level query",
         make<GetSidetoneLevelTask>(),
         0,
         false,
         [](auto& agent, auto&) {
             agent.modules[6] = {0x10, 0x00};
         },
         {sent(kAttached, 0x2C83, {0x06, 0x00})},
         {"GetSidetoneLevelCmd(0x0100)"},
         1506,
         16.0},
        {"sidetone level -2",
         make<SetSidetoneLevelTask>(-2),
         0,
         false,
         noState,
         {sent(kAttached, 0x2C82, {0x06, 0x00, 0xFE, 0xFF})},
         {"SET_SIDETONE(0x0100)"},
         1506,
         -2.0},
        {"factory reset without partner",
         make<SetFactoryResetTask>(),
         0,
         false,
         noState,
         {sent(kAttached, 0x1101, {0x96, 0x00})},
         {"FactoryResetCmd_Agent(0x0100)"},
         5004},
        {"factory reset of both earbuds",
         make<SetFactoryResetTask>(),
         1,
         true,
         noState,
         {sent(kDongled, 0x1101, {0x96, 0x00}), relayed(kDongled, kPartnerDst, 0x1101, {0x96, 0x00})},
         {"FactoryResetCmd_Agent(0x0100)", "FactoryResetCmd_Partner(0x0100)"},
         5004},
        {"empty device name",
         make<SetDeviceNameTask>(std::string()),
         0,
         false,
         noState,
         {sent(kAttached, 0x0A0D, {0x03, 0xF2})},
         {"SetClassicDeviceNameCmd_Agent(0x0100)"},
         1002},
        {"device name for both earbuds",
         make<SetDeviceNameTask>(std::string("Desk")),
         0,
         true,
         noState,
         {sent(kAttached, 0x0A0D, {0x03, 0xF2, 'D', 'e', 's', 'k'}),
          relayed(kDongled, kPartnerDst, 0x0A0D, {0x03, 0xF2, 'D', 'e', 's', 'k'})},
         {"SetClassicDeviceNameCmd_Agent(0x0100)", "SetClassicDeviceNameCmd_Partner(0x0100)"},
         1002},
        {"battery of the device",
         make<GetBatteryInfoTask>(),
         0,
         false,
         [](auto& agent, auto&) { agent.batteryLevel = 80; },
         {sent(kAttached, 0x0CD6, {0x00})},
         {"GetBatteryInfoCmd_Agent(0x0100)"},
         1013,
         80.0},
        {"battery of both, the partner's asked of the device",
         make<GetBatteryInfoTask>(),
         1,
         true,
         [](auto& agent, auto& partner) {
             agent.batteryLevel = 80;
             partner.batteryLevel = 60;
         },
         {sent(kDongled, 0x0CD6, {0x00}), sent(kDongled, 0x0CD6, {0x01})},
         {"GetBatteryInfoCmd_Agent(0x0100)", "GetBatteryInfoCmd_Partner(0x0100)"},
         1013,
         80.0,
         60.0},
    };
    for (const TaskCase& each : cases) runCase(each);
}

TEST(MmiTasks, PhoneActionsMapToTheirCodesAndEchoTheAction)
{
    const struct {
        int32_t action;
        Bytes payload;
    } cases[] = {{0, {0x3B, 0x00}}, {1, {0x38, 0x00}}, {2, {0x3C, 0x00}}, {5, {0x00, 0x00}}};
    for (const auto& each : cases) {
        TaskRig rig;
        auto task = std::make_shared<HandlePhoneTask>(rig.handle);
        task->mAction = each.action;
        const BaseMessage result = rig.run(task);
        EXPECT_EQ(rig.frames(), (std::vector<Bytes>{sent(kAttached, 0x1101, each.payload)}));
        EXPECT_EQ(result.code, 5003u);
        EXPECT_EQ(result.agentValue, each.action);
        EXPECT_EQ(rig.responder.agent().actions, (std::vector<uint16_t>{HandlePhoneTask::actionCode(each.action)}));
    }
}

TEST(MmiTasks, NamesCarryTheHandleAndTheChangesReachTheChip)
{
    TaskRig rig;
    EXPECT_EQ(GetTouchStatusTask(0x0100).mName, "GetTouchStatusTask(0x0100)");
    EXPECT_EQ(GetTouchStatusTask(1).mName, "GetTouchStatusTask(0x0001)");
    EXPECT_EQ(GetTouchStatusTask(1).getTaskEnum(), "GET_TOUCH_STATUS");
    EXPECT_EQ(SetSidetoneLevelTask(1, 3).mPriority, 2);
    EXPECT_EQ(GetBatteryInfoTask(1).mPriority, 0);

    rig.run(std::make_shared<SetTouchStatusTask>(rig.handle, 1));
    rig.run(std::make_shared<SetSidetoneLevelTask>(rig.handle, 0x0123));
    rig.run(std::make_shared<SetDeviceNameTask>(rig.handle, "Kitchen"));
    const ChipResponder::Earbud agent = rig.responder.agent();
    EXPECT_EQ(agent.modules.at(0), Bytes{1});
    EXPECT_EQ(agent.modules.at(6), (Bytes{0x23, 0x01}));
    EXPECT_EQ(agent.nv.at(0xF203), (Bytes{'K', 'i', 't', 'c', 'h', 'e', 'n'}));
    // Read back by the queries.
    EXPECT_EQ(rig.run(std::make_shared<GetTouchStatusTask>(rig.handle)).agentValue, 1.0);
    EXPECT_EQ(rig.run(std::make_shared<GetSidetoneLevelTask>(rig.handle)).agentValue, 0x0123);
}

TEST(MmiTasks, PartnerFoundAfterTheListWasBuiltGetsNoBatteryValue)
{
    TaskRig rig;
    // The flag is set while the device's own level is asked: the list was built without the partner.
    rig.responder.setBeforeAnswer([&](const chipsim::SimulatedChip::Frame&) { rig.device->SetPartnerExisting(true); });
    const BaseMessage result = rig.run(std::make_shared<GetBatteryInfoTask>(rig.handle));
    EXPECT_EQ(rig.frames().size(), 1u);
    EXPECT_EQ(result.status, STATUS_SUCCESS);
    EXPECT_EQ(result.agentValue, 80.0);
    EXPECT_EQ(result.partnerValue, 0.0);
}

TEST(MmiTasks, PartnerLostBeforeTheRecordLeavesItsValueOut)
{
    TaskRig rig;
    rig.device->SetPartnerExisting(true);
    rig.responder.setBeforeAnswer([&](const chipsim::SimulatedChip::Frame& frame) {
        if (frame.back() == 0x01) rig.device->SetPartnerExisting(false); // while the partner's level is asked
    });
    const BaseMessage result = rig.run(std::make_shared<GetBatteryInfoTask>(rig.handle));
    EXPECT_EQ(rig.frames().size(), 2u) << "the partner answered";
    EXPECT_EQ(result.partnerValue, 0.0);
}

TEST(MmiTasks, UnansweredCommandEndsWithTheEnginesTimeout)
{
    TaskRig rig;
    rig.responder.silence(0x2C83);
    auto task = std::make_shared<GetTouchStatusTask>(rig.handle);
    const BaseMessage result = rig.runUnanswered(task, std::chrono::milliseconds(2000));
    EXPECT_EQ(result.status, STATUS_TIMEOUT);
    EXPECT_EQ(result.textString(), "GET_TOUCH_STATUS->GetTouchStatusCmd(0x0100):RESPONSE_TIMEOUT timeout");
    EXPECT_EQ(rig.frames().size(), 4u) << "sent once and resent three times";
}
