#include "SdkRig.h"
#include "chipsdk/base/EnumUtility.h"
#include "chipsdk/control/DeviceControls.h"
#include "chipsdk/control/fota/MarloLEAFotaControl.h"
#include "chipsdk/control/fota/MarloLEARelayFotaControl.h"
#include "chipsdk/task/SettingsTaskFactory.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

using namespace chipsdk;
using sdkrig::schedulerReleased;
using sdkrig::SdkRig;

namespace {

// The control each call value is routed to; nothing for the values no control serves.
std::optional<DeviceControl> expectedRoute(int api)
{
    const std::set<int> common{0, 1, 2, 3, 49, 69, 70, 71};
    const std::set<int> none{18, 34, 35, 41, 42, 43, 44, 45, 46, 47};
    if (common.count(api)) return DeviceControl::Common;
    if (none.count(api) || api >= 74) return std::nullopt;
    if (api <= 6) return DeviceControl::Peq;
    if (api <= 51) return DeviceControl::Mmi;
    if (api <= 57) return DeviceControl::Dsp;
    if (api <= 68) return DeviceControl::Lea;
    return DeviceControl::LogDump;
}

TEST(DeviceRouting, RoutingTableNamesTheControlOfEveryValue)
{
    for (int api = 0; api <= 80; ++api) EXPECT_EQ(controlForApi(static_cast<MarloApi>(api)), expectedRoute(api)) << api;
    EXPECT_EQ(lockerKeyOf(DeviceControl::Common), "CommonControlKey");
    EXPECT_EQ(lockerKeyOf(DeviceControl::Mmi), "MmiControlKey");
    EXPECT_EQ(lockerKeyOf(DeviceControl::Dsp), "DspControlKey");
    EXPECT_EQ(lockerKeyOf(DeviceControl::Peq), "PeqControlKey");
    EXPECT_EQ(lockerKeyOf(DeviceControl::Lea), "LEAControlKey");
    EXPECT_EQ(lockerKeyOf(DeviceControl::LogDump), "LogDumpControlKey");
}

// Every value queued one after the other: each call ends with exactly one record, from its control when the
// control exists and serves it (the engine refuses, having no tasks installed; the MMI, game-audio and equaliser
// controls run their tasks against the chip or refuse the call's zero values), else from the device, and each record
// lets the next call start.
TEST(DeviceRouting, EveryCallEndsWithOneRecordAndReleasesTheScheduler)
{
    SdkRig rig;
    auto device = rig.open(SdkRig::kVendor, SdkRig::kProduct, true);
    ASSERT_TRUE(device->isInitialized());
    device->setConnectedDeviceType(0); // the chip itself answers
    rig.responder.edit([](auto& agent, auto&, auto&, auto&) {
        agent.nv[0xF50C] = std::vector<uint8_t>(96, 0); // the game/chat balance record
        agent.modules[11] = {40};
        agent.modules[12] = {7};
        agent.statusItems[11] = {1}; // the running equaliser
        // The identity records the device-information query reads.
        agent.nv[0xF202] = {'M'};
        agent.nv[0xF203] = {'D'};
        agent.nv[0xF500] = std::vector<uint8_t>(40, 'A');
        agent.nv[0xF2B0] = std::vector<uint8_t>(16, 1);
        agent.statusItems[5] = {4, 0xFA, 0x00}; // noise control and its gain
        agent.statusItems[7] = {0x2C, 0x01};
        agent.statusItems[6] = {2};                                                // smart switch
        for (const uint16_t module : {0, 2, 7, 8, 9}) agent.modules[module] = {1}; // on/off settings
        agent.modules[1] = {0x01, 0x00, 0x2C, 0x01};                               // power-off after 300 s
        agent.modules[6] = {0x10, 0x00};                                           // sidetone level
        agent.nv[0xF2EA] = {3};                                                    // voice assistant
    });
    std::vector<int> queued;
    for (int api = 0; api <= 80; ++api) {
        if (api == 74) continue; // the empty call is dropped by addApi
        const auto route = expectedRoute(api);
        // Unrouted calls carry some other control's key: the device's record still releases them.
        device->addApi(SdkRig::call(api, 0, route ? lockerKeyOf(*route) : "MmiControlKey"));
        queued.push_back(api);
    }
    device->addApi(SdkRig::call(74, 0, "CommonControlKey"));
    const auto finals = rig.records.waitForFinals(queued.size());
    ASSERT_EQ(finals.size(), queued.size());
    for (std::size_t index = 0; index < queued.size(); ++index) {
        const int api = queued[index];
        const BaseMessage& record = finals[index];
        const std::string name = EnumUtility::enum_to_string(static_cast<MarloApi>(api));
        const auto route = expectedRoute(api);
        // The antenna query (48) is routed to the MMI control, which has no handler for it.
        const bool served = route && device->existingControl(*route) && api != 48;
        // Scanning, choosing the active device, the link type and the log dump end with plain records (no code).
        const bool plainRecord = api == 60 || api == 61 || api == 67 || api == 68 || api == 72 || api == 73;
        if (served && plainRecord) {
            EXPECT_NE(record.status, STATUS_NOTIFY) << api;
        } else if (served) {
            EXPECT_NE(record.code, BaseMessage::kNoCode) << api; // the control's own record
        } else {
            EXPECT_EQ(record.status, STATUS_FAIL) << api;
            EXPECT_EQ(record.code, BaseMessage::kNoCode) << api;
            EXPECT_EQ(record.textString(), "API (" + name + ") : ret == false") << api;
        }
    }
    EXPECT_TRUE(schedulerReleased(device->apiScheduler()));
    for (std::size_t index = 0; index < kDeviceControlCount; ++index) {
        const auto kind = static_cast<DeviceControl>(index);
        if (isFotaControl(kind)) continue;
        const bool built = createDeviceControl(kind, 0, nullptr, nullptr) != nullptr;
        EXPECT_EQ(device->existingControl(kind) != nullptr, built) << controlName(kind);
    }
    EXPECT_NE(device->existingControl(DeviceControl::Common), nullptr);
    EXPECT_NE(device->existingControl(DeviceControl::Dsp), nullptr);
}

TEST(DeviceRouting, CallsAreDroppedWithoutAScheduler)
{
    SdkRig rig;
    rig.plug();
    auto device = rig.create();
    device->addApi(SdkRig::call(0, 0, "CommonControlKey")); // before the device opened
    ASSERT_EQ(device->initializeDevice(), 1);
    device->closeDevice();
    device->addApi(SdkRig::call(0, 0, "CommonControlKey")); // after it closed
    EXPECT_TRUE(rig.records.finals().empty());
    EXPECT_EQ(device->existingControl(DeviceControl::Common), nullptr);
}

TEST(DeviceRouting, RemoteHandlesRunOnTheirRemoteDeviceOrEndWhenItIsGone)
{
    SdkRig rig;
    rig.plug(1, 1);
    rig.create(1, 1);
    auto device = rig.open(); // index 1
    ASSERT_EQ(device->getHandle(), 0x0100);
    LEAStatusResult status;
    status.address = {9, 9, 9, 9, 9, 9, 9};
    status.remote_handle_id = 2;
    device->UpdateRemoteDeviceStatus(status);
    auto remote = device->GetRemoteDevice(0x0102);
    ASSERT_NE(remote, nullptr);

    device->addApi(SdkRig::call(1, 0x0102, "CommonControlKey"));
    device->addApi(SdkRig::call(1, 0x0107, "CommonControlKey")); // no such remote device
    device->addApi(SdkRig::call(1, 0x0100, "CommonControlKey"));
    const auto finals = rig.records.waitForFinals(3);
    EXPECT_NE(remote->existingControl(DeviceControl::Common), nullptr);
    EXPECT_EQ(remote->existingControl(DeviceControl::Common)->handle(), 0x0102);
    EXPECT_NE(finals[0].code, BaseMessage::kNoCode);
    EXPECT_EQ(finals[1].textString(), "API (GET_DEVICE_TYPE) : remote device gone");
    EXPECT_NE(finals[2].code, BaseMessage::kNoCode);
    EXPECT_NE(device->existingControl(DeviceControl::Common), nullptr);
    EXPECT_TRUE(schedulerReleased(device->apiScheduler()));
}

// A call whose command the chip never answers keeps the scheduler; a completing record under its key starts the
// next call, a time-out record drops everything queued.
TEST(DeviceRouting, CompletingRecordsReleaseAndTimeOutsClear)
{
    SdkRig rig;
    EngineTaskFactory::install(std::make_shared<SettingsTaskFactory>());
    auto device = rig.open(); // the chip answers nothing
    for (int round = 0; round < 3; ++round) device->addApi(SdkRig::call(1, 0, "CommonControlKey"));
    rig.chip->waitForFrames(1);
    auto scheduler = device->apiScheduler();
    EXPECT_TRUE(scheduler->isBusy());
    EXPECT_TRUE(rig.records.finals().empty());

    device->scheduleListener()->onScheduleComplete("MmiControlKey"); // another control's key: nothing
    EXPECT_EQ(scheduler->currentLockerKey(), "CommonControlKey");
    EXPECT_EQ(rig.chip->receivedFrames().size(), 1u);

    device->scheduleListener()->onScheduleComplete("CommonControlKey"); // the second call starts
    EXPECT_TRUE(scheduler->isBusy());
    device->scheduleListener()->onScheduleClear("CommonControlKey"); // the third never does
    EXPECT_FALSE(scheduler->isBusy());
    device->addApi(SdkRig::call(48, 0, "MmiControlKey"));
    EXPECT_EQ(rig.records.waitForFinals(1)[0].textString(), "API (GET_ANTENNA_INFO) : ret == false");
}

TEST(DeviceRouting, ControlsAreMadeOnceAndGoWithTheDevice)
{
    SdkRig rig;
    auto device = rig.open();
    std::vector<std::shared_ptr<MarloCommonControl>> seen(8);
    std::vector<std::thread> askers;
    for (std::size_t index = 0; index < seen.size(); ++index)
        askers.emplace_back([&, index] { seen[index] = device->getMarloCommonControl(); });
    for (auto& asker : askers) asker.join();
    for (const auto& control : seen) EXPECT_EQ(control, seen[0]);

    EXPECT_NE(device->getMarloFotaControl(), nullptr);
    EXPECT_NE(device->getMarloRelayFotaControl(), nullptr);
    EXPECT_NE(device->getMarloLEAFotaControl(), nullptr);
    EXPECT_NE(device->getMarloLEARelayFotaControl(), nullptr);
    EXPECT_NE(device->getMarloBtHidFotaControl(), nullptr);
    EXPECT_NE(device->getMarloCustomProgramControl(), nullptr);
    EXPECT_NE(device->GetMarloDspControl(), nullptr);
    // Each getter gives the control of its kind, or nothing while the SDK has no such control.
    const std::vector<std::pair<DeviceControl, std::shared_ptr<MarloCommonControl>>> getters{
        {DeviceControl::Mmi, device->getMarloMmiControl()},
        {DeviceControl::Peq, device->getMarloPeqControl()},
        {DeviceControl::Lea, device->GetMarloLEAControl()},
        {DeviceControl::LogDump, device->GetMarloLogDumpControl()},
        {DeviceControl::LeaFota, device->getMarloLEAFotaControl()},
        {DeviceControl::LeaRelayFota, device->getMarloLEARelayFotaControl()}};
    for (const auto& [kind, control] : getters) EXPECT_EQ(control, device->existingControl(kind)) << controlName(kind);

    device->closeDevice();
    for (std::size_t index = 0; index < kDeviceControlCount; ++index)
        EXPECT_EQ(device->existingControl(static_cast<DeviceControl>(index)), nullptr) << index;
}

TEST(DeviceRouting, ApiResultCallbackReachesControlsMadeAfterIt)
{
    SdkRig rig;
    rig.plug();
    auto device = rig.create();
    device->registerUpdateApiResultCallback(nullptr);
    ASSERT_EQ(device->initializeDevice(), 1);
    auto early = device->getMarloCommonControl();
    device->registerUpdateApiResultCallback(&sdkrig::ApiRecords::callback);
    device->addApi(SdkRig::call(0, 0, "CommonControlKey"));
    device->addApi(SdkRig::call(48, 0, "MmiControlKey"));
    // The common control keeps the callback it was made with; the device's own record uses the new one.
    const auto finals = rig.records.waitForFinals(1);
    EXPECT_EQ(finals[0].textString(), "API (GET_ANTENNA_INFO) : ret == false");
    EXPECT_EQ(rig.records.finals().size(), 1u);
}

TEST(DeviceRouting, LibVersionIsCutToTheBuffer)
{
    SdkRig rig;
    auto device = rig.create();
    char full[7] = {};
    char cut[4] = {};
    EXPECT_EQ(device->GetLibVersion(full, sizeof(full)), 0);
    device->GetLibVersion(cut, sizeof(cut));
    EXPECT_STREQ(full, "3.4.9");
    EXPECT_STREQ(cut, "3.4");
}

} // namespace
