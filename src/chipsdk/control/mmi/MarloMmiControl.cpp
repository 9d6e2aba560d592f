/*
 * Turns each MMI call into one queued task or ends it with a refusal. execApi finds the call's
 * number in a table of member functions and runs the handler, which checks the values, builds the
 * task and passes it to queue, or calls refuse. Queries share the query template and plain on/off
 * setters share setOnOff; the handlers with other checks are written out. What is known about the
 * device is read from the registry anew for each check, so no copy is kept here. The gesture
 * change also works on lists it shares with the key-action tasks, so it runs under the control's
 * lock.
 */
#include "chipsdk/control/mmi/MarloMmiControl.h"

#include "chipsdk/base/ApiNumber.h"
#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/records/anc/MarloAncSettings.h"
#include "chipsdk/records/key_action/KeyActionConverter.h"
#include "chipsdk/records/key_action/KeyActionDataMap.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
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

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <variant>

namespace chipsdk {

namespace {

// The record a call carries, or nothing when it carries none or one of another kind.
template <typename Record>
const Record* recordOf(const ApiObject& api)
{
    // get_if gives null for a record of another kind, so one null check in the caller covers both
    // cases. The pointer looks into the record the call refers to; the callers copy the record
    // before they use it.
    return api.data ? std::get_if<Record>(api.data.get()) : nullptr;
}

// The side byte of the find-me command for a channel: 2 for both earbuds (0 and 3), 1 and 0 for one of them.
uint8_t findMeSide(int32_t channel)
{
    // No channel is refused: one outside 0 to 3, such as 7 or -1, takes the default and gives 0,
    // the same side as channel 2.
    switch (channel) {
        case 0:
        case 3:
            return 2;
        case 1:
            return 1;
        default:
            return 0;
    }
}

// The result may be null for a handle the registry does not know, so callers test it first. The
// lookup uses the low 16 bits of the handle.
std::shared_ptr<IRegisteredDevice> deviceOf(int handle)
{
    return DeviceRegistry::current()->GetHandlerByHandle(static_cast<unsigned short>(handle));
}

} // namespace

// The tag and the locker key belong to the base class, so they are assigned in the body; a derived
// class cannot name them in its initialiser list.
MarloMmiControl::MarloMmiControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener)
    : MarloCommonControl(handle, std::move(host), listener)
{
    mTag = ByteUtility::HandleTag("MarloMmiControl", handle);
    mLockerKey = kLockerKey;
}

// Runs the handler on the calling thread. True means that a handler took the call, not that it
// succeeded: a refused call also returns true, because refuse has already reported its result.
bool MarloMmiControl::execApi(ApiObject api)
{
    log(2, "execApi " + std::to_string(static_cast<int>(api.api)));
    // Keyed by the number: one of the values has no name among the API values.
    static const std::map<int, void (MarloMmiControl::*)(ApiObject)> handlers{
        {7, &MarloMmiControl::doGetDeviceInfo},
        {8, &MarloMmiControl::DoSetDeviceName},
        {9, &MarloMmiControl::doGetBatteryInfo},
        {10, &MarloMmiControl::DoGetAncSettings},
        {11, &MarloMmiControl::DoSetAncSettings},
        {12, &MarloMmiControl::DoGetAutoPlayPauseStatus},
        {13, &MarloMmiControl::DoSetAutoPlayPauseStatus},
        {14, &MarloMmiControl::DoGetAutoPowerOffStatus},
        {15, &MarloMmiControl::DoSetAutoPowerOffStatus},
        {16, &MarloMmiControl::DoGetMultiAiStatus},
        {17, &MarloMmiControl::DoSetMultiAiStatus},
        {19, &MarloMmiControl::DoSetFindMe},
        {20, &MarloMmiControl::DoGetGestureStatus},
        {21, &MarloMmiControl::DoSetGestureStatus},
        {22, &MarloMmiControl::DoGetSealingStatus},
        {23, &MarloMmiControl::DoGetSmartSwitchStatus},
        {24, &MarloMmiControl::DoSetSmartSwitchStatus},
        {25, &MarloMmiControl::DoGetTouchStatus},
        {26, &MarloMmiControl::DoSetTouchStatus},
        {27, &MarloMmiControl::DoGetSidetoneState},
        {28, &MarloMmiControl::DoSetSidetoneState},
        {29, &MarloMmiControl::DoGetMmiState},
        {30, &MarloMmiControl::DoHandlePhone},
        {31, &MarloMmiControl::DoFactoryReset},
        {32, &MarloMmiControl::DoGetVoicePromptsStatus},
        {33, &MarloMmiControl::DoSetVoicePromptsStatus},
        {36, &MarloMmiControl::DoGetAdvancedPassthroughStatus},
        {37, &MarloMmiControl::DoSetAdvancedPassthroughStatus},
        {38, &MarloMmiControl::DoGetEnvironmentDetectionInfo},
        {39, &MarloMmiControl::DoGetEnvironmentDetectionStatus},
        {40, &MarloMmiControl::DoSetEnvironmentDetectionStatus},
        {50, &MarloMmiControl::doGetSidetoneLevel},
        {51, &MarloMmiControl::DoSetSidetoneLevel},
    };
    // The table is built once, on the first call, and only read afterwards, so concurrent lookups
    // need no lock. Numbers without a row, such as 18, 34 or 35, are not found.
    const auto found = handlers.find(static_cast<int>(api.api));
    if (found == handlers.end()) {
        // No result is sent from here; the false return is the caller's sign that the call is
        // still open.
        log(0, "warning = not an MMI call " + std::to_string(static_cast<int>(api.api)));
        return false;
    }
    (this->*found->second)(std::move(api));
    return true;
}

// Puts the handle and the tag on each line so that the lines of several devices can be told apart.
// This control uses level 0 for warnings, 1 for the input values and 2 for progress.
void MarloMmiControl::log(unsigned int level, const std::string& text) const
{
    MarloLogger::getInstance().log(mHandle, level, "tag = " + mTag + ", " + text);
}

void MarloMmiControl::logPartnerFlag(const char* step) const
{
    // An unknown device is logged as 0, just like a known one without a partner. The flag is for
    // the log alone and does not stop the query.
    const auto device = deviceOf(mHandle);
    log(2, std::string("step = ") + step +
               ", variable = gIsPartnerExisting: " + (device && device->IsPartnerExisting() ? "1" : "0"));
}

void MarloMmiControl::queue(const char* step, std::shared_ptr<MarloBaseTask> task)
{
    // The end line below tells that the task was handed over; it says nothing about the device's
    // answer.
    queueReportedTask(std::move(task));
    log(2, std::string("step = ") + step + "-end");
}

// Handlers leave with "return refuse(...)", so no task is queued after a refusal. The same text
// goes to the log and into the result, and the code tells the listener which operation was
// refused.
void MarloMmiControl::refuse(const char* step, uint32_t code, const char* text)
{
    log(0, std::string("step = ") + step + ", warning = " + text);
    updateResult(BaseMessage(code, STATUS_CANCEL, text));
}

// The check follows the narrowing to a byte: 1.9 is cut to 1 and 257 wraps to 1, so both pass,
// while 2 and -1 (0xFF) are refused. Task must have a constructor that takes the handle and the
// byte.
template <typename Task>
void MarloMmiControl::setOnOff(const char* step, const ApiObject& api, uint32_t code, const char* text)
{
    log(2, std::string("step = ") + step + "-begin");
    const uint8_t onOff = ApiNumber::lowByte(api.value1);
    log(1, "input = onoff " + std::to_string(onOff));
    if (onOff != 0 && onOff != 1) return refuse(step, code, text);
    queue(step, std::make_shared<Task>(mHandle, onOff));
}

// There are no values to check, so a query is never refused here. Task must have a constructor
// that takes the handle alone.
template <typename Task>
void MarloMmiControl::query(const char* step, bool partnerFlagLine)
{
    log(2, std::string("step = ") + step + "-begin");
    if (partnerFlagLine) logPartnerFlag(step);
    queue(step, std::make_shared<Task>(mHandle));
}

// Tells the state at this moment only; the partner can still leave before the queued task runs. A
// device missing from the registry gives false, so its call passes the check and is queued.
bool MarloMmiControl::pairWithoutPartner() const
{
    const auto device = deviceOf(mHandle);
    return device && device->GetDeviceType() == 1 && !device->IsPartnerExisting();
}

void MarloMmiControl::doGetDeviceInfo(ApiObject)
{
    // True adds the partner-flag line to the log; it changes nothing in the task.
    query<GetDeviceInfoTask>("doGetDeviceInfo", true);
}

void MarloMmiControl::DoSetDeviceName(ApiObject api)
{
    constexpr const char* step = "DoSetDeviceName";
    log(2, std::string("step = ") + step + "-begin");
    // The record is checked before the partner, so a call that lacks both is refused for the
    // missing name. Both refusals use code 1002 and differ in the text.
    const DeviceNameRecord* carried = recordOf<DeviceNameRecord>(api);
    if (!carried) return refuse(step, 1002, "SetDeviceName: no device name given.");
    // The copy makes the rest of the handler independent of the record the call points to.
    const DeviceNameRecord block = *carried;
    if (pairWithoutPartner()) return refuse(step, 1002, "SetDeviceName: Please check partner exists.");
    // The name goes out as given, up to its terminator; the record holds at most 511 characters.
    const std::string name(block.text());
    log(1, "input = name " + name);
    // The length is not checked here, so an empty name is queued like any other.
    queue(step, std::make_shared<SetDeviceNameTask>(mHandle, name));
}

void MarloMmiControl::doGetBatteryInfo(ApiObject)
{
    query<GetBatteryInfoTask>("doGetBatteryInfo", true);
}

void MarloMmiControl::DoGetAncSettings(ApiObject)
{
    query<GetAncSettingsTask>("DoGetAncSettings", true);
}

void MarloMmiControl::DoSetAncSettings(ApiObject api)
{
    constexpr const char* step = "DoSetAncSettings";
    log(2, std::string("step = ") + step + "-begin");
    const AncSettings* carried = recordOf<AncSettings>(api);
    if (!carried) return refuse(step, 1003, "SetAncSettings: no settings given.");
    // Copied for the same reason as the device name: the values stay fixed from here on.
    const AncSettings block = *carried;
    // Only exactly 1 saves: 0, 2 or 0.5 change the settings without storing them.
    const bool save = api.value1 == 1.0;
    // The gains, mode and filter are passed on as the record has them, without a range check here;
    // mode and filter are only converted to unsigned 32-bit values.
    MarloAncSettings settings;
    settings.setAncGain(block.anc_gain);
    settings.setPassthruGain(block.passthru_gain);
    settings.setAncMode(static_cast<uint32_t>(block.anc_mode));
    settings.setFilter(static_cast<uint32_t>(block.filter));
    log(1, "input = filter " + std::to_string(block.filter) + ", save " + (save ? "1" : "0"));
    queue(step, std::make_shared<SetAncSettingsTask>(mHandle, settings, save));
}

void MarloMmiControl::DoGetAutoPlayPauseStatus(ApiObject)
{
    query<GetAutoPlayPauseStatusTask>("DoGetAutoPlayPauseStatus");
}

void MarloMmiControl::DoSetAutoPlayPauseStatus(ApiObject api)
{
    // The code and the text are used for the refusal alone; the queued task gets just the handle
    // and the byte.
    setOnOff<SetAutoPlayPauseStatusTask>("DoSetAutoPlayPauseStatus", api, 1503,
                                         "SetAutoPlayPauseStatus: onoff must be 0 or 1.");
}

void MarloMmiControl::DoGetAutoPowerOffStatus(ApiObject)
{
    query<GetAutoPowerOffStatusTask>("DoGetAutoPowerOffStatus");
}

void MarloMmiControl::DoSetAutoPowerOffStatus(ApiObject api)
{
    constexpr const char* step = "DoSetAutoPowerOffStatus";
    log(2, std::string("step = ") + step + "-begin");
    // The whole 32-bit value is kept, not its low byte, so an interval of 300 stays 300. The cut
    // toward zero comes before the check: -0.5 becomes 0 and passes, -1 is refused.
    const int32_t interval = ApiNumber::toInt32(api.value1);
    log(1, "input = interval " + std::to_string(interval));
    // 0 passes: the device takes it as "off".
    if (interval < 0) return refuse(step, 1505, "SetAutoPowerOffStatus: interval must be positive.");
    queue(step, std::make_shared<SetAutoPowerOffStatusTask>(mHandle, interval));
}

void MarloMmiControl::DoGetMultiAiStatus(ApiObject)
{
    query<GetMultiAiStatusTask>("DoGetMultiAiStatus");
}

void MarloMmiControl::DoSetMultiAiStatus(ApiObject api)
{
    constexpr const char* step = "DoSetMultiAiStatus";
    log(2, std::string("step = ") + step + "-begin");
    // The byte that is checked is also the one that is sent: -1 becomes 0xFF and 256 becomes 0,
    // and both pass, while 4 to 254 are refused.
    const uint8_t setting = ApiNumber::lowByte(api.value1);
    log(1, "input = AI setting " + std::to_string(setting));
    if (setting > 3 && setting != 0xFF)
        return refuse(step, 1005, "SetMultiAiStatus: AI setting must be 0 ~ 3 or 0xFF.");
    // This comes after the value check, so a bad setting is refused with its own text even when
    // the partner is missing too.
    if (pairWithoutPartner()) return refuse(step, 1005, "SetMultiAiStatus: Please check partner exists.");
    queue(step, std::make_shared<SetMultiAiStatusTask>(mHandle, setting));
}

void MarloMmiControl::DoSetFindMe(ApiObject api)
{
    constexpr const char* step = "DoSetFindMe";
    log(2, std::string("step = ") + step + "-begin");
    // Neither number can make this call fail: an unknown channel gives side 0 and an unknown
    // behaviour gives the two stop flags.
    const int32_t channel = ApiNumber::toInt32(api.value1);
    const int8_t behaviour = ApiNumber::signedByte(api.value2);
    log(1, "input = channel " + std::to_string(channel) + ", behaviour " + std::to_string(behaviour));
    // Behaviour bit 1 and bit 0 are the two flags: 1 is (0, 1), 2 is (1, 0), 3 is (1, 1), anything else stops.
    const bool known = behaviour >= 1 && behaviour <= 3;
    // The test of "known" keeps stray bits out: behaviour 5 (binary 101) would otherwise set the
    // second flag through bit 0. Example: channel 0 with behaviour 2 gives first 1, second 0 and
    // side 2.
    const uint8_t first = known && (behaviour & 2) ? 1 : 0;
    const uint8_t second = known && (behaviour & 1) ? 1 : 0;
    queue(step, std::make_shared<SetFindMeTask>(mHandle, first, second, findMeSide(channel)));
}

void MarloMmiControl::DoGetGestureStatus(ApiObject)
{
    query<GetKeyActionTask>("DoGetGestureStatus", true);
}

// Builds the full list that the device is to hold and leaves it in the handle's shared
// KeyActionData. SetKeyActionTask is given only the handle, so the list has to be stored there
// before the task is queued.
void MarloMmiControl::DoSetGestureStatus(ApiObject api)
{
    constexpr const char* step = "DoSetGestureStatus";
    log(2, std::string("step = ") + step + "-begin");
    // The key-action tasks read and replace the handle's lists on the host's threads while they run.
    ControlLock lock(*this);
    const GestureSettings* carried = recordOf<GestureSettings>(api);
    // The three refusals of this handler share code 4002 and are reported while the lock is still
    // held.
    if (!carried) return refuse(step, 4002, "SetGestureInfo: no gestures given.");
    const GestureSettings block = *carried;
    const std::vector<MarloGestureInfo> requested = KeyActionConverter::ToGestureSettings(block);
    const std::shared_ptr<KeyActionData> data = KeyActionDataMap::getInstance()->GetKeyActionData(mHandle);
    // Without this object there is neither an earlier list to merge with nor a place to leave the
    // new one, so the call ends here.
    if (!data) return refuse(step, 4002, "SetGestureInfo: no gesture settings for this device.");
    // A copy of the earlier settings, so the merge below works on a list of its own.
    const std::vector<MarloGestureInfo> previous = data->getKeyActionSettingList();
    log(1, "input = " + KeyActionConverter::ToGestureInfoListString(requested));

    const auto device = deviceOf(mHandle);
    // Unlike pairWithoutPartner, this does not look at the device type: a single or unknown device
    // counts as one without a partner, and its request must then pass the channel check below.
    const bool partner = device && device->IsPartnerExisting();
    if (!partner && !KeyActionData::IsSetGestureToExistChannel(mHandle, requested))
        return refuse(step, 4002, "SetGestureInfo to partner, but partner does not exist.");

    // The device takes a whole list: the requested gestures, then every earlier one they do not replace.
    std::vector<MarloGestureInfo> merged = requested;
    // Example: with requested ids 1 and 2 and earlier ids 2 and 3, the earlier 2 is dropped and 3
    // is appended, giving 1, 2, 3. The search runs over the growing list, so an id that occurs
    // twice among the earlier gestures is kept once; repeats within the request itself stay.
    for (const MarloGestureInfo& earlier : previous) {
        const bool replaced = std::any_of(merged.begin(), merged.end(), [&](const MarloGestureInfo& gesture) {
            return gesture.getGestureId() == earlier.getGestureId();
        });
        if (!replaced) merged.push_back(earlier);
    }
    data->setToSetKeyActionSettingList(std::move(merged));
    // Queued before the lock is released, so nothing that takes this lock can replace the stored
    // list between the two steps.
    queue(step, std::make_shared<SetKeyActionTask>(mHandle));
}

void MarloMmiControl::DoGetSealingStatus(ApiObject)
{
    query<GetSealingStatusTask>("DoGetSealingStatus");
}

void MarloMmiControl::DoGetSmartSwitchStatus(ApiObject)
{
    query<GetSmartSwitchStatusTask>("DoGetSmartSwitchStatus");
}

void MarloMmiControl::DoSetSmartSwitchStatus(ApiObject api)
{
    constexpr const char* step = "DoSetSmartSwitchStatus";
    log(2, std::string("step = ") + step + "-begin");
    // The 32-bit value is compared, so 257 is refused and not taken as 1.
    const int32_t music = ApiNumber::toInt32(api.value1);
    log(1, "input = music " + std::to_string(music));
    if (music != 1 && music != 2) return refuse(step, 1017, "SetSmartSwitchStatus: invalid music setting.");
    // The call counts from 1 and the task from 0: music 1 is sent as 0, and music 2 as 1.
    queue(step, std::make_shared<SetSmartSwitchStatusTask>(mHandle, static_cast<uint8_t>(music - 1)));
}

void MarloMmiControl::DoGetTouchStatus(ApiObject)
{
    query<GetTouchStatusTask>("DoGetTouchStatus");
}

void MarloMmiControl::DoSetTouchStatus(ApiObject api)
{
    setOnOff<SetTouchStatusTask>("DoSetTouchStatus", api, 1501, "SetTouchStatus: onoff must be 0 or 1.");
}

void MarloMmiControl::DoGetSidetoneState(ApiObject)
{
    query<GetSidetoneStateTask>("DoGetSidetoneState");
}

void MarloMmiControl::DoSetSidetoneState(ApiObject api)
{
    constexpr const char* step = "DoSetSidetoneState";
    log(2, std::string("step = ") + step + "-begin");
    // Not checked here: a byte other than 0 and 1 goes to the task as it is. setOnOff would not
    // fit anyway, as this task also takes a level.
    const uint8_t onOff = ApiNumber::lowByte(api.value1);
    // The low 16 bits are read as a signed number, so 65535 becomes -1.
    const auto level = static_cast<int16_t>(ApiNumber::low16(api.value2));
    log(1, "input = onoff " + std::to_string(onOff) + ", level " + std::to_string(level));
    queue(step, std::make_shared<SetSidetoneStateTask>(mHandle, onOff, level));
}

void MarloMmiControl::DoGetMmiState(ApiObject)
{
    query<GetMmiStateTask>("DoGetMmiState");
}

void MarloMmiControl::DoHandlePhone(ApiObject api)
{
    log(2, "step = DoHandlePhone-begin");
    // The action is a field and not a constructor argument, so it must be set before the task is
    // queued; once queued, the task may start. A number above the signed range wraps: 3000000000
    // becomes -1294967296.
    auto task = std::make_shared<HandlePhoneTask>(mHandle);
    // The action keeps the low 32 bits of the number: the task turns it into a key code when it starts.
    task->mAction = static_cast<int32_t>(ApiNumber::low32(api.value1));
    queue("DoHandlePhone", std::move(task));
}

void MarloMmiControl::DoFactoryReset(ApiObject)
{
    constexpr const char* step = "DoFactoryReset";
    log(2, std::string("step = ") + step + "-begin");
    // The one check of this call. A single device, or one the registry does not know, goes
    // straight to the queue.
    if (pairWithoutPartner()) return refuse(step, 5004, "FactoryReset: Please check partner exists.");
    queue(step, std::make_shared<SetFactoryResetTask>(mHandle));
}

void MarloMmiControl::DoGetVoicePromptsStatus(ApiObject)
{
    query<GetVoicePromptsStatusTask>("DoGetVoicePromptsStatus");
}

void MarloMmiControl::DoSetVoicePromptsStatus(ApiObject api)
{
    constexpr const char* step = "DoSetVoicePromptsStatus";
    log(2, std::string("step = ") + step + "-begin");
    // Any byte is passed on without a check; 256 wraps to 0.
    const uint8_t language = ApiNumber::lowByte(api.value1);
    log(1, "input = language " + std::to_string(language));
    queue(step, std::make_shared<SetVoicePromptsStatusTask>(mHandle, language));
}

void MarloMmiControl::DoGetAdvancedPassthroughStatus(ApiObject)
{
    query<GetAdvancedPassthroughStatusTask>("DoGetAdvancedPassthroughStatus");
}

void MarloMmiControl::DoSetAdvancedPassthroughStatus(ApiObject api)
{
    // The task is made only after the check in setOnOff, so it gets 0 or 1 and no other byte.
    setOnOff<SetAdvancedPassthroughStatusTask>("DoSetAdvancedPassthroughStatus", api, 7001,
                                               "SetAdvancedPassthroughStatus: onoff must be 0 or 1.");
}

void MarloMmiControl::DoGetEnvironmentDetectionInfo(ApiObject)
{
    query<GetEnvironmentDetectionInfoTask>("DoGetEnvironmentDetectionInfo");
}

void MarloMmiControl::DoGetEnvironmentDetectionStatus(ApiObject)
{
    query<GetEnvironmentDetectionStatusTask>("DoGetEnvironmentDetectionStatus");
}

void MarloMmiControl::DoSetEnvironmentDetectionStatus(ApiObject api)
{
    setOnOff<SetEnvironmentDetectionStatusTask>("DoSetEnvironmentDetectionStatus", api, 7004,
                                                "SetEnvironmentDetectionStatus: onoff must be 0 or 1.");
}

void MarloMmiControl::doGetSidetoneLevel(ApiObject)
{
    // The default second argument leaves out the partner-flag line.
    query<GetSidetoneLevelTask>("doGetSidetoneLevel");
}

void MarloMmiControl::DoSetSidetoneLevel(ApiObject api)
{
    constexpr const char* step = "DoSetSidetoneLevel";
    log(2, std::string("step = ") + step + "-begin");
    // Read as signed 16 bits with no limit applied here: 40000 becomes -25536.
    const auto level = static_cast<int16_t>(ApiNumber::low16(api.value1));
    log(1, "input = level " + std::to_string(level));
    queue(step, std::make_shared<SetSidetoneLevelTask>(mHandle, level));
}

} // namespace chipsdk
