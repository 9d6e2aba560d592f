/*
 * Runs calls through MarloMmiControl against a simulated headset and checks the frames that go out
 * and the record that ends the call. Expected frames come either from running the matching task on
 * its own, through a MakeTask, or from literal bytes. MmiRig is the shared setup: it clears the
 * per-handle stores, sets partner and device type and fills the simulated earbuds, and its run()
 * hands over a call and waits for the ending record. Gesture settings live in a store that
 * outlasts a rig, so a test seeds them after building its MmiRig and reads them before building
 * another.
 */
#include "../../task/TaskRig.h"
#include "chipsdk/control/mmi/MarloMmiControl.h"
#include "chipsdk/records/anc/AncDataMap.h"
#include "chipsdk/records/key_action/KeyActionDataMap.h"
#include "chipsdk/task/anc/GetAdvancedPassthroughStatusTask.h"
#include "chipsdk/task/anc/GetAncSettingsTask.h"
#include "chipsdk/task/anc/GetEnvironmentDetectionInfoTask.h"
#include "chipsdk/task/anc/GetEnvironmentDetectionStatusTask.h"
#include "chipsdk/task/anc/GetSealingStatusTask.h"
#include "chipsdk/task/anc/SetAdvancedPassthroughStatusTask.h"
#include "chipsdk/task/anc/SetAncSettingsTask.h"
#include "chipsdk/task/anc/SetEnvironmentDetectionStatusTask.h"
#include "chipsdk/task/device_info/GetDeviceInfoTask.h"
#include "chipsdk/task/key_action/GetKeyActionTask.h"
#include "chipsdk/task/key_action/SetKeyActionTask.h"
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

#include <functional>
#include <thread>

using namespace taskrig;

namespace {

// Every MmiRig registers this destination, with or without a partner, so a test with no partner
// still has an address on file and the partner flag alone tells the two setups apart.
const MarloRelayDst kPartnerDst(5, 2);
using Gestures = std::vector<MarloGestureInfo>;
using MakeTask = std::function<std::shared_ptr<MarloBaseTask>(int handle)>;

ApiObject call(int api, double value1 = 0.0, double value2 = 0.0, std::shared_ptr<const ApiPayload> data = nullptr)
{
    ApiObject object(static_cast<MarloApi>(api));
    object.handle = TaskRig::kHandle;
    object.value1 = value1;
    object.value2 = value2;
    object.data = std::move(data);
    return object;
}

// The payload is shared and const, so one ApiObject can sit in a table and be run on several rigs
// without its record changing between runs.
template <typename Record>
std::shared_ptr<const ApiPayload> carrying(const Record& record)
{
    return std::make_shared<const ApiPayload>(record);
}

std::shared_ptr<const ApiPayload> named(const char* name)
{
    return carrying(DeviceNameRecord::fromText(name));
}

// The mode is fixed at 1 here and in ancChange(). The two must agree, because the frames of a call
// built from this record are compared with those of the task built there.
std::shared_ptr<const ApiPayload> anc(int32_t filter, double ancGain, double passthroughGain)
{
    AncSettings settings;
    settings.filter = filter;
    settings.anc_mode = 1;
    settings.anc_gain = ancGain;
    settings.passthru_gain = passthroughGain;
    return carrying(settings);
}

// The side selects which array counts: 254 the even gestures, 253 the odd ones, 0 both. The n-th
// odd entry belongs to gesture id 2n - 1 and the n-th even entry to id 2n, so odd actions {11, 13,
// ...} mean that ids 1, 3, ... get actions 11, 13, ...
GestureSettings gestures(int32_t side, std::array<int32_t, 5> odd, std::array<int32_t, 5> even)
{
    GestureSettings settings;
    settings.side_select = side;
    settings.odd_gesture_actions = odd;
    settings.even_gesture_actions = even;
    return settings;
}

// Looks up the store that the control and the key action tasks also use for this handle, so what a
// test writes here is what the next merge finds.
std::shared_ptr<KeyActionData> keyActions(int handle)
{
    return KeyActionDataMap::getInstance()->GetKeyActionData(handle);
}

// Returns a recipe, not a task: the arguments are captured by copy and a new task is made at each
// invocation, because a table row is run twice, without and with the partner, on different rigs.
template <typename Task, typename... Args>
MakeTask make(Args... args)
{
    return [=](int handle) { return std::make_shared<Task>(handle, args...); };
}

// The counterpart of anc() for running the task directly. The control passes save as true for a
// first value of 1; the table expects false for 2.0 and 0.5.
MakeTask ancChange(unsigned int filter, double ancGain, double passthroughGain, bool save)
{
    return [=](int handle) {
        MarloAncSettings settings;
        settings.setFilter(filter);
        settings.setAncMode(1);
        settings.setAncGain(ancGain);
        settings.setPassthruGain(passthroughGain);
        return std::make_shared<SetAncSettingsTask>(handle, settings, save);
    };
}

// The action is a member set after construction, not a constructor argument, so make() cannot
// build this task.
MakeTask phone(int32_t action)
{
    return [=](int handle) {
        auto task = std::make_shared<HandlePhoneTask>(handle);
        task->mAction = action;
        return task;
    };
}

// SetKeyActionTask is given just the handle and takes its list from the store. The list is
// therefore put there at the moment the task is made, which has to be after MmiRig's constructor
// has emptied the store.
MakeTask gestureWrite(Gestures list)
{
    return [=](int handle) {
        keyActions(handle)->setToSetKeyActionSettingList(list);
        return std::make_shared<SetKeyActionTask>(handle);
    };
}

// A rig whose chip has a value for every query the control makes, on both earbuds, and whose per-handle
// settings start empty (they belong to process-wide stores that outlive a rig).
struct MmiRig {
    // The members rig and control are already initialised when this body runs, so the control is
    // in place before the device is configured. A deviceType of 1 is an earbud pair, which makes
    // the partner a requirement for some calls; the default -1 does not.
    explicit MmiRig(bool partner, int deviceType = -1)
    {
        keyActions(rig.handle)->init();
        // Settings that an earlier rig left under the same handle would otherwise still be there
        // when the next call runs.
        AncDataMap::getInstance()->GetAncData(rig.handle)->setAncSetting(MarloAncSettings{});
        rig.device->SetPartnerExisting(partner);
        rig.device->SetDeviceType(deviceType);
        rig.registry->setRelayDst(kPartnerDst);
        // Both earbuds get identical values, so a difference between the agent's and the partner's
        // result cannot come from this setup.
        rig.responder.edit([](auto& agent, auto& other, auto&, auto&) {
            for (chipsim::ChipResponder::Earbud* earbud : {&agent, &other}) {
                earbud->modules[0] = {1};                      // touch
                // The last two bytes hold the seconds, low byte first: 0x2C + 0x01 * 256 = 300.
                earbud->modules[1] = {0x01, 0x00, 0x2C, 0x01}; // power-off after 300 s
                earbud->modules[2] = {1};                      // auto play/pause
                earbud->modules[6] = {0x10, 0x00};             // sidetone level
                earbud->modules[7] = {1};                      // sidetone
                earbud->modules[8] = {1};                      // advanced pass-through
                earbud->modules[9] = {4};                      // voice prompts
                earbud->nv[0xF2EA] = {3};                      // voice assistant
                earbud->statusItems[5] = {4, 0xFA, 0x00};      // noise cancelling
                earbud->statusItems[7] = {0x2C, 0x01};         // pass-through gain
                earbud->statusItems[6] = {2};                  // smart switch
                earbud->environmentStatus = 1;
                earbud->nv[0xF202] = {'M', 'a', 'r', 'l', 'o'};                             // default name
                earbud->nv[0xF203] = {'D', 'e', 's', 'k'};                                  // user name
                earbud->nv[0xF500] = Bytes(40, 'A');                                        // vendor and product
                earbud->nv[0xF2B0] = Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6}; // address item
            }
        });
    }

    // Hands a call to the control and returns the record that ends it.
    BaseMessage run(const ApiObject& api)
    {
        // Counted before the call because a refused call already has its record when execApi
        // returns; counting afterwards would skip that record and wait for one that does not come.
        const std::size_t before = rig.records.finalCount();
        // EXPECT rather than ASSERT, since a failing ASSERT_TRUE returns without a value and
        // cannot be used in a function that returns a BaseMessage.
        EXPECT_TRUE(control.execApi(api));
        return rig.records.waitForFinal(before);
    }

    // Must stay above control: members are initialised in declaration order, and control is a
    // reference obtained from rig.
    TaskRig rig;
    MarloMmiControl& control = rig.useControl<MarloMmiControl>();
};

// What one call or task left behind, copied out so that it outlives the rig it ran on.
struct Outcome {
    std::vector<Bytes> frames;
    BaseMessage result;
};

// Builds a rig of its own, so the frame list holds just this call's traffic. The frames are read
// after run() has seen the final record, when the call has sent what it sends.
Outcome throughControl(const ApiObject& api, bool partner)
{
    MmiRig mmi(partner);
    const BaseMessage result = mmi.run(api);
    return {mmi.rig.frames(), result};
}

// Runs the task on an identically prepared rig but bypasses the control, which gives the reference
// that throughControl() is compared with.
Outcome directly(const MakeTask& make, bool partner)
{
    MmiRig mmi(partner);
    const BaseMessage result = mmi.rig.run(make(mmi.rig.handle));
    return {mmi.rig.frames(), result};
}

// Used by position: 0 rename, 1 voice assistant, 2 factory reset. Reordering them changes what the
// refusal tests expect.
const char* const kPartnerRuleTexts[] = {"SetDeviceName: Please check partner exists.",
                                         "SetMultiAiStatus: Please check partner exists.",
                                         "FactoryReset: Please check partner exists."};

} // namespace

// Each call queues the task it stands for with the values it carries: the chip sees what that task sends on its
// own, and the call ends with that task's record. The calls whose tasks address the partner too send more with the
// partner present; the others send the same either way.
TEST(MmiControl, EachCallRunsItsTaskWithAndWithoutThePartner)
{
    // The list the control should build from side 253 with odd actions 11 to 19. The store is
    // empty on these rigs, so the merge adds nothing behind it.
    const Gestures oddRequest{{1, 11}, {3, 13}, {5, 15}, {7, 17}, {9, 19}};
    const struct {
        const char* name;
        // Several rows test how values are narrowed: 257 keeps its low byte 1, 300.7 is cut to
        // 300, 65534 read as signed 16 bits is -2, 65538 becomes 2, and 4294967298 keeps its low
        // 32 bits, also 2.
        ApiObject api;
        // Built with the values the control should arrive at, not with those of the call: smart
        // switch 1 and 2 become 0 and 1, and find me with 1 and 2 becomes (1, 0, 1).
        MakeTask task;
        // Written as a literal instead of being taken from the task's own result, so a changed
        // code is noticed as well. Reading and writing the sidetone level share 1506.
        uint32_t code;
        // True when more frames go out with the partner present. For noise control this hangs on
        // the save flag: the saved change is copied, the unsaved ones are not.
        bool partnerCopies;
    } cases[] = {
        {"device information", call(7), make<GetDeviceInfoTask>(), 1012, true},
        {"rename", call(8, 0, 0, named("Desk")), make<SetDeviceNameTask>(std::string("Desk")), 1002, true},
        {"battery", call(9), make<GetBatteryInfoTask>(), 1013, true},
        {"noise control", call(10), make<GetAncSettingsTask>(), 1003, false},
        {"noise control saved", call(11, 1.0, 0, anc(5, 0.0, 1.5)), ancChange(5, 0.0, 1.5, true), 1003, true},
        {"noise control with 2 is not saved", call(11, 2.0, 0, anc(5, 0.0, 1.5)), ancChange(5, 0.0, 1.5, false), 1003,
         false},
        {"noise control with 0.5 is not saved", call(11, 0.5, 0, anc(7, -2.5, 0.0)), ancChange(7, -2.5, 0.0, false),
         1003, false},
        {"auto play/pause", call(12), make<GetAutoPlayPauseStatusTask>(), 1502, false},
        {"auto play/pause 1", call(13, 1), make<SetAutoPlayPauseStatusTask>(1), 1503, false},
        {"auto play/pause 257 is 1", call(13, 257), make<SetAutoPlayPauseStatusTask>(1), 1503, false},
        {"power-off", call(14), make<GetAutoPowerOffStatusTask>(), 1504, false},
        {"power-off 300", call(15, 300.7), make<SetAutoPowerOffStatusTask>(300), 1505, false},
        {"power-off 0", call(15, 0), make<SetAutoPowerOffStatusTask>(0), 1505, false},
        {"voice assistant", call(16), make<GetMultiAiStatusTask>(), 1004, false},
        {"voice assistant 3", call(17, 3), make<SetMultiAiStatusTask>(3), 1005, true},
        {"voice assistant -1 is 0xFF", call(17, -1), make<SetMultiAiStatusTask>(0xFF), 1005, true},
        {"voice assistant 0xFF", call(17, 255), make<SetMultiAiStatusTask>(0xFF), 1005, true},
        {"voice assistant 256 is 0", call(17, 256), make<SetMultiAiStatusTask>(0), 1005, true},
        {"find me", call(19, 1, 2), make<SetFindMeTask>(1, 0, 1), 1007, false},
        {"gestures", call(20), make<GetKeyActionTask>(), 4001, true},
        {"gestures of the first side", call(21, 0, 0, carrying(gestures(253, {11, 13, 15, 17, 19}, {}))),
         gestureWrite(oddRequest), 4002, true},
        {"sealing", call(22), make<GetSealingStatusTask>(), 1010, false},
        {"smart switch", call(23), make<GetSmartSwitchStatusTask>(), 1016, false},
        {"smart switch 1", call(24, 1), make<SetSmartSwitchStatusTask>(0), 1017, false},
        {"smart switch 2", call(24, 2.9), make<SetSmartSwitchStatusTask>(1), 1017, false},
        {"touch", call(25), make<GetTouchStatusTask>(), 1500, false},
        {"touch 0", call(26, 0), make<SetTouchStatusTask>(0), 1501, false},
        {"sidetone", call(27), make<GetSidetoneStateTask>(), 1508, false},
        {"sidetone on at -2", call(28, 1, -2), make<SetSidetoneStateTask>(1, -2), 1509, false},
        {"sidetone level 65534 as -2", call(28, 0, 65534), make<SetSidetoneStateTask>(0, -2), 1509, false},
        {"MMI state", call(29), make<GetMmiStateTask>(), 5002, false},
        {"phone action 3", call(30, 3), phone(3), 5003, false},
        {"phone action beyond 32 bits keeps its low 32", call(30, 4294967298.0), phone(2), 5003, false},
        {"phone action -1", call(30, -1), phone(-1), 5003, false},
        {"factory reset", call(31), make<SetFactoryResetTask>(), 5004, true},
        {"voice prompts", call(32), make<GetVoicePromptsStatusTask>(), 1510, false},
        {"voice prompts 2", call(33, 258), make<SetVoicePromptsStatusTask>(2), 1511, false},
        {"advanced pass-through", call(36), make<GetAdvancedPassthroughStatusTask>(), 7000, false},
        {"advanced pass-through 1", call(37, 1), make<SetAdvancedPassthroughStatusTask>(1), 7001, false},
        {"environment information", call(38), make<GetEnvironmentDetectionInfoTask>(), 7002, false},
        {"environment detection", call(39), make<GetEnvironmentDetectionStatusTask>(), 7003, false},
        {"environment detection 0", call(40, 0), make<SetEnvironmentDetectionStatusTask>(0), 7004, false},
        {"sidetone level", call(50), make<GetSidetoneLevelTask>(), 1506, false},
        {"sidetone level -2", call(51, -2), make<SetSidetoneLevelTask>(-2), 1506, false},
        {"sidetone level 65538 as 2", call(51, 65538), make<SetSidetoneLevelTask>(2), 1506, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        std::vector<Bytes> alone;
        // The order matters: the run without the partner fills alone, which the second run is
        // measured against.
        for (const bool partner : {false, true}) {
            SCOPED_TRACE(partner ? "partner present" : "no partner");
            const Outcome control = throughControl(each.api, partner);
            // This rig is built after the one above is gone and clears the handle's stores again,
            // so gestures written through the control do not leak into the reference run.
            const Outcome task = directly(each.task, partner);
            EXPECT_EQ(control.result.status, STATUS_SUCCESS) << control.result.textString();
            EXPECT_EQ(control.result.code, each.code);
            EXPECT_EQ(control.result.agentValue, task.result.agentValue);
            EXPECT_EQ(control.result.partnerValue, task.result.partnerValue);
            // Without this check two empty lists would compare equal, and a call that sent nothing
            // would pass.
            EXPECT_FALSE(control.frames.empty());
            EXPECT_EQ(control.frames, task.frames);
            if (!partner) {
                alone = control.frames;
            } else if (each.partnerCopies) {
                // Asking for more frames is enough here; their content is covered by the
                // comparison with the task above.
                EXPECT_GT(control.frames.size(), alone.size());
            } else {
                EXPECT_EQ(control.frames, alone);
            }
        }
    }
}

// Spells the expected frames out as bytes. Comparing the control with a task, as the test above
// does, shows that the two agree but not what the values mean to the device.
TEST(MmiControl, FindMeAndSmartSwitchMapTheirValuesOntoTheCommand)
{
    const struct {
        const char* name;
        ApiObject api;
        // Behaviour 3 has bits 1 and 0 set and gives 1, 1; behaviour 2 gives 1, 0; behaviour 4 has
        // neither and gives 0, 0. 259 is 0x103, whose low byte is 3. Behaviour -1 gives 0, 0
        // although its low bits are set, so a plain bit mask does not satisfy the table. For the
        // side byte, channels 0 and 3 give 2, channel 1 gives 1, and channels 2, 5 and -1 give 0.
        Bytes frame;
    } cases[] = {
        // Find-me payload: behaviour bit 1, behaviour bit 0, side (2 both, 1 and 0 one earbud).
        {"channel 5, behaviour 3", call(19, 5, 3), sent(0, 0x2C01, {1, 1, 0})},
        {"channel 0, behaviour 0", call(19, 0, 0), sent(0, 0x2C01, {0, 0, 2})},
        {"channel 1, behaviour 1", call(19, 1, 1), sent(0, 0x2C01, {0, 1, 1})},
        {"channel 2, behaviour 2", call(19, 2, 2), sent(0, 0x2C01, {1, 0, 0})},
        {"channel 3, behaviour 4", call(19, 3, 4), sent(0, 0x2C01, {0, 0, 2})},
        {"channel -1, behaviour 259 (low byte 3)", call(19, -1, 259), sent(0, 0x2C01, {1, 1, 0})},
        {"channel 1, behaviour -1", call(19, 1, -1), sent(0, 0x2C01, {0, 0, 1})},
        // Smart switch: 1 is the device's setting 0 (action 0x00A5), 2 its setting 1 (action 0x00A4).
        {"smart switch 1", call(24, 1), sent(0, 0x1101, {0xA5, 0x00})},
        {"smart switch 2", call(24, 2), sent(0, 0x1101, {0xA4, 0x00})},
        // The phone action's code is the task's choice: 3 has none.
        {"phone action 3", call(30, 3), sent(0, 0x1101, {0x00, 0x00})},
        {"phone action 2^32 + 1", call(30, 4294967297.0), sent(0, 0x1101, {0x38, 0x00})},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        MmiRig mmi(false);
        EXPECT_EQ(mmi.run(each.api).status, STATUS_SUCCESS);
        // Comparing with a one-element list also requires that nothing else was sent.
        EXPECT_EQ(mmi.rig.frames(), std::vector<Bytes>{each.frame});
    }
}

// A refused call ends at once, before execApi returns, with STATUS_CANCEL, the operation's code and its text;
// nothing is sent, and the next call runs as usual.
TEST(MmiControl, RefusedCallsEndAtOnceAndSendNothing)
{
    // Side 0 asks for the gestures of both earbuds, so part of the request lies outside the
    // agent's side whichever channel the agent has.
    GestureSettings both = gestures(0, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2});
    const struct {
        const char* name;
        // Narrowing comes before the range check where it applies: auto play/pause -1 becomes 0xFF
        // and is refused, while the table above accepts 257 as 1. The smart switch value is not
        // cut to a byte, so there 257 is refused. 2147483648 read as signed 32 bits is
        // -2147483648, hence negative.
        ApiObject api;
        // The rename, voice assistant and factory reset rows need 1, an earbud pair, to be refused
        // for a missing partner. The gesture row is refused with -1 as well: that check looks at
        // the partner, not at the device type.
        int deviceType;
        uint32_t code;
        std::string text;
    } cases[] = {
        {"auto play/pause 2", call(13, 2), -1, 1503, "SetAutoPlayPauseStatus: onoff must be 0 or 1."},
        {"auto play/pause -1 (0xFF)", call(13, -1), -1, 1503, "SetAutoPlayPauseStatus: onoff must be 0 or 1."},
        {"touch 2", call(26, 2), -1, 1501, "SetTouchStatus: onoff must be 0 or 1."},
        {"advanced pass-through 2", call(37, 2), -1, 7001, "SetAdvancedPassthroughStatus: onoff must be 0 or 1."},
        {"environment detection 2", call(40, 2), -1, 7004, "SetEnvironmentDetectionStatus: onoff must be 0 or 1."},
        {"power-off -1", call(15, -1), -1, 1505, "SetAutoPowerOffStatus: interval must be positive."},
        {"power-off 2^31 is negative as 32 bits", call(15, 2147483648.0), -1, 1505,
         "SetAutoPowerOffStatus: interval must be positive."},
        {"voice assistant 4", call(17, 4), -1, 1005, "SetMultiAiStatus: AI setting must be 0 ~ 3 or 0xFF."},
        // The range is checked before the partner.
        {"voice assistant 4 without partner", call(17, 4), 1, 1005,
         "SetMultiAiStatus: AI setting must be 0 ~ 3 or 0xFF."},
        {"smart switch 0", call(24, 0), -1, 1017, "SetSmartSwitchStatus: invalid music setting."},
        {"smart switch 3", call(24, 3), -1, 1017, "SetSmartSwitchStatus: invalid music setting."},
        {"smart switch 257 (low byte 1)", call(24, 257), -1, 1017, "SetSmartSwitchStatus: invalid music setting."},
        {"rename without partner", call(8, 0, 0, named("Desk")), 1, 1002, kPartnerRuleTexts[0]},
        {"voice assistant without partner", call(17, 1), 1, 1005, kPartnerRuleTexts[1]},
        {"factory reset without partner", call(31), 1, 5004, kPartnerRuleTexts[2]},
        {"gestures of both sides without partner", call(21, 0, 0, carrying(both)), -1, 4002,
         "SetGestureInfo to partner, but partner does not exist."},
        {"rename without a name", call(8), -1, 1002, "SetDeviceName: no device name given."},
        {"rename with another record", call(8, 0, 0, anc(1, 0, 0)), -1, 1002, "SetDeviceName: no device name given."},
        {"noise control without settings", call(11, 1), -1, 1003, "SetAncSettings: no settings given."},
        {"gestures without a record", call(21), -1, 4002, "SetGestureInfo: no gestures given."},
        {"gestures with another record", call(21, 0, 0, named("x")), -1, 4002, "SetGestureInfo: no gestures given."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        MmiRig mmi(false, each.deviceType);
        // A refused call still counts as served: execApi returns true and the record carries the
        // refusal. False is for numbers the control does not handle.
        ASSERT_TRUE(mmi.control.execApi(each.api));
        const std::vector<BaseMessage> finals = mmi.rig.records.finals(); // taken before any wait
        // ASSERT, because finals[0] is read next. Asking for exactly one record also rules out a
        // refusal that is reported twice.
        ASSERT_EQ(finals.size(), 1u);
        EXPECT_EQ(finals[0].status, STATUS_CANCEL);
        EXPECT_EQ(finals[0].code, each.code);
        EXPECT_EQ(finals[0].textString(), each.text);
        EXPECT_EQ(finals[0].agentValue, 0.0);
        EXPECT_EQ(finals[0].partnerValue, 0.0);
        // A complete call afterwards shows that the refusal left nothing blocking the queue.
        // Waiting for it also gives a late frame of the refused call the time to appear in the
        // check below.
        EXPECT_EQ(mmi.run(call(29)).code, 5002u);
        EXPECT_EQ(mmi.rig.frames(), std::vector<Bytes>{sent(0, 0x2C80, {})}) << "only the MMI state query";
    }
}

// For a number it does not serve, the control must return false and leave no trace, neither a
// record nor a frame.
TEST(MmiControl, CallsItDoesNotServeAreLeftAlone)
{
    MmiRig mmi(false);
    // 18, 34, 35 and 41 to 49 are gaps between served numbers; the others lie below 7 or above 51.
    for (int value : {18, 34, 35, 41, 42, 43, 44, 45, 46, 47, 48, 49, 6, 0, -1, 52, 74, 100}) {
        SCOPED_TRACE(value);
        // Values and a record are supplied, so the number alone is the reason for the false.
        EXPECT_FALSE(mmi.control.execApi(call(value, 1, 1, named("x"))));
    }
    EXPECT_TRUE(mmi.rig.records.finals().empty());
    mmi.run(call(29));
    // The served call's record is the only one, so none of the calls above produced a late record
    // either.
    EXPECT_EQ(mmi.rig.records.finalCount(), 1u);
    EXPECT_EQ(mmi.rig.frames(), std::vector<Bytes>{sent(0, 0x2C80, {})});
}

// Renaming, choosing the voice assistant and resetting need the partner only when the device is known to be an
// earbud pair.
TEST(MmiControl, PartnerIsRequiredOnlyOfAnEarbudPair)
{
    // The calls carry values that are valid in themselves, which leaves the partner as the one
    // ground for refusing them.
    const struct {
        ApiObject api;
        uint32_t code;
        const char* text;
    } calls[] = {{call(8, 0, 0, named("Desk")), 1002, kPartnerRuleTexts[0]},
                 {call(17, 2), 1005, kPartnerRuleTexts[1]},
                 {call(31), 5004, kPartnerRuleTexts[2]}};
    for (const auto& each : calls) {
        // Types -1 and 0 must let the calls through without a partner. Of the 18 combinations, the
        // three with type 1 and no partner are refused.
        for (const int deviceType : {-1, 0, 1}) {
            for (const bool partner : {false, true}) {
                SCOPED_TRACE(std::to_string(each.code) + " type " + std::to_string(deviceType) +
                             (partner ? " with partner" : " alone"));
                MmiRig mmi(partner, deviceType);
                const BaseMessage result = mmi.run(each.api);
                EXPECT_EQ(result.code, each.code);
                if (deviceType == 1 && !partner) {
                    EXPECT_EQ(result.status, STATUS_CANCEL);
                    EXPECT_EQ(result.textString(), each.text);
                    EXPECT_TRUE(mmi.rig.frames().empty());
                } else {
                    EXPECT_EQ(result.status, STATUS_SUCCESS);
                    EXPECT_FALSE(mmi.rig.frames().empty());
                }
            }
        }
    }
}

// Without the partner, a gesture change may only touch the agent's own side: the even gestures when the agent
// channel flag is set, the odd ones when it is clear. A refused change leaves both gesture lists as they were.
TEST(MmiControl, GestureChangesWithoutThePartnerStayOnTheAgentsSide)
{
    // All three requests fill both arrays and differ in side_select alone, so acceptance depends
    // on the selected side and not on which actions are present.
    const GestureSettings evenOnly = gestures(254, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2});
    const GestureSettings oddOnly = gestures(253, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2});
    const GestureSettings both = gestures(0, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2});
    const struct {
        const char* name;
        bool partner;
        bool agentChannel;
        GestureSettings request;
        bool accepted;
    } cases[] = {
        {"even side, agent owns even", false, true, evenOnly, true},
        {"both sides, agent owns even", false, true, both, false},
        {"odd side, agent owns even", false, true, oddOnly, false},
        {"odd side, agent owns odd", false, false, oddOnly, true},
        {"even side, agent owns odd", false, false, evenOnly, false},
        {"both sides with the partner", true, true, both, true},
        {"odd side with the partner", true, true, oddOnly, true},
    };
    // Two different lists, so a refusal that emptied either one or overwrote one with the other
    // would show.
    const Gestures current{{1, 7}, {2, 7}}, waiting{{3, 9}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        MmiRig mmi(each.partner);
        mmi.rig.device->SetAgentChannelFlag(each.agentChannel);
        keyActions(mmi.rig.handle)->setKeyActionSettingList(current);
        keyActions(mmi.rig.handle)->setToSetKeyActionSettingList(waiting);
        const BaseMessage result = mmi.run(call(21, 0, 0, carrying(each.request)));
        EXPECT_EQ(result.code, 4002u);
        if (each.accepted) {
            EXPECT_EQ(result.status, STATUS_SUCCESS);
            EXPECT_FALSE(mmi.rig.frames().empty());
            // An accepted write becomes the current list. The odd side over {1, 7}, {2, 7} gives
            // {1, 1}, {3, 1}, {5, 1}, {7, 1}, {9, 1}, {2, 7}, which differs from what was seeded.
            EXPECT_NE(keyActions(mmi.rig.handle)->getKeyActionSettingList(), current);
        } else {
            EXPECT_EQ(result.status, STATUS_CANCEL);
            EXPECT_EQ(result.textString(), "SetGestureInfo to partner, but partner does not exist.");
            EXPECT_TRUE(mmi.rig.frames().empty());
            EXPECT_EQ(keyActions(mmi.rig.handle)->getKeyActionSettingList(), current);
            // The side has to be checked before the merged list is stored: a refused request must
            // not even reach the list waiting to be written.
            EXPECT_EQ(keyActions(mmi.rig.handle)->getToSetKeyActionSettingList(), waiting);
        }
    }
}

// The device is written a whole list: the requested gestures first, then every earlier one with another id.
TEST(MmiControl, GestureChangesMergeWithTheListReadBefore)
{
    // Actions are 100 + id here and 10 + id in the requests, so an entry of a merged list shows
    // where it came from.
    const Gestures allTen{{1, 101}, {2, 102}, {3, 103}, {4, 104}, {5, 105},
                          {6, 106}, {7, 107}, {8, 108}, {9, 109}, {10, 110}};
    const struct {
        const char* name;
        Gestures previous;
        GestureSettings request;
        // Order counts, as the lists are compared element by element: requested odd ids, requested
        // even ids, then the kept earlier entries in their former order. In the partial case {1,
        // 41} gives way to {1, 11}, and {4, 44} follows at the end.
        Gestures written;
    } cases[] = {
        {"nothing read before",
         {},
         gestures(0, {11, 13, 15, 17, 19}, {12, 14, 16, 18, 20}),
         {{1, 11}, {3, 13}, {5, 15}, {7, 17}, {9, 19}, {2, 12}, {4, 14}, {6, 16}, {8, 18}, {10, 20}}},
        {"even side over all ten",
         allTen,
         gestures(254, {0, 0, 0, 0, 0}, {12, 14, 16, 18, 20}),
         {{2, 12}, {4, 14}, {6, 16}, {8, 18}, {10, 20}, {1, 101}, {3, 103}, {5, 105}, {7, 107}, {9, 109}}},
        {"odd side over all ten",
         allTen,
         gestures(253, {11, 13, 15, 17, 19}, {0, 0, 0, 0, 0}),
         {{1, 11}, {3, 13}, {5, 15}, {7, 17}, {9, 19}, {2, 102}, {4, 104}, {6, 106}, {8, 108}, {10, 110}}},
        {"odd side over a partial list",
         {{4, 44}, {1, 41}},
         gestures(253, {11, 13, 15, 17, 19}, {0, 0, 0, 0, 0}),
         {{1, 11}, {3, 13}, {5, 15}, {7, 17}, {9, 19}, {4, 44}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // With the partner present neither side is refused, which leaves the merge as the thing
        // under test.
        MmiRig mmi(true);
        // Puts the list where a read of the gestures would leave it. The control merges with this
        // stored list and does not ask the device first, as the frame comparison below confirms.
        keyActions(mmi.rig.handle)->setKeyActionSettingList(each.previous);
        // The frames of this Outcome stay empty; they are taken from the rig further down.
        const Outcome control{{}, mmi.run(call(21, 0, 0, carrying(each.request)))};
        EXPECT_EQ(control.result.status, STATUS_SUCCESS);
        EXPECT_EQ(keyActions(mmi.rig.handle)->getToSetKeyActionSettingList(), each.written);
        EXPECT_EQ(keyActions(mmi.rig.handle)->getKeyActionSettingList(), each.written) << "current once written";
        // Has to come last: directly() builds a second MmiRig for the same handle, and its
        // constructor empties the gesture store that the two checks above read.
        EXPECT_EQ(mmi.rig.frames(), directly(gestureWrite(each.written), true).frames);
    }
}

// Both strings are compared whole, so a change to the lock key or to the tag's format has to be
// matched here.
TEST(MmiControl, KeyAndTagNameTheControl)
{
    MmiRig mmi(false);
    EXPECT_EQ(mmi.control.getLockerKey(), "MmiControlKey");
    EXPECT_EQ(mmi.control.tag(), "MarloMmiControl(0x0100)");
}

// Gesture changes (under the control's lock) and other calls from two threads while the records arrive on the
// receive thread: every call ends, each with its own record.
TEST(MmiControl, CallsFromTwoThreadsAllEnd)
{
    // Rounds per thread. The second thread makes two calls a round, so 3 * kEach records are due
    // in all.
    constexpr int kEach = 5;
    MmiRig mmi(true);
    const ApiObject gesture = call(21, 0, 0, carrying(gestures(253, {11, 13, 15, 17, 19}, {})));
    std::thread first([&] {
        // The result of execApi is not checked inside the threads; a call that got lost shows up
        // as a missing record in the counts below.
        for (int i = 0; i < kEach; ++i) mmi.control.execApi(gesture);
    });
    std::thread second([&] {
        for (int i = 0; i < kEach; ++i) {
            mmi.control.execApi(call(26, 1));
            mmi.control.execApi(call(24, 9)); // refused on this thread
        }
    });
    // After both joins every call has been handed over, but accepted ones may still be running, so
    // the wait that follows is needed too.
    first.join();
    second.join();
    // The argument is the zero-based position of the record to wait for. With kEach at 5 there are
    // 15 records, so 14 waits for the last one.
    mmi.rig.records.waitForFinal(3 * kEach - 1);
    std::size_t gestureRecords = 0, touchRecords = 0, refusals = 0;
    // Records of the two threads interleave in no fixed order, so they are counted by code and
    // status instead of being compared as a sequence.
    for (const BaseMessage& message : mmi.rig.records.finals()) {
        if (message.code == 4002 && message.status == STATUS_SUCCESS) ++gestureRecords;
        if (message.code == 1501 && message.status == STATUS_SUCCESS) ++touchRecords;
        if (message.code == 1017 && message.status == STATUS_CANCEL) ++refusals;
    }
    EXPECT_EQ(gestureRecords, static_cast<std::size_t>(kEach));
    EXPECT_EQ(touchRecords, static_cast<std::size_t>(kEach));
    EXPECT_EQ(refusals, static_cast<std::size_t>(kEach));
    // Five identical requests leave five entries: a merge replaces earlier entries with the same
    // ids instead of appending to them.
    EXPECT_EQ(keyActions(mmi.rig.handle)->getKeyActionSettingList(),
              (Gestures{{1, 11}, {3, 13}, {5, 15}, {7, 17}, {9, 19}}));
}
