#pragma once

#include "chipsdk/engine/MarloCommonControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace chipsdk {

// The MMI settings of a headset: device information and name, battery, noise control, automatic play/pause and
// power-off, voice assistant, find-me, gestures, sealing, smart switch, touch, sidetone, MMI state, phone calls,
// factory reset, voice prompts, advanced pass-through and environment detection. Each call it serves becomes one
// reported settings task; a call whose values fail a check is refused at once with the operation's result code
// and status STATUS_CANCEL, before execApi returns, and sends nothing.
//
// Numbers arrive as doubles and are truncated toward zero first (see ApiNumber). The on/off and voice-assistant
// checks look at the low 8 bits (so -1 is 0xFF and 256 is 0); the power-off and smart-switch checks at the signed
// 32-bit value. Renaming the device, choosing the voice assistant and resetting it need the partner only on an
// earbud pair (device type 1); a gesture change without the partner may only touch the agent's own side. A new
// gesture list is written whole: the requested gestures first, then the ones read earlier with other ids.
//
// Threads: execApi on whichever thread the device's API scheduler starts a call on; the tasks' records on the
// host's receive thread (see MarloCommonControl). Only the gesture change takes the control's lock, for its whole
// run, because the key-action tasks read and write the handle's gesture lists on the host's threads.
class MarloMmiControl final : public MarloCommonControl {
public:
    static constexpr const char* kLockerKey = "MmiControlKey";
    // The rename call has no name of its own among the API values.
    static constexpr MarloApi kSetDeviceName = static_cast<MarloApi>(8);

    MarloMmiControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener);

    bool isNotifyFromDevice(std::vector<uint8_t>&) override { return false; }
    // Runs an MMI call; any other call is logged and left alone (false, nothing reported).
    bool execApi(ApiObject api) override;

    void doGetDeviceInfo(ApiObject api);
    void DoSetDeviceName(ApiObject api);
    void doGetBatteryInfo(ApiObject api);
    void DoGetAncSettings(ApiObject api);
    void DoSetAncSettings(ApiObject api);
    void DoGetAutoPlayPauseStatus(ApiObject api);
    void DoSetAutoPlayPauseStatus(ApiObject api);
    void DoGetAutoPowerOffStatus(ApiObject api);
    void DoSetAutoPowerOffStatus(ApiObject api);
    void DoGetMultiAiStatus(ApiObject api);
    void DoSetMultiAiStatus(ApiObject api);
    void DoSetFindMe(ApiObject api);
    void DoGetGestureStatus(ApiObject api);
    void DoSetGestureStatus(ApiObject api);
    void DoGetSealingStatus(ApiObject api);
    void DoGetSmartSwitchStatus(ApiObject api);
    void DoSetSmartSwitchStatus(ApiObject api);
    void DoGetTouchStatus(ApiObject api);
    void DoSetTouchStatus(ApiObject api);
    void DoGetSidetoneState(ApiObject api);
    void DoSetSidetoneState(ApiObject api);
    void DoGetMmiState(ApiObject api);
    void DoHandlePhone(ApiObject api);
    void DoFactoryReset(ApiObject api);
    void DoGetVoicePromptsStatus(ApiObject api);
    void DoSetVoicePromptsStatus(ApiObject api);
    void DoGetAdvancedPassthroughStatus(ApiObject api);
    void DoSetAdvancedPassthroughStatus(ApiObject api);
    void DoGetEnvironmentDetectionInfo(ApiObject api);
    void DoGetEnvironmentDetectionStatus(ApiObject api);
    void DoSetEnvironmentDetectionStatus(ApiObject api);
    void doGetSidetoneLevel(ApiObject api);
    void DoSetSidetoneLevel(ApiObject api);

private:
    // Marks the task to be reported and queues it, between the step's begin and end lines.
    void queue(const char* step, std::shared_ptr<MarloBaseTask> task);
    // Ends the call at once: STATUS_CANCEL with `code` and `text`, on the calling thread.
    void refuse(const char* step, uint32_t code, const char* text);
    // Queues the task an on/off setter makes of the low byte of the call's first number, or refuses a byte other
    // than 0 and 1.
    template <typename Task>
    void setOnOff(const char* step, const ApiObject& api, uint32_t code, const char* text);
    // Queues the task that takes the handle alone; the device-information, battery, noise-control and gesture
    // queries also log whether the partner is there.
    template <typename Task>
    void query(const char* step, bool partnerFlagLine = false);
    // Whether the device is an earbud pair whose partner is missing (never for an unknown or single device).
    bool pairWithoutPartner() const;
    void logPartnerFlag(const char* step) const;
    void log(unsigned int level, const std::string& text) const;
};

} // namespace chipsdk
