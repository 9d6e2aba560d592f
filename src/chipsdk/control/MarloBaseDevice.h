#pragma once

#include "chipsdk/base/BaseMessage.h"
#include "chipsdk/base/GuardedString.h"
#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/control/DeviceControls.h"
#include "chipsdk/control/FotaPackageHead.h"
#include "chipsdk/engine/ApiObject.h"
#include "chipsdk/engine/ApiRecords.h"
#include "chipsdk/engine/ApiScheduler.h"
#include "chipsdk/engine/IEngineDevice.h"
#include "chipsdk/engine/MarloCommonControl.h"
#include "chipsdk/link/GeneralHost.h"
#include "chipsdk/records/fota/FotaSettings.h"
#include "chipsdk/records/registry/IRegisteredDevice.h"
#include "chipsdk/records/registry/ISettingsDevice.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace chipsdk {

class BaseFotaControl;
class MarloBtHidFotaControl;
class MarloCustomProgramControl;
class MarloDspControl;
class MarloFotaControl;
class MarloLEAFotaControl;
class MarloLEARelayFotaControl;
class MarloRelayFotaControl;

// The SDK's object for one device handle: the USB-attached chip (MarloLocalDevice) or a remote device reached
// through it (MarloRemoteDevice). It owns the API scheduler and its listener, makes its controls on first use,
// routes every queued call to the control that serves it and keeps what the tasks and packets learn about the
// device.
//
// Every call the scheduler starts ends with exactly one completing record: when no control serves its value, the
// control refuses it, or its remote device is gone, the device reports a failure record itself and releases the
// scheduler under the call's locker key.
//
// Threads: the operations on the caller's thread; execApi and the listener on whichever thread makes the scheduler
// start a call (the caller's, the host's receive thread or a timer's). The per-device values are atomic. The
// device mutex guards the control slots and is held while a control is made (never while one is torn down); the
// scheduler's slot has a leaf lock, and the scheduler is always called with a copied reference, outside it.
// A settings operation takes no lock of its own: with the scheduler idle its call starts on the caller's thread
// before the operation returns, otherwise on the thread that delivers the running call's record. UpdateFailResult
// delivers under the game-audio control's lock and reaches the scheduler only after letting it go.
class MarloBaseDevice : public IRegisteredDevice, public ISettingsDevice, public IEngineDevice {
public:
    using UpdateApiResultCallback = MarloCommonControl::UpdateApiResultCallback;
    using UpdateResultCallback = MarloCommonControl::UpdateResultCallback;
    using LogCallback = MarloLogger::LogEnqueueCallback;

    static constexpr const char* kLibVersion = "3.4.9";
    static constexpr uint16_t kDefaultVendorId = 0x0E8D;
    static constexpr uint16_t kDefaultProductId = 0x0808;

    // Feeds the scheduler's events back into the device that owns it.
    class ApiScheduleListener final : public IApiScheduleListener {
    public:
        explicit ApiScheduleListener(MarloBaseDevice& owner) : mOwner(owner) {}
        void onScheduleUpdated(ApiObject api) override;
        void onScheduleTimeout(ApiObject api) override;
        void onScheduleComplete(std::string lockerKey) override;
        void onScheduleCallComplete(std::string lockerKey, uint64_t callId) override;
        void onScheduleClear(std::string lockerKey) override;

    private:
        MarloBaseDevice& mOwner;
    };

    MarloBaseDevice(int handle, std::shared_ptr<GeneralHost> host, const std::string& className = "MarloBaseDevice");
    ~MarloBaseDevice() override;
    MarloBaseDevice(const MarloBaseDevice&) = delete;
    MarloBaseDevice& operator=(const MarloBaseDevice&) = delete;

    // Opens the host, starts its threads and makes a new scheduler; 1 when the host opened, else -1.
    virtual int initializeDevice();
    // Stops and drops the scheduler, closes and drops the host, tears the controls down.
    virtual void closeDevice();
    void stop();
    bool isInitialized() const { return mInitialized.load(); }

    int getHandle() const { return mHandle.load(); }
    std::string tag() const;
    std::shared_ptr<GeneralHost> getHost() const;

    int getConnectedDeviceType() const { return mConnectedDeviceType.load(); }
    void setConnectedDeviceType(int type) { mConnectedDeviceType.store(type); }
    void setHidParam(uint16_t vendorId, uint16_t productId);
    uint16_t getHidVendorId() const { return mHidVendorId.load(); }
    uint16_t getHidProductId() const { return mHidProductId.load(); }
    void RegisterSetLogEnqueueCallback(LogCallback callback);
    // Controls made from now on report to `callback`; those that exist keep theirs.
    void registerUpdateApiResultCallback(UpdateApiResultCallback callback);
    UpdateApiResultCallback getUpdateApiResultCallback() const { return mApiResultCallback.load(); }
    // Writes the SDK version, cut to `size` bytes with its terminator; returns 0.
    int GetLibVersion(char* buffer, int size) const;

    void initControl();
    void destroyControl();

    // The control of `kind`, made on first use (once, also when several threads ask); nothing when the SDK has
    // no such control yet. The update controls receive the target device on every call.
    std::shared_ptr<MarloCommonControl> control(DeviceControl kind);
    // The control of `kind` if it exists, without making it.
    std::shared_ptr<MarloCommonControl> existingControl(DeviceControl kind) const;
    std::shared_ptr<MarloCommonControl> getMarloCommonControl() { return control(DeviceControl::Common); }
    std::shared_ptr<MarloCommonControl> getMarloMmiControl() { return control(DeviceControl::Mmi); }
    std::shared_ptr<MarloCommonControl> getMarloPeqControl() { return control(DeviceControl::Peq); }
    std::shared_ptr<MarloDspControl> GetMarloDspControl();
    std::shared_ptr<MarloCommonControl> GetMarloLEAControl() { return control(DeviceControl::Lea); }
    std::shared_ptr<MarloCommonControl> GetMarloLogDumpControl() { return control(DeviceControl::LogDump); }
    std::shared_ptr<MarloFotaControl> getMarloFotaControl();
    std::shared_ptr<MarloLEAFotaControl> getMarloLEAFotaControl();
    std::shared_ptr<MarloRelayFotaControl> getMarloRelayFotaControl();
    std::shared_ptr<MarloLEARelayFotaControl> getMarloLEARelayFotaControl();
    std::shared_ptr<MarloBtHidFotaControl> getMarloBtHidFotaControl();
    std::shared_ptr<MarloCustomProgramControl> getMarloCustomProgramControl();

    // Queues a call; dropped (without a record) when it is empty or the device has no scheduler. Every settings
    // operation comes through here (virtual so that a test device can look at the calls as they are queued).
    virtual void addApi(std::shared_ptr<BaseApiScheduleData> data);
    // Hands a call to the control that serves its value; false when none took it.
    bool execApi(ApiObject api);
    // Ends a started call that nothing will complete: a failure record to the api-result callback, then the
    // scheduler released under `lockerKey`.
    void reportCallNotRun(const ApiObject& api, const std::string& lockerKey, const std::string& reason);
    virtual void completeApi(const std::string& lockerKey);
    virtual void clearApi(const std::string& lockerKey);
    // The scheduler in use (a remote device's is its local device's), or nothing.
    virtual std::shared_ptr<ApiScheduler> apiScheduler() const;
    // The remote device of `handle` behind this device; nothing for a device that has none.
    virtual std::shared_ptr<MarloBaseDevice> findRemoteDevice(uint16_t handle) const;
    IApiScheduleListener* scheduleListener() { return mListener.get(); }

    uint8_t getTargetDevice() const { return mTargetDevice.load(); }
    // A control that exists receives the new target at its next use.
    void setTargetDevice(uint8_t target) { mTargetDevice.store(target); }

    // Firmware update. Each operation goes straight to the update control that the target device and the
    // connection mode choose (made on first use) and does nothing when they choose none.
    //   target 0 or 1: the LE Audio update control in connection mode 1, else the single-device one;
    //   target 4, 5 or 6: the LE Audio relay control in connection mode 1, else the relay (earbud pair) one;
    //   target 7: the BT-HID update control; any other target: none.
    std::optional<DeviceControl> chosenFotaControl() const;
    void requestDFUInfo();
    // Attaches `callback` to the chosen control, and for an earbud pair (targets 4 to 6) also to the custom
    // program control.
    void registerUpdateResultCallback(UpdateResultCallback callback);
    void setPingTimerFlag(bool enabled);
    void startDataTransfer(FotaSettings settings);
    void applyNewFirmware(uint32_t batteryThreshold);
    void CancelDfu();
    void clearResource();
    // Writes a raw image into a custom partition through the custom program control, whatever the target.
    void programCustomPartition(const char* binFilePath, uint32_t partitionAddress, uint8_t storageType,
                                uint8_t recipient);
    // Reads a package file's header into `head` (see FotaPackageHeadReader).
    void getDfuBinPackageInfo(std::string path, FOTA_PACKAGE_HEAD* head) const;
    int GetConnectionModeValue() const { return mConnectionMode.load(); }
    void SetConnectionMode(unsigned char mode) { mConnectionMode.store(mode); }
    // The link type the last SetDevLinkType stored (0 until then).
    uint8_t GetDevLinkType() const { return mLinkType.load(); }

    // Settings operations. Each packs its arguments into one call for the control that serves it and queues it
    // (queueCall); the outcome reaches the api-result callback as that call's record. While the device has no
    // scheduler (before initializeDevice succeeded, after closeDevice) a call is dropped and nothing is reported.
    // Arguments narrower than 32 bits are widened without sign; int keeps its sign, unsigned int all 32 bits, except
    // SetGameMicVolume, which carries only the low 8 bits of its value.
    void getProductCategory();
    void getDeviceType();
    void getTwsConnectStatus();
    void getAgentChannel();
    void getAllEQSettings();
    void getRunningEQSetting();
    void setEQSetting(int eq_categoryId, const EqPayload& payload, unsigned char eq_saveOrNot);
    void getDeviceInfo();
    // The name travels as a C text of at most 511 characters: a longer name is cut, and it ends at its first NUL.
    void setDeviceName(const std::string& name);
    void getBatteryInfo();
    void GetAncSettings();
    void SetAncSettings(const AncSettings& settings, int anc_saveOrNot);
    void GetAutoPlayPauseStatus();
    void SetAutoPlayPauseStatus(unsigned char auto_play_pause_onoff);
    void GetAutoPowerOffStatus();
    void SetAutoPowerOffStatus(int auto_power_off_interval);
    void GetMultiAIStatus();
    void SetMultiAIStatus(int AI_setting);
    void SetFindMeStatus(int find_me_channel, int find_me_behavior);
    void GetGestureStatus();
    void SetGestureStatus(const GestureSettings& settings);
    void GetSealingStatus();
    void GetSmartSwitchStatus();
    void SetSmartSwitchStatus(int smart_switch_setting);
    void GetTouchStatus();
    void SetTouchStatus(unsigned char touch_onoff);
    void getSidetoneState();
    void SetSidetoneState(unsigned char sidetone_onoff, int sidetone_level);
    void GetMmiState();
    void HandlePhone(unsigned int action);
    void SetFactoryReset();
    void GetVoicePromptsStatus();
    void SetVoicePromptsStatus(unsigned char vp_language);
    void GetAdvancedPassthroughStatus();
    void SetAdvancedPassthroughStatus(unsigned char adv_passthru_onoff);
    void GetEnvironmentDetectionInfo();
    void GetEnvironmentDetectionStatus();
    void SetEnvironmentDetectionStatus(unsigned char ed_onoff);
    void CheckRemoteStatus();
    void getSidetoneLevel();
    void SetSidetoneLevel(int level);
    void GetGameChatBalanceSettings();
    // Writes the game/chat gain settings the SDK holds for the device: the call carries no value.
    void SetGameChatBalanceSettings();
    void GetGameChatMixRatio();
    void SetGameChatMixRatio(unsigned int ratio);
    void GetGameMicVolume();
    void SetGameMicVolume(unsigned int volume);
    void GetLeaDongleStreamMode();
    void SetLeaDongleStreamMode(unsigned char LEA_dongle_stream_mode);
    void LEAScanStart(ScanParam param);
    void LEAScanStop();
    // The three carry the device's seven address bytes; the record's link type is not part of the call.
    void LEAConnect(const ConnParam& param);
    void LEADisconnect(const ConnParam& param);
    void LEAGetDeviceStatus(const ConnParam& param);
    // Carries the link type the last SetDevLinkType stored.
    void LEAGetDeviceList();
    void LEAGetAudioActiveDev();
    void LEASetAudioActiveDev(unsigned char device);
    // Stores the link type first (a list request queued right after carries it), then queues the call.
    void SetDevLinkType(unsigned char linkType);
    // The custom records are copied into zero-filled ones: no byte beyond the given length travels, and a length
    // above 512 is carried as 512. A read carries the recipient and the NV key only.
    void CustomReadNV(const NvSettings& settings);
    void CustomWriteNV(const NvSettings& settings);
    void CustomRcp(const CmdSettings& settings);
    void StartLogDump();
    void TriggerLogDump();

    // Delivers a record the caller built itself (a refused or empty read-out) through the game-audio control, on
    // the caller's thread: the api-result callback receives it, and a completing status releases a game-audio call
    // that runs now (any other running call goes on).
    void UpdateFailResult(const BaseMessage& result);
    // Ends the custom-command receive state that CustomRcp starts (the common control's flag).
    void CustomRcpReceiverStop();

    // What packets and tasks read.
    unsigned char GetConnectionMode() const override { return static_cast<unsigned char>(mConnectionMode.load()); }
    unsigned char GetRoleByte() const override { return mRoleByte.load(); }
    int GetChipFamily() const override { return mChipFamily.load(); }
    bool GetAgentChannelFlag() const override { return mAgentChannel.load(); }
    int GetConnectedDeviceType() const override { return mConnectedDeviceType.load(); }
    bool IsPartnerExisting() const override { return mPartnerExisting.load(); }
    int GetDeviceType() const override { return mDeviceType.load(); }
    int GetProductCategory() const override { return mProductCategory.load(); }
    int GetTargetDevice() const override { return mTargetDevice.load(); }
    int GetDongleLinkType() const override { return mDongleLinkType.load(); }

    // What the tasks and the engine write.
    void SetPartnerExisting(bool value) override { mPartnerExisting.store(value); }
    void SetAgentChannelFlag(bool isAgentChannel) override { mAgentChannel.store(isAgentChannel); }
    void SetDeviceType(int value) override { mDeviceType.store(value); }
    void SetChipFamily(int chipFamily) override { mChipFamily.store(chipFamily); }
    void SetProductCategory(int value) override { mProductCategory.store(value); }
    void SetDongleLinkType(int value) override { mDongleLinkType.store(value); }
    void SetRoleByte(unsigned char roleByte) override { mRoleByte.store(roleByte); }
    // Whether the chosen update control is committing; false when the target chooses none.
    bool GetDfuCommitFlag() const override;

protected:
    // Queues one call of `api` at priority 0 with the device's own handle and the locker key of the control that
    // serves `api`, so that control's completing record releases it.
    void queueCall(MarloApi api, double param1 = 0.0, double param2 = 0.0, ApiPayload payload = {});
    // The call queueCall queues, for an operation that prepares it further first.
    std::shared_ptr<BaseApiScheduleData> makeCall(MarloApi api, double param1, double param2, ApiPayload payload);
    // The chosen update control as the update family's base, made on first use; nothing when none is chosen or
    // its class is not part of the SDK yet.
    std::shared_ptr<BaseFotaControl> chosenUpdateControl();
    void setHandleAndTag(int handle, const std::string& className);
    // The control slots as they are now (empty where no control exists), copied under the device mutex.
    std::array<std::shared_ptr<MarloCommonControl>, kDeviceControlCount> controlsSnapshot() const;

private:
    std::atomic<int> mHandle;
    GuardedString mTag;
    std::atomic<bool> mInitialized{false};
    mutable std::mutex mHostLock;
    std::shared_ptr<GeneralHost> mHost; // guarded by mHostLock
    std::atomic<uint16_t> mHidVendorId{kDefaultVendorId};
    std::atomic<uint16_t> mHidProductId{kDefaultProductId};
    std::atomic<uint8_t> mTargetDevice{0};
    std::atomic<int> mConnectedDeviceType{-1};
    std::atomic<UpdateApiResultCallback> mApiResultCallback{nullptr};
    std::atomic<bool> mAgentChannel{false};
    std::atomic<bool> mPartnerExisting{false};
    std::atomic<unsigned char> mRoleByte{0x80};
    std::atomic<uint8_t> mLinkType{0};
    std::atomic<int> mChipFamily{-1};
    std::atomic<int> mDeviceType{-1};
    std::atomic<int> mProductCategory{16};
    std::atomic<int> mConnectionMode{0};
    std::atomic<int> mDongleLinkType{0};

    // The listener outlives the schedulers and controls that hold it.
    std::unique_ptr<ApiScheduleListener> mListener;
    mutable std::mutex mSchedulerLock;
    std::shared_ptr<ApiScheduler> mScheduler;                  // in use; guarded by mSchedulerLock
    std::vector<std::shared_ptr<ApiScheduler>> mOldSchedulers; // out of use, kept until the device ends

    mutable std::mutex mDeviceMutex;
    std::array<std::shared_ptr<MarloCommonControl>, kDeviceControlCount> mControls; // guarded by mDeviceMutex
};

} // namespace chipsdk
