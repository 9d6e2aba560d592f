#include "SdkRig.h"
#include "chipsdk/peq/PeqDataMap.h"
#include "chipsdk/records/anc/AncDataMap.h"
#include "chipsdk/records/device_info/DeviceInfoDataMap.h"
#include "chipsdk/records/dsp/GameChatBalanceDataMap.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/records/key_action/KeyActionDataMap.h"
#include "chipsdk/sdk/ZozevaVEVApi.h"
#include "chipsdk/task/SettingsTaskFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace chipsdk;
using sdkrig::ApiRecords;
using sdkrig::schedulerReleased;
using sdkrig::SdkRig;

namespace {

using Bytes = std::vector<uint8_t>;

template <typename Record>
std::array<uint8_t, sizeof(Record)> filled(uint8_t value)
{
    std::array<uint8_t, sizeof(Record)> raw;
    raw.fill(value);
    return raw;
}

template <typename Record>
Record* as(std::array<uint8_t, sizeof(Record)>& raw)
{
    return reinterpret_cast<Record*>(raw.data());
}

template <typename Value>
Value at(const uint8_t* raw, std::size_t offset)
{
    Value value;
    std::memcpy(&value, raw + offset, sizeof value);
    return value;
}

MarloEQSettings eqSetting(int categoryId, int bandCount, float firstGain = 1.5F)
{
    MarloEQPayload payload;
    payload.setSampleRate(48000);
    payload.setCalibration(0.5F);
    payload.setLeftGain(-1.25F);
    payload.setRightGain(2.5F);
    payload.setBandCount(static_cast<float>(bandCount) + 0.75F);
    std::vector<MarloEQPayload::EQIDParam> bands;
    for (int band = 0; band < bandCount; ++band) {
        MarloEQPayload::EQIDParam param;
        param.setBandType(band % 2);
        param.setGainValue(firstGain + static_cast<float>(band));
        param.setFrequency(100.0F * static_cast<float>(band + 1));
        param.setQValue(0.75F);
        bands.push_back(param);
    }
    payload.setIirParams(bands);
    MarloEQSettings setting;
    setting.setCategoryId(categoryId);
    setting.setStatus(categoryId == 101 ? 1 : 0);
    setting.setEqPayload(payload);
    return setting;
}

// A headset on the simulated chip with a value for every query, reached by its handle 0.
class FlatSettingsTest : public ::testing::Test {
protected:
    FlatSettingsTest()
    {
        EngineTaskFactory::install(std::make_shared<SettingsTaskFactory>());
        device = rig.open(SdkRig::kVendor, SdkRig::kProduct, true);
        device->setConnectedDeviceType(0);
        scheduler = device->apiScheduler();
        rig.responder.edit([](auto& agent, auto&, auto&, auto&) {
            agent.modules[0] = {1};                      // touch
            agent.modules[1] = {0x01, 0x00, 0x2C, 0x01}; // power-off after 300 s
            agent.modules[2] = {1};                      // auto play/pause
            agent.modules[6] = {0x10, 0x00};             // sidetone level
            agent.modules[7] = {1};                      // sidetone
            agent.modules[8] = {1};                      // advanced pass-through
            agent.modules[9] = {4};                      // voice prompts
            agent.modules[11] = {40};                    // mix ratio
            agent.modules[12] = {7};                     // microphone volume
            agent.nv[0xF2EA] = {3};                      // voice assistant
            agent.statusItems[5] = {4, 0xFA, 0x00};      // noise cancelling
            agent.statusItems[7] = {0x2C, 0x01};         // pass-through gain
            agent.statusItems[6] = {2};                  // smart switch
            agent.environmentStatus = 1;
            agent.environmentInformation = {0x2C, 0x01, 0x96, 0x00, 3, 0xF6, 0xFF, 0x0A, 0x00};
            agent.nv[0xF2B0] = Bytes(11, 0); // the device-type item: a single device
        });
    }

    BaseMessage run(const std::function<void()>& call)
    {
        const std::size_t before = rig.records.finals().size();
        call();
        const auto finals = rig.records.waitForFinals(before + 1);
        EXPECT_TRUE(schedulerReleased(scheduler));
        return finals.at(before);
    }

    SdkRig rig;
    std::shared_ptr<MarloLocalDevice> device;
    std::shared_ptr<ApiScheduler> scheduler;
};

} // namespace

// Every query and set function reaches its operation: the chip answers and the call ends with its record.
TEST_F(FlatSettingsTest, QueryAndSetFunctionsEndWithTheirRecords)
{
    GestureSettings gestures{};
    gestures.side_select = GestureSettings::kFirstSideOnly; // a single headset: no partner's side
    gestures.odd_gesture_actions = {21, 22, 23, 24, 25};
    AncSettings anc{};
    anc.filter = 1;
    anc.anc_gain = -3;
    const struct {
        const char* name;
        std::function<void()> call;
        uint32_t code;
    } cases[] = {
        {"device type", [] { GetDeviceTypeEx(0); }, 9002},
        {"battery", [] { GetBatteryInfoEx(0); }, 1013},
        {"noise control", [] { GetAncSettingsEx(0); }, 1003},
        {"noise control set", [&] { SetAncSettingsEx(0, anc, 0); }, 1003},
        {"auto play/pause", [] { GetAutoPlayPauseStatusEx(0); }, 1502},
        {"auto play/pause set", [] { SetAutoPlayPauseStatusEx(0, 0); }, 1503},
        {"power-off", [] { GetAutoPowerOffStatusEx(0); }, 1504},
        {"power-off set", [] { SetAutoPowerOffStatusEx(0, 600); }, 1505},
        {"voice assistant", [] { GetMultiAIStatusEx(0); }, 1004},
        {"voice assistant set", [] { SetMultiAIStatusEx(0, 2); }, 1005},
        {"find my buds", [] { SetFindMyBudsEx(0, 1, 2); }, 1007},
        {"gestures", [] { GetGestureStatusEx(0); }, 4001},
        {"gestures set", [&] { SetGestureStatusEx(0, gestures); }, 4002},
        {"sealing", [] { GetSealingStatusEx(0); }, 1010},
        {"smart switch", [] { GetSmartSwitchStatusEx(0); }, 1016},
        {"smart switch set", [] { SetSmartSwitchStatusEx(0, 1); }, 1017},
        {"touch", [] { GetTouchStatusEx(0); }, 1500},
        {"touch set", [] { SetTouchStatusEx(0, 0); }, 1501},
        {"sidetone", [] { GetSidetoneStateEx(0); }, 1508},
        {"sidetone set",
         [] {
             SetSidetoneStateEx(0, SidetoneSettings{1, -2});
         },
         1509},
        {"MMI state", [] { GetMmiStateEx(0); }, 5002},
        {"phone", [] { HandlePhoneEx(0, 1); }, 5003},
        {"voice prompts", [] { GetVoicePromptsStatusEx(0); }, 1510},
        {"voice prompts set", [] { SetVoicePromptsStatusEx(0, 2); }, 1511},
        {"mix ratio", [] { GetGameChatMixRatioEx(0); }, 6002},
        {"mix ratio set", [] { SetGameChatMixRatioEx(0, 300); }, 6002},
        {"microphone volume", [] { GetGameMicVolumeEx(0); }, 6003},
        {"microphone volume set", [] { SetGameMicVolumeEx(0, 9); }, 6003},
        {"advanced pass-through", [] { GetAdvancedPassthroughStatusEx(0); }, 7000},
        {"advanced pass-through set", [] { SetAdvancedPassthroughStatusEx(0, 1); }, 7001},
        {"environment information", [] { GetEnvironmentDetectionInfoEx(0); }, 7002},
        {"environment detection", [] { GetEnvironmentDetectionStatusEx(0); }, 7003},
        {"environment detection set", [] { SetEnvironmentDetectionStatusEx(0, 0); }, 7004},
        {"factory reset", [] { SetFactoryResetEx(0); }, 5004},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const BaseMessage record = run(each.call);
        EXPECT_EQ(record.code, each.code);
        EXPECT_EQ(record.status, STATUS_SUCCESS) << record.textString();
    }
    // The values the setters carried, as the chip took them.
    const auto agent = rig.responder.agent();
    EXPECT_EQ(agent.modules.at(11), Bytes{44}) << "the mix ratio's low byte";
    EXPECT_EQ(agent.modules.at(12), Bytes{9});
    EXPECT_EQ(std::count(agent.actions.begin(), agent.actions.end(), 0x38), 1) << "phone action 1";
}

// The read-outs copy what the answers stored, field by field at fixed offsets.
TEST_F(FlatSettingsTest, ReadOutsCopyTheStoredAnswers)
{
    run([] { GetAncSettingsEx(0); });
    auto anc = filled<AncSettings>(0xEE);
    GetAncSettingsResultEx(0, as<AncSettings>(anc));
    const MarloAncSettings stored = AncDataMap::getInstance()->GetAncData(0)->getAncSetting();
    EXPECT_EQ(at<int32_t>(anc.data(), 0), static_cast<int32_t>(stored.getFilter()));
    EXPECT_EQ(at<int32_t>(anc.data(), 4), static_cast<int32_t>(stored.getAncMode()));
    EXPECT_EQ(at<double>(anc.data(), 8), stored.getAncGain());
    EXPECT_EQ(at<double>(anc.data(), 16), stored.getPassthruGain());

    run([] { GetEnvironmentDetectionInfoEx(0); });
    auto environment = filled<EnvironmentDetectionInfo>(0xEE);
    GetEnvironmentDetectionInfoResultEx(0, as<EnvironmentDetectionInfo>(environment));
    EXPECT_EQ(at<int32_t>(environment.data(), 0), 3);
    EXPECT_EQ(at<int32_t>(environment.data(), 4), -10);
    EXPECT_EQ(at<int32_t>(environment.data(), 8), 10);
    EXPECT_EQ(environment[12], 0xEE) << "padding";
    EXPECT_DOUBLE_EQ(at<double>(environment.data(), 16), 3.0);
    EXPECT_DOUBLE_EQ(at<double>(environment.data(), 24), 1.5);

    // Gestures: only the stored ids are written; the other slots keep what the caller had there.
    KeyActionDataMap::getInstance()->GetKeyActionData(0)->setKeyActionSettingList(
        {MarloGestureInfo{1, 31}, MarloGestureInfo{2, 32}, MarloGestureInfo{11, 99}, MarloGestureInfo{0, 98}});
    auto gestures = filled<GestureSettings>(0x11);
    EXPECT_EQ(GetGestureStatusResultEx(0, as<GestureSettings>(gestures)), 0);
    EXPECT_EQ(at<int32_t>(gestures.data(), 0), 255);
    EXPECT_EQ(at<int32_t>(gestures.data(), 4), 31);
    EXPECT_EQ(at<int32_t>(gestures.data(), 8), 0x11111111);
    EXPECT_EQ(at<int32_t>(gestures.data(), 24), 32);
    EXPECT_EQ(at<int32_t>(gestures.data(), 40), 0x11111111);
}

// The EQ read-outs: by position (index = position + 1) and by category (its EQ index); bands only above 100.
TEST_F(FlatSettingsTest, EqReadOutsByPositionAndCategory)
{
    auto data = PeqDataMap::getInstance()->GetPeqData(0);
    data->setEqRecord(5, AudioPathRecord{false, 0xF261, 0, 5});
    data->setEqRecord(100, AudioPathRecord{false, 0xF262, 0, 100});
    data->setEqRecord(101, AudioPathRecord{true, 0xF28C, 1, 101});
    data->setEqSetting(1, eqSetting(5, 2));
    data->setEqSetting(2, eqSetting(100, 3));
    data->setEqSetting(3, eqSetting(101, 3));

    auto raw = filled<EqSettings>(0xEE);
    EXPECT_EQ(GetEqSettingsBySeqNumEx(0, 0, as<EqSettings>(raw)), 0);
    EXPECT_EQ(at<int32_t>(raw.data(), 0), 5);
    EXPECT_EQ(at<int32_t>(raw.data(), 8), 1) << "index = position + 1";
    EXPECT_EQ(at<int32_t>(raw.data(), 12), 2) << "2.75 bands truncated";
    EXPECT_EQ(at<int32_t>(raw.data(), 16), 48000);
    EXPECT_DOUBLE_EQ(at<double>(raw.data(), 24), 0.5);
    EXPECT_DOUBLE_EQ(at<double>(raw.data(), 32), -1.25);
    EXPECT_DOUBLE_EQ(at<double>(raw.data(), 40), 2.5);
    EXPECT_EQ(raw[48], 0xEE) << "a preset's band area stays untouched";

    raw = filled<EqSettings>(0xEE);
    EXPECT_EQ(GetEqSettingsByCategoryIdEx(0, 100, as<EqSettings>(raw)), 0);
    EXPECT_EQ(at<int32_t>(raw.data(), 8), 2) << "the EQ index found";
    EXPECT_EQ(raw[48], 0xEE) << "category 100 is a preset";

    raw = filled<EqSettings>(0xEE);
    EXPECT_EQ(GetEqSettingsByCategoryIdEx(0, 101, as<EqSettings>(raw)), 0);
    EXPECT_EQ(at<int32_t>(raw.data(), 4), 1);
    for (int slot = 0; slot < 10; ++slot) {
        const std::size_t band = 48 + static_cast<std::size_t>(slot) * 32;
        SCOPED_TRACE(slot);
        if (slot < 3) {
            EXPECT_EQ(at<int32_t>(raw.data(), band), slot % 2);
            EXPECT_DOUBLE_EQ(at<double>(raw.data(), band + 8), 1.5 + slot);
            EXPECT_DOUBLE_EQ(at<double>(raw.data(), band + 16), 100.0 * (slot + 1));
            EXPECT_DOUBLE_EQ(at<double>(raw.data(), band + 24), 0.75);
        } else {
            EXPECT_EQ(at<int32_t>(raw.data(), band), 2);
            EXPECT_EQ(at<double>(raw.data(), band + 8), 0.0);
            EXPECT_EQ(at<double>(raw.data(), band + 16), 0.0);
            EXPECT_EQ(at<double>(raw.data(), band + 24), 0.0);
        }
    }

    // A band count above 10 reads ten bands.
    data->setEqSetting(3, eqSetting(101, 12));
    raw = filled<EqSettings>(0xEE);
    EXPECT_EQ(GetEqSettingsBySeqNumEx(0, 2, as<EqSettings>(raw)), 0);
    EXPECT_EQ(at<int32_t>(raw.data(), 12), 12);
    EXPECT_DOUBLE_EQ(at<double>(raw.data(), 48 + 9 * 32 + 8), 10.5);

    raw = filled<EqSettings>(0xEE);
    const auto untouched = raw;
    EXPECT_EQ(GetEqSettingsBySeqNumEx(0, 3, as<EqSettings>(raw)), -1);
    EXPECT_EQ(GetEqSettingsBySeqNumEx(0, -1, as<EqSettings>(raw)), -1);
    EXPECT_EQ(GetEqSettingsByCategoryIdEx(0, 102, as<EqSettings>(raw)), -1);
    EXPECT_EQ(raw, untouched);
}

// Device information: one or two entries, texts cut to 63 characters, roles as their texts.
TEST_F(FlatSettingsTest, DeviceInformationReadOut)
{
    MarloDeviceInfo agent;
    agent.setDeviceName(std::string(70, 'n'));
    agent.setFirmwareVer("1.2.3");
    agent.setRole(DeviceRole::TWS_MASTER);
    agent.setConnectable(true);
    agent.batteryInfo = 77;
    agent.scannedTimestamp = 0x1122334455667788;
    auto store = DeviceInfoDataMap::getInstance()->GetDeviceInfoData(0);
    store->setDeviceInfoList({agent});

    auto first = filled<DeviceInfo>(0xEE);
    auto second = filled<DeviceInfo>(0xEE);
    const auto untouched = second;
    GetDeviceInfoResultEx(0, as<DeviceInfo>(first), as<DeviceInfo>(second));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first.data()) + 320), std::string(63, 'n'));
    EXPECT_STREQ(reinterpret_cast<char*>(first.data()) + 192, "1.2.3");
    EXPECT_STREQ(reinterpret_cast<char*>(first.data()) + 512, "TWS_MASTER");
    EXPECT_EQ(at<int32_t>(first.data(), 576), 77);
    EXPECT_EQ(at<int32_t>(first.data(), 580), 1);
    EXPECT_EQ(at<int64_t>(first.data(), 592), 0x1122334455667788);
    EXPECT_EQ(second, untouched) << "no partner entry";

    MarloDeviceInfo partner;
    partner.setRole(static_cast<DeviceRole>(7));
    store->setDeviceInfoList({agent, partner});
    GetDeviceInfoResultEx(0, as<DeviceInfo>(first), as<DeviceInfo>(second));
    EXPECT_STREQ(reinterpret_cast<char*>(second.data()) + 512, "UNKNOWN");
    EXPECT_EQ(at<int32_t>(second.data(), 580), 0);

    // A handle that names no device writes nothing.
    auto other = filled<DeviceInfo>(0xEE);
    GetDeviceInfoResultEx(0x0300, as<DeviceInfo>(other), as<DeviceInfo>(other));
    EXPECT_EQ(other, filled<DeviceInfo>(0xEE));
}

// The LDAC key in any case with "true" or "false" in any case; anything else changes nothing.
TEST_F(FlatSettingsTest, OnlyTheLdacKeyIsTaken)
{
    std::array<char, kEqExtraParamValueSize> value;
    auto read = [&](const char* key) {
        value.fill('#');
        GetEQExtraParamEx(0, key, value.data());
        return std::string(value.data());
    };
    auto rates = [] { return PeqDataMap::getInstance()->GetPeqData(0)->getSupportedRate(); };
    EXPECT_EQ(read("SUPPORT_LDAC"), "") << "never stored";

    SetEQExtraParamEx(0, "Support_Ldac", "TRUE");
    EXPECT_EQ(read("support_ldac"), "true");
    EXPECT_EQ(read("SUPPORT_LDAC"), "true");
    EXPECT_EQ(rates().size(), 4u);
    EXPECT_EQ(rates().at(PeqData::RATE_88200), 88200.0);
    EXPECT_EQ(rates().at(PeqData::RATE_96000), 96000.0);

    SetEQExtraParamEx(0, "SUPPORT_LDAC", "yes");
    SetEQExtraParamEx(0, "OTHER_KEY", "true");
    EXPECT_EQ(read("SUPPORT_LDAC"), "true");
    EXPECT_EQ(read("other_key"), "");
    EXPECT_EQ(rates().size(), 4u);

    SetEQExtraParamEx(0, "support_ldac", "False");
    EXPECT_EQ(read("SUPPORT_LDAC"), "false");
    EXPECT_EQ(rates().size(), 2u);
}

// Invalid handles: the functions do nothing; a handle handed to a new device reads none of the old answers, while
// the extra parameter set on it stays until the close.
TEST_F(FlatSettingsTest, InvalidHandlesAndAReusedHandle)
{
    const std::size_t framesBefore = rig.chip->receivedFrames().size();
    for (unsigned short handle : {0x0100, 0x0042}) {
        GetDeviceTypeEx(handle);
        GetAncSettingsEx(handle);
        SetAncSettingsEx(handle, AncSettings{}, 1);
        GetGestureStatusEx(handle);
        HandlePhoneEx(handle, 1);
        SetDeviceNameEx(handle, "name");
        SetEQSettingEx(handle, 101, EqPayload{}, 1);
        GetFindMyBudsEx(handle);
        SetSoundMaxVolumeEx(handle, 3);
        GetGameChatBalanceSettingsResultEx(handle, nullptr);
        SetGameChatBalanceSettingsEx(handle, nullptr);
        SetVoiceNoiseCancelingStatusEx(handle, 1);
    }
    EXPECT_EQ(rig.chip->receivedFrames().size(), framesBefore);
    EXPECT_TRUE(rig.records.all().empty());

    run([] { GetEnvironmentDetectionInfoEx(0); });
    SetEQExtraParamEx(0, "SUPPORT_LDAC", "true");
    ASSERT_EQ(rig.sdk->CreateHandler(0x1111, 0x2222), 256);
    rig.sdk->closeSDK(0);
    // The answers outlive the close of the device...
    EnvironmentDetectionInfo environment{};
    GetEnvironmentDetectionInfoResultEx(0, &environment);
    EXPECT_EQ(environment.level, 3);
    // ...until a new device takes the handle; the caller's extra parameter stays.
    ASSERT_EQ(rig.sdk->CreateHandler(0x3333, 0x4444), 0);
    GetEnvironmentDetectionInfoResultEx(0, &environment);
    EXPECT_EQ(environment.level, 0);
    std::array<char, kEqExtraParamValueSize> value{};
    GetEQExtraParamEx(0, "support_ldac", value.data());
    EXPECT_STREQ(value.data(), "true");
    CloseZozevaVEVEx();
    GetEQExtraParamEx(0, "support_ldac", value.data());
    EXPECT_STREQ(value.data(), "");
}

// The first generation: one device by the ids last given; initialisation checks nothing; the module settings.
TEST_F(FlatSettingsTest, FirstGenerationDrivesTheDeviceOfTheStoredIds)
{
    CloseZozevaVEVEx();
    rig.records.clear();
    // Ids of no chip: the opening fails, the device stays listed and the forwarders reach it.
    EXPECT_EQ(initializeZozevaVEV(0x0E8D, 0x7777), -1);
    EXPECT_EQ(getConnectedDeviceType(), -1) << "the type stored for a new device (none set)";
    setTargetDevice(5);
    EXPECT_EQ(GetTargetDeviceEx(0), 5);
    EXPECT_EQ(getProductCategory(), 16);

    // The chip's ids: the device opens; no product-category query, no callback registered.
    EXPECT_EQ(initializeZozevaVEV(SdkRig::kVendor, SdkRig::kProduct), 1);
    const int handle = GetDeviceHandleEx(InitParam{SdkRig::kVendor, SdkRig::kProduct, 0, 0, nullptr, nullptr});
    ASSERT_EQ(handle, 256);
    EXPECT_TRUE(rig.records.all().empty());
    auto opened = rig.sdk->GetLocalDeviceByHandle(256);
    EXPECT_EQ(opened->getUpdateApiResultCallback(), nullptr);
    registerUpdateApiResultCallback(&ApiRecords::callback);
    EXPECT_EQ(opened->getUpdateApiResultCallback(), &ApiRecords::callback);

    // The transfer mode goes into the FOTA record of the device's handle.
    setDfuMode(2);
    EXPECT_EQ(FotaDataMap::getInstance()->GetFotaData(256)->mFotaMode.load(), FotaMode::Adaptive);

    // A forwarder reaches the chip.
    const std::size_t before = rig.records.finals().size();
    GetGameChatMixRatio();
    EXPECT_EQ(rig.records.waitForFinals(before + 1).at(before).code, 6002u);

    // A transfer without any setter runs with the module record's defaults: threshold 50, no file.
    setTargetDevice(0);
    rig.responder.silence(0x1C07); // the run stops at its first query: what follows would pause on the SDK clock
    const auto fota = FotaDataMap::getInstance()->GetFotaData(256);
    fota->mBatteryThreshold = 7;
    startDataTransfer();
    EXPECT_EQ(fota->mBatteryThreshold.load(), 50);
    EXPECT_TRUE(fota->mAgentBinPath.empty());
    StopDataTransfer();

    // Without a device of the stored ids the read-outs write nothing.
    CloseZozevaVEVEx();
    auto gestures = filled<GestureSettings>(0x11);
    EXPECT_EQ(GetGestureStatusResult(as<GestureSettings>(gestures)), -1);
    EXPECT_EQ(gestures, filled<GestureSettings>(0x11));
    auto eq = filled<EqSettings>(0x11);
    EXPECT_EQ(GetEqSettingsBySeqNum(0, as<EqSettings>(eq)), -1);
    EXPECT_EQ(GetEqSettingsByCategoryId(5, as<EqSettings>(eq)), -1);
    EXPECT_EQ(eq, filled<EqSettings>(0x11));
    auto anc = filled<AncSettings>(0x11);
    GetAncSettingsResult(as<AncSettings>(anc));
    EXPECT_EQ(anc, filled<AncSettings>(0x11));
    EXPECT_EQ(getConnectedDeviceType(), -1);
    EXPECT_EQ(getProductCategory(), -1);
}

// The balance pair: limits inclusive, "effective" checked first, refusals through the device's callback; without
// a device valid values are kept and read back.
TEST_F(FlatSettingsTest, FirstGenerationBalanceSettings)
{
    CloseZozevaVEVEx();
    // Without a device: kept, nothing queued; a refusal is not reported.
    initializeZozevaVEV(0x0E8D, 0x7777);
    CloseZozevaVEVEx();
    GameChatBalanceSettings read{1, 1, 1};
    GetGameChatBalanceSettingsResult(&read);
    GameChatBalanceSettings kept{5, 9600, -9600};
    SetGameChatBalanceSettings(&kept);
    GetGameChatBalanceSettingsResult(&read);
    EXPECT_EQ(read.setting0, 5);
    EXPECT_EQ(read.effective_threshold, 9600);
    EXPECT_EQ(read.failure_threshold, -9600);
    GameChatBalanceSettings outside{1, 9601, 0};
    SetGameChatBalanceSettings(&outside);
    GetGameChatBalanceSettingsResult(&read);
    EXPECT_EQ(read.effective_threshold, 9600);
    EXPECT_TRUE(rig.records.all().empty());

    // With the device: refusals, then a write of the whole block.
    ASSERT_EQ(initializeZozevaVEV(SdkRig::kVendor, SdkRig::kProduct), 1);
    registerUpdateApiResultCallback(&ApiRecords::callback);
    device = rig.sdk->GetLocalDeviceByHandle(0);
    scheduler = device->apiScheduler();
    GameChatBalanceSettings both{0, 9601, -9601};
    SetGameChatBalanceSettings(&both);
    GameChatBalanceSettings failure{0, 0, -9601};
    SetGameChatBalanceSettings(&failure);
    const auto refusals = rig.records.finals();
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0].code, 6001u);
    EXPECT_EQ(refusals[0].status, STATUS_FAIL);
    EXPECT_EQ(refusals[0].textString(), "effective_threshold is out of range");
    EXPECT_EQ(refusals[1].textString(), "failure_threshold is out of range");

    GameChatBalanceSettings limits{7, -9600, 9600};
    const BaseMessage written = run([&] { SetGameChatBalanceSettings(&limits); });
    EXPECT_EQ(written.code, 6001u);
    EXPECT_EQ(written.status, STATUS_SUCCESS);
    const auto block = GameChatBalanceDataMap::getInstance()->GetGameChatBalanceData(0)->getBlock();
    EXPECT_EQ(static_cast<int32_t>(block.mValues[0]), 7);
    EXPECT_EQ(static_cast<int32_t>(block.mValues[1]), -9600);
    EXPECT_EQ(static_cast<int32_t>(block.mValues[3]), 9600);
    GetGameChatBalanceSettingsResult(&read);
    EXPECT_EQ(read.failure_threshold, 9600);
}
