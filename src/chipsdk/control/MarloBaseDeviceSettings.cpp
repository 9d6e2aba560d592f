// The device object's settings operations: each one queues a single call for the control that serves it.

#include "chipsdk/control/MarloBaseDevice.h"
#include "chipsdk/control/game_audio/MarloDspControl.h"
#include "chipsdk/control/mmi/MarloMmiControl.h"
#include "chipsdk/control/peq/MarloPeqControl.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace chipsdk {

namespace {

// The number of data bytes a custom record may carry.
std::uint16_t carriedLength(std::uint16_t length, std::size_t capacity)
{
    return static_cast<std::uint16_t>(std::min<std::size_t>(length, capacity));
}

// Only the seven address bytes travel; the link type byte stays 0.
ConnParam addressOnly(const ConnParam& param)
{
    ConnParam record;
    std::memcpy(record.address, param.address, ConnParam::kAddressBytes);
    return record;
}

} // namespace

std::shared_ptr<BaseApiScheduleData> MarloBaseDevice::makeCall(MarloApi api, double param1, double param2,
                                                               ApiPayload payload)
{
    const std::optional<DeviceControl> kind = controlForApi(api);
    auto data = std::make_shared<BaseApiScheduleData>();
    data->priority = 0;
    data->lockerKey = kind ? lockerKeyOf(*kind) : std::string();
    data->apiObject = ApiObject(api);
    data->apiObject.value1 = param1;
    data->apiObject.value2 = param2;
    if (!std::holds_alternative<std::monostate>(payload))
        data->apiObject.data = std::make_shared<const ApiPayload>(std::move(payload));
    data->apiObject.handle = static_cast<uint16_t>(getHandle());
    return data;
}

void MarloBaseDevice::queueCall(MarloApi api, double param1, double param2, ApiPayload payload)
{
    addApi(makeCall(api, param1, param2, std::move(payload)));
}

// ---- common control ----

void MarloBaseDevice::getProductCategory()
{
    queueCall(MarloApi::GET_PRODUCT_CATEGORY);
}

void MarloBaseDevice::getDeviceType()
{
    queueCall(MarloApi::GET_DEVICE_TYPE);
}

void MarloBaseDevice::getTwsConnectStatus()
{
    queueCall(MarloApi::GET_TWS_CONNECT_STATUS);
}

void MarloBaseDevice::getAgentChannel()
{
    queueCall(MarloApi::GET_AGENT_CHANNEL);
}

void MarloBaseDevice::CheckRemoteStatus()
{
    queueCall(MarloApi::CHECK_REMOTE_STATUS);
}

void MarloBaseDevice::CustomReadNV(const NvSettings& settings)
{
    NvSettings record;
    record.recipient = settings.recipient;
    record.nv_key = settings.nv_key;
    queueCall(static_cast<MarloApi>(69), 0.0, 0.0, record);
}

void MarloBaseDevice::CustomWriteNV(const NvSettings& settings)
{
    NvSettings record;
    record.recipient = settings.recipient;
    record.nv_key = settings.nv_key;
    record.length = carriedLength(settings.length, NvSettings::kDataBytes);
    std::memcpy(record.data, settings.data, record.length);
    queueCall(static_cast<MarloApi>(70), 0.0, 0.0, record);
}

void MarloBaseDevice::CustomRcp(const CmdSettings& settings)
{
    CmdSettings record;
    record.recipient = settings.recipient;
    record.length = carriedLength(settings.length, CmdSettings::kDataBytes);
    std::memcpy(record.data, settings.data, record.length);
    record.resp_type = settings.resp_type;
    queueCall(static_cast<MarloApi>(71), 0.0, 0.0, record);
}

void MarloBaseDevice::CustomRcpReceiverStop()
{
    // A common control made later starts with the flag cleared, so only an existing one needs it.
    if (auto common = existingControl(DeviceControl::Common)) common->setCustomCommandFlag(false);
}

// ---- equaliser control ----

void MarloBaseDevice::getAllEQSettings()
{
    queueCall(MarloApi::GET_ALL_EQ_SETTINGS);
}

void MarloBaseDevice::getRunningEQSetting()
{
    queueCall(MarloApi::GET_RUNNING_EQ_SETTINGS);
}

void MarloBaseDevice::setEQSetting(int eq_categoryId, const EqPayload& payload, unsigned char eq_saveOrNot)
{
    auto data = makeCall(MarloApi::SET_EQ_SETTINGS, eq_categoryId, eq_saveOrNot, payload);
    // The filters are designed here, on the caller's thread: the call may start on the host's receive thread.
    MarloPeqControl::prepareCall(data->apiObject);
    addApi(std::move(data));
}

// ---- MMI control ----

void MarloBaseDevice::getDeviceInfo()
{
    queueCall(MarloApi::GET_DEVICE_INFO);
}

void MarloBaseDevice::setDeviceName(const std::string& name)
{
    queueCall(MarloMmiControl::kSetDeviceName, 0.0, 0.0, DeviceNameRecord::fromText(name));
}

void MarloBaseDevice::getBatteryInfo()
{
    queueCall(MarloApi::GET_BATTERY_INFO);
}

void MarloBaseDevice::GetAncSettings()
{
    queueCall(MarloApi::GET_ANC_SETTINGS);
}

void MarloBaseDevice::SetAncSettings(const AncSettings& settings, int anc_saveOrNot)
{
    queueCall(MarloApi::SET_ANC_SETTINGS, anc_saveOrNot, 0.0, settings);
}

void MarloBaseDevice::GetAutoPlayPauseStatus()
{
    queueCall(MarloApi::GET_AUTO_PLAY_PAUSE_STATUS);
}

void MarloBaseDevice::SetAutoPlayPauseStatus(unsigned char auto_play_pause_onoff)
{
    queueCall(MarloApi::SET_AUTO_PLAY_PAUSE_STATUS, auto_play_pause_onoff);
}

void MarloBaseDevice::GetAutoPowerOffStatus()
{
    queueCall(MarloApi::GET_AUTO_POWER_OFF_STATUS);
}

void MarloBaseDevice::SetAutoPowerOffStatus(int auto_power_off_interval)
{
    queueCall(MarloApi::SET_AUTO_POWER_OFF_STATUS, auto_power_off_interval);
}

void MarloBaseDevice::GetMultiAIStatus()
{
    queueCall(MarloApi::GET_MULTI_AI_STATUS);
}

void MarloBaseDevice::SetMultiAIStatus(int AI_setting)
{
    queueCall(MarloApi::SET_MULTI_AI_STATUS, AI_setting);
}

void MarloBaseDevice::SetFindMeStatus(int find_me_channel, int find_me_behavior)
{
    queueCall(MarloApi::SET_FIND_MY_BUDS, find_me_channel, find_me_behavior);
}

void MarloBaseDevice::GetGestureStatus()
{
    queueCall(MarloApi::GET_GESTURE_STATUS);
}

void MarloBaseDevice::SetGestureStatus(const GestureSettings& settings)
{
    queueCall(MarloApi::SET_GESTURE_STATUS, 0.0, 0.0, settings);
}

void MarloBaseDevice::GetSealingStatus()
{
    queueCall(MarloApi::GET_SEALING_STATUS);
}

void MarloBaseDevice::GetSmartSwitchStatus()
{
    queueCall(MarloApi::GET_SMART_SWITCH_STATUS);
}

void MarloBaseDevice::SetSmartSwitchStatus(int smart_switch_setting)
{
    queueCall(MarloApi::SET_SMART_SWITCH_STATUS, smart_switch_setting);
}

void MarloBaseDevice::GetTouchStatus()
{
    queueCall(MarloApi::GET_TOUCH_STATUS);
}

void MarloBaseDevice::SetTouchStatus(unsigned char touch_onoff)
{
    queueCall(MarloApi::SET_TOUCH_STATUS, touch_onoff);
}

void MarloBaseDevice::getSidetoneState()
{
    queueCall(MarloApi::GET_SIDETONE_STATE);
}

void MarloBaseDevice::SetSidetoneState(unsigned char sidetone_onoff, int sidetone_level)
{
    queueCall(MarloApi::SET_SIDETONE_STATE, sidetone_onoff, sidetone_level);
}

void MarloBaseDevice::GetMmiState()
{
    queueCall(MarloApi::GET_MMI_STATE);
}

void MarloBaseDevice::HandlePhone(unsigned int action)
{
    queueCall(MarloApi::HANDLE_PHONE, action);
}

void MarloBaseDevice::SetFactoryReset()
{
    queueCall(MarloApi::SET_FACTORY_RESET);
}

void MarloBaseDevice::GetVoicePromptsStatus()
{
    queueCall(MarloApi::GET_VOICE_PROMPTS_STATUS);
}

void MarloBaseDevice::SetVoicePromptsStatus(unsigned char vp_language)
{
    queueCall(MarloApi::SET_VOICE_PROMPTS_STATUS, vp_language);
}

void MarloBaseDevice::GetAdvancedPassthroughStatus()
{
    queueCall(MarloApi::GET_ADVANCED_PASSTHROUGH_STATUS);
}

void MarloBaseDevice::SetAdvancedPassthroughStatus(unsigned char adv_passthru_onoff)
{
    queueCall(MarloApi::SET_ADVANCED_PASSTHROUGH_STATUS, adv_passthru_onoff);
}

void MarloBaseDevice::GetEnvironmentDetectionInfo()
{
    queueCall(MarloApi::GET_ENVIRONMENT_DETECTION_INFO);
}

void MarloBaseDevice::GetEnvironmentDetectionStatus()
{
    queueCall(MarloApi::GET_ENVIRONMENT_DETECTION_STATUS);
}

void MarloBaseDevice::SetEnvironmentDetectionStatus(unsigned char ed_onoff)
{
    queueCall(MarloApi::SET_ENVIRONMENT_DETECTION_STATUS, ed_onoff);
}

void MarloBaseDevice::getSidetoneLevel()
{
    queueCall(MarloApi::GET_SIDETONE_LEVEL);
}

void MarloBaseDevice::SetSidetoneLevel(int level)
{
    queueCall(MarloApi::SET_SIDETONE_LEVEL, level);
}

// ---- game-audio control ----

void MarloBaseDevice::GetGameChatBalanceSettings()
{
    queueCall(MarloDspControl::kGetBalanceSettings);
}

void MarloBaseDevice::SetGameChatBalanceSettings()
{
    queueCall(MarloDspControl::kSetBalanceSettings);
}

void MarloBaseDevice::GetGameChatMixRatio()
{
    queueCall(MarloDspControl::kGetMixRatio);
}

void MarloBaseDevice::SetGameChatMixRatio(unsigned int ratio)
{
    queueCall(MarloDspControl::kSetMixRatio, ratio);
}

void MarloBaseDevice::GetGameMicVolume()
{
    queueCall(MarloDspControl::kGetMicVolume);
}

void MarloBaseDevice::SetGameMicVolume(unsigned int volume)
{
    queueCall(MarloDspControl::kSetMicVolume, volume & 0xFFu);
}

void MarloBaseDevice::UpdateFailResult(const BaseMessage& result)
{
    // updateResult hands the record to the callbacks under the control's lock and tells the scheduler only after
    // letting that lock go, so this meets a call being started on another thread (scheduler first, then the
    // control) without either waiting for the other.
    // The record ends whichever game-audio call runs now, not a particular one.
    if (auto dsp = GetMarloDspControl()) dsp->updateResult(result, MarloCommonControl::kAnyCall);
}

// ---- LE Audio control ----

void MarloBaseDevice::GetLeaDongleStreamMode()
{
    queueCall(MarloApi::GET_LEA_DONGLE_STREAM_MODE);
}

void MarloBaseDevice::SetLeaDongleStreamMode(unsigned char LEA_dongle_stream_mode)
{
    queueCall(MarloApi::SET_LEA_DONGLE_STREAM_MODE, LEA_dongle_stream_mode);
}

void MarloBaseDevice::LEAScanStart(ScanParam param)
{
    queueCall(MarloApi::LEA_SCAN_START, param.value);
}

void MarloBaseDevice::LEAScanStop()
{
    queueCall(MarloApi::LEA_SCAN_STOP);
}

void MarloBaseDevice::LEAConnect(const ConnParam& param)
{
    queueCall(MarloApi::LEA_CONNECT, 0.0, 0.0, addressOnly(param));
}

void MarloBaseDevice::LEADisconnect(const ConnParam& param)
{
    queueCall(MarloApi::LEA_DISCONNECT, 0.0, 0.0, addressOnly(param));
}

void MarloBaseDevice::LEAGetDeviceStatus(const ConnParam& param)
{
    queueCall(MarloApi::LEA_GET_DEVICE_STATUS, 0.0, 0.0, addressOnly(param));
}

void MarloBaseDevice::LEAGetDeviceList()
{
    // The device registered under this handle is this device: its own stored link type is the one to carry.
    queueCall(MarloApi::LEA_GET_DEVICE_LIST, GetDevLinkType());
}

void MarloBaseDevice::LEAGetAudioActiveDev()
{
    queueCall(MarloApi::GET_LEA_AUDIO_ACTIVE_DEV);
}

void MarloBaseDevice::LEASetAudioActiveDev(unsigned char device)
{
    queueCall(MarloApi::SET_LEA_AUDIO_ACTIVE_DEV, device);
}

void MarloBaseDevice::SetDevLinkType(unsigned char linkType)
{
    mLinkType.store(linkType);
    queueCall(MarloApi::SET_DEV_LINK_TYPE, linkType);
}

// ---- log-dump control ----

void MarloBaseDevice::StartLogDump()
{
    queueCall(MarloApi::START_LOG_DUMP);
}

void MarloBaseDevice::TriggerLogDump()
{
    queueCall(MarloApi::TRIGGER_LOG_DUMP);
}

} // namespace chipsdk
