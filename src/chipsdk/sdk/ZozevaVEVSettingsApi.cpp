// The flat interface's settings and read-out functions (declared in ZozevaVEVApi.h).

#include "chipsdk/base/EnumUtility.h"
#include "chipsdk/peq/PeqDataMap.h"
#include "chipsdk/records/anc/AncDataMap.h"
#include "chipsdk/records/anc/EdDataMap.h"
#include "chipsdk/records/device_info/DeviceInfoDataMap.h"
#include "chipsdk/records/key_action/KeyActionDataMap.h"
#include "chipsdk/sdk/FlatInterfaceSupport.h"
#include "chipsdk/sdk/FlatReadOuts.h"
#include "chipsdk/sdk/ZozevaVEVApi.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

using chipsdk::MarloBaseDevice;
using chipsdk::flat::copyText;
using chipsdk::flat::deviceOf;
using chipsdk::flat::withDevice;

namespace {

constexpr const char* kLdacKey = "support_ldac";
constexpr const char* kTrue = "true";
constexpr const char* kFalse = "false";
// Categories above this one are the user's own sets, whose bands the read-outs write.
constexpr int kLastPresetCategory = 100;
// An unused band slot reads as this band type, with zero gain, frequency and Q.
constexpr int32_t kUnusedBandType = 2;
constexpr int32_t kGesturesPerSide = static_cast<int32_t>(GestureSettings::kGesturesPerSide);
constexpr int32_t kSideSelectReadOut = 255;

// The text with every byte lower-cased as the C library does in the default locale (ASCII letters only). Named so
// that no overload of the C library's tolower is declared beside it.
std::string lowerCased(const char* text)
{
    std::string lowered(text);
    for (char& each : lowered) each = static_cast<char>(std::tolower(static_cast<unsigned char>(each)));
    return lowered;
}

// A float count as an int, truncated toward zero; a count that is not a finite number in range reads as 0.
int32_t truncatedCount(float count)
{
    if (!std::isfinite(count) || count <= -2147483648.0F || count >= 2147483648.0F) return 0;
    return static_cast<int32_t>(count);
}

} // namespace

namespace chipsdk::flat {

void fillEqSettings(const MarloEQSettings& setting, int32_t index, EqSettings& out)
{
    const MarloEQPayload payload = setting.getEqPayload();
    const int32_t bandCount = truncatedCount(payload.getBandCount());
    out.category_id = setting.getCategoryId();
    out.status = setting.getStatus();
    out.eq_payload.index = index;
    out.eq_payload.band_count = bandCount;
    out.eq_payload.sample_rate = payload.getSampleRate();
    out.eq_payload.calibration = payload.getCalibration();
    out.eq_payload.left_gain = payload.getLeftGain();
    out.eq_payload.right_gain = payload.getRightGain();
    if (setting.getCategoryId() <= kLastPresetCategory) return;
    const auto bands = payload.getIirParams();
    // A count above 10 counts as 10: no slot beyond the tenth exists.
    const std::size_t used = std::min<std::size_t>(static_cast<std::size_t>(std::max(bandCount, 0)),
                                                   static_cast<std::size_t>(EqPayload::kBandSlots));
    for (std::size_t slot = 0; slot < static_cast<std::size_t>(EqPayload::kBandSlots); ++slot) {
        EqPayload::Band& band = out.eq_payload.bands[slot];
        if (slot < used && slot < bands.size()) {
            band.band_type = bands[slot].getBandType();
            band.gain_value = bands[slot].getGainValue();
            band.frequency = bands[slot].getFrequency();
            band.q_value = bands[slot].getQValue();
        } else {
            band = EqPayload::Band{};
            band.band_type = kUnusedBandType;
        }
    }
}

void fillDeviceInfo(const MarloDeviceInfo& info, DeviceInfo& out)
{
    copyText(out.device_pid, sizeof out.device_pid, info.getDevicePid().c_str());
    copyText(out.device_vid, sizeof out.device_vid, info.getDeviceVid().c_str());
    copyText(out.device_mid, sizeof out.device_mid, info.getDeviceMid().c_str());
    copyText(out.firmware_ver, sizeof out.firmware_ver, info.getFirmwareVer().c_str());
    copyText(out.device_mac, sizeof out.device_mac, info.getDeviceMAC().c_str());
    copyText(out.device_name, sizeof out.device_name, info.getDeviceName().c_str());
    copyText(out.device_uid, sizeof out.device_uid, info.getDeviceUid().c_str());
    copyText(out.target_addr, sizeof out.target_addr, info.getTargetAddr().c_str());
    copyText(out.role, sizeof out.role, EnumUtility::enum_to_string(info.getRole()).c_str());
    out.battery_info = info.getBatteryInfo();
    out.connectable = info.isConnectable() ? 1 : 0;
    out.preferred_protocol = static_cast<int32_t>(info.getPreferredProtocol());
    out.channel = static_cast<int32_t>(info.getChannel());
    out.scanned_timestamp = info.getScannedTimestamp();
}

} // namespace chipsdk::flat

extern "C" {

void GetDeviceTypeEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.getDeviceType(); });
}

void GetTwsConnectStatusEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.getTwsConnectStatus(); });
}

void GetAgentChannelEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.getAgentChannel(); });
}

void CheckRemoteStatusEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.CheckRemoteStatus(); });
}

void GetBatteryInfoEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.getBatteryInfo(); });
}

void GetDeviceInfoEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.getDeviceInfo(); });
}

void SetDeviceNameEx(unsigned short handle, const char* name)
{
    if (name == nullptr) return;
    withDevice(handle, [name](MarloBaseDevice& device) { device.setDeviceName(name); });
}

void GetAllEQSettingsEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.getAllEQSettings(); });
}

void GetRunningEQSettingEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.getRunningEQSetting(); });
}

void SetEQSettingEx(unsigned short handle, int eq_categoryId, EqPayload payload, unsigned char eq_saveOrNot)
{
    withDevice(handle, [&](MarloBaseDevice& device) { device.setEQSetting(eq_categoryId, payload, eq_saveOrNot); });
}

void GetAncSettingsEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetAncSettings(); });
}

void SetAncSettingsEx(unsigned short handle, AncSettings settings, unsigned char anc_saveOrNot)
{
    withDevice(handle, [&](MarloBaseDevice& device) { device.SetAncSettings(settings, anc_saveOrNot); });
}

void GetAutoPlayPauseStatusEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetAutoPlayPauseStatus(); });
}

void SetAutoPlayPauseStatusEx(unsigned short handle, unsigned char auto_play_pause_onoff)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetAutoPlayPauseStatus(auto_play_pause_onoff); });
}

void GetAutoPowerOffStatusEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetAutoPowerOffStatus(); });
}

void SetAutoPowerOffStatusEx(unsigned short handle, int auto_power_off_interval)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetAutoPowerOffStatus(auto_power_off_interval); });
}

void GetMultiAIStatusEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetMultiAIStatus(); });
}

void SetMultiAIStatusEx(unsigned short handle, int AI_setting)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetMultiAIStatus(AI_setting); });
}

void SetFindMyBudsEx(unsigned short handle, int find_me_channel, int find_me_behavior)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetFindMeStatus(find_me_channel, find_me_behavior); });
}

void GetGestureStatusEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetGestureStatus(); });
}

void SetGestureStatusEx(unsigned short handle, GestureSettings settings)
{
    withDevice(handle, [&](MarloBaseDevice& device) { device.SetGestureStatus(settings); });
}

void GetSealingStatusEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetSealingStatus(); });
}

void GetSmartSwitchStatusEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetSmartSwitchStatus(); });
}

void SetSmartSwitchStatusEx(unsigned short handle, int smart_switch_setting)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetSmartSwitchStatus(smart_switch_setting); });
}

void GetTouchStatusEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetTouchStatus(); });
}

void SetTouchStatusEx(unsigned short handle, unsigned char touch_onoff)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetTouchStatus(touch_onoff); });
}

void GetSidetoneStateEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.getSidetoneState(); });
}

void SetSidetoneStateEx(unsigned short handle, SidetoneSettings settings)
{
    withDevice(handle, [=](MarloBaseDevice& device) {
        device.SetSidetoneState(settings.sidetone_onoff, settings.sidetone_level);
    });
}

void GetMmiStateEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetMmiState(); });
}

void HandlePhoneEx(unsigned short handle, int action)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.HandlePhone(static_cast<unsigned int>(action)); });
}

void SetFactoryResetEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.SetFactoryReset(); });
}

void GetVoicePromptsStatusEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetVoicePromptsStatus(); });
}

void SetVoicePromptsStatusEx(unsigned short handle, unsigned char vp_language)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetVoicePromptsStatus(vp_language); });
}

void GetGameChatMixRatioEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetGameChatMixRatio(); });
}

void SetGameChatMixRatioEx(unsigned short handle, int ratio)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetGameChatMixRatio(static_cast<unsigned int>(ratio)); });
}

void GetGameMicVolumeEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetGameMicVolume(); });
}

void SetGameMicVolumeEx(unsigned short handle, int volume)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetGameMicVolume(static_cast<unsigned int>(volume)); });
}

void GetAdvancedPassthroughStatusEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetAdvancedPassthroughStatus(); });
}

void SetAdvancedPassthroughStatusEx(unsigned short handle, unsigned char adv_passthru_onoff)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetAdvancedPassthroughStatus(adv_passthru_onoff); });
}

void GetEnvironmentDetectionInfoEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetEnvironmentDetectionInfo(); });
}

void GetEnvironmentDetectionStatusEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetEnvironmentDetectionStatus(); });
}

void SetEnvironmentDetectionStatusEx(unsigned short handle, unsigned char ed_onoff)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetEnvironmentDetectionStatus(ed_onoff); });
}

void GetDeviceInfoResultEx(unsigned short handle, DeviceInfo* agent, DeviceInfo* partner)
{
    if (!deviceOf(handle)) return;
    const auto entries = chipsdk::DeviceInfoDataMap::getInstance()->GetDeviceInfoData(handle)->getDeviceInfoList();
    if (!entries.empty() && agent != nullptr) chipsdk::flat::fillDeviceInfo(entries[0], *agent);
    if (entries.size() >= 2 && partner != nullptr) chipsdk::flat::fillDeviceInfo(entries[1], *partner);
}

int GetEqSettingsBySeqNumEx(unsigned short handle, int position, EqSettings* out)
{
    const auto settings = chipsdk::PeqDataMap::getInstance()->GetPeqData(handle)->getEqSettingsList();
    if (out == nullptr || position < 0 || static_cast<std::size_t>(position) >= settings.size()) return -1;
    chipsdk::flat::fillEqSettings(settings[static_cast<std::size_t>(position)], position + 1, *out);
    return 0;
}

int GetEqSettingsByCategoryIdEx(unsigned short handle, int category_id, EqSettings* out)
{
    const auto data = chipsdk::PeqDataMap::getInstance()->GetPeqData(handle);
    const int eqIndex = data->getEqIndexByCategoryId(category_id);
    if (out == nullptr || eqIndex == -1) return -1;
    const auto setting = data->getEqSetting(eqIndex);
    if (!setting) return -1;
    chipsdk::flat::fillEqSettings(*setting, eqIndex, *out);
    return 0;
}

void GetEQExtraParamEx(unsigned short handle, const char* key, char* value)
{
    if (key == nullptr || value == nullptr) return;
    const std::string stored = chipsdk::PeqDataMap::getInstance()->GetPeqData(handle)->getExtraParam(lowerCased(key));
    copyText(value, kEqExtraParamValueSize, stored.c_str());
}

void SetEQExtraParamEx(unsigned short handle, const char* key, const char* value)
{
    if (key == nullptr || value == nullptr) return;
    const std::string loweredKey = lowerCased(key);
    const std::string loweredValue = lowerCased(value);
    if (loweredKey != kLdacKey || (loweredValue != kTrue && loweredValue != kFalse)) return;
    const auto data = chipsdk::PeqDataMap::getInstance()->GetPeqData(handle);
    data->initRateValueMap();
    if (loweredValue == kTrue) {
        data->addSampleRate(chipsdk::PeqData::RATE_88200, 88200.0);
        data->addSampleRate(chipsdk::PeqData::RATE_96000, 96000.0);
    }
    data->addExtraParam(loweredKey, loweredValue);
}

void GetAncSettingsResultEx(unsigned short handle, AncSettings* out)
{
    if (out == nullptr) return;
    const chipsdk::MarloAncSettings stored = chipsdk::AncDataMap::getInstance()->GetAncData(handle)->getAncSetting();
    out->filter = static_cast<int32_t>(stored.getFilter());
    out->anc_gain = stored.getAncGain();
    out->passthru_gain = stored.getPassthruGain();
    out->anc_mode = static_cast<int32_t>(stored.getAncMode());
}

int GetGestureStatusResultEx(unsigned short handle, GestureSettings* out)
{
    if (out == nullptr) return 0;
    const auto stored = chipsdk::KeyActionDataMap::getInstance()->GetKeyActionData(handle)->getKeyActionSettingList();
    for (const chipsdk::MarloGestureInfo& gesture : stored) {
        const int32_t id = gesture.getGestureId();
        if (id < 1 || id > 2 * kGesturesPerSide) continue;
        auto& side = id % 2 == 1 ? out->odd_gesture_actions : out->even_gesture_actions;
        side[static_cast<std::size_t>((id - 1) / 2)] = gesture.getActionId();
    }
    out->side_select = kSideSelectReadOut;
    return 0;
}

void GetEnvironmentDetectionInfoResultEx(unsigned short handle, EnvironmentDetectionInfo* out)
{
    if (out == nullptr) return;
    const chipsdk::MarloEdInfo stored = chipsdk::EdDataMap::getInstance()->GetEdData(handle)->getEdInfo();
    out->level = stored.getLevel();
    out->left_stationary_noise = stored.getLeftStationaryNoise();
    out->right_stationary_noise = stored.getRightStationaryNoise();
    out->ff_gain = stored.getFFGain();
    out->fb_gain = stored.getFBGain();
}

void GetFindMyBudsEx(unsigned short) {}
void GetSoundMaxVolumeEx(unsigned short) {}
void SetSoundMaxVolumeEx(unsigned short, int) {}
void GetGameChatBalanceSettingsEx(unsigned short) {}
void GetGameChatBalanceSettingsResultEx(unsigned short, void*) {}
void SetGameChatBalanceSettingsEx(unsigned short, void*) {}
void GetAdaptiveAncStatusEx(unsigned short) {}
void SetAdaptiveAncStatusEx(unsigned short, unsigned char) {}
void GetAdaptiveEqStatusEx(unsigned short) {}
void SetAdaptiveEqStatusEx(unsigned short, unsigned char) {}
void GetVoiceNoiseCancelingStatusEx(unsigned short) {}
void SetVoiceNoiseCancelingStatusEx(unsigned short, unsigned char) {}

} // extern "C"
