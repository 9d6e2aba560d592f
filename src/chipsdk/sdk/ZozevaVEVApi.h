#pragma once

#include "chipsdk/base/BaseMessage.h"
#include "chipsdk/engine/ApiRecords.h"
#include "chipsdk/peq/EqPayload.h"
#include "chipsdk/records/key_action/GestureSettings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// The chip SDK's flat interface: functions with C linkage, named as callers of the SDK know them, that take and
// return only integers, texts, function pointers and fixed-layout records. A device is named by the 16-bit handle
// InitializeZozevaVEVEx returns (high byte: the USB-attached chip's entry; low byte: 0, or a remote device behind
// it).
//
// Every handle-taking function resolves the handle through the SDK registry in force (ZozevaVEV::getInstance),
// calls one operation of that device and returns; a handle that names no device does nothing. Operations that talk
// to the chip only queue a call: outcomes arrive through the result callbacks, never through return values.
//
// What the SDK keeps per handle: what a caller set (the firmware-update settings below) is kept, also when set
// before the device is initialised, until CloseZozevaVEVEx erases it; what a device answered outlives the close and
// is dropped when a new device takes the handle (PerHandleData).
//
// Texts the caller passes are NUL-terminated; a null text makes the call do nothing. Buffers the SDK fills must
// hold at least the size their function states.
//
// Threads: any thread; the functions take no lock of their own beyond those of the registry and the settings
// table. Callbacks run on the SDK's threads (the host's receive thread, timer threads) or on the calling thread.

extern "C" {

// The record every result callback receives by value: code, status, agent and partner values, a 512-byte text.
typedef chipsdk::BaseMessage Result;

typedef void (*ZozevaVEVLogCallback)(unsigned int level, const char* text);
typedef void (*ZozevaVEVResultCallback)(Result result);
typedef void (*ZozevaVEVUpdateResultCallback)(unsigned int status, unsigned int code, const char* text);

// What InitializeZozevaVEVEx and GetDeviceHandleEx take (a fixed 32-byte layout).
struct InitParam {
    uint16_t vid;          // USB vendor id of the chip's HID interface; 0xFFFF is refused
    uint16_t pid;          // USB product id; 0xFFFF is refused
    int32_t device_type;   // connected device type (its low byte is used); -1 is refused
    int32_t target_device; // target device choosing the firmware-update control (its low byte is used); -1 is refused
    ZozevaVEVLogCallback log_cb;
    ZozevaVEVResultCallback api_result_cb;
};

// The package-information block GetDfuBinPackageInfoEx fills: the package description (64 bytes), the product
// kind (64 bytes), the package name (28 bytes), each a NUL-terminated text cut to fit.
inline constexpr std::size_t kPackageInfoSize = 156;

// Checks the ids and types (-3 a vendor or product id of 0xFFFF, -4 a device type of -1, -5 a target of -1, in this
// order), makes the device and opens it: its handle, or -1 when its HID interface cannot be opened (the device
// stays listed until CloseZozevaVEVEx, and a later call with its ids tries the opening again). Ids of a device that
// is open already give its handle and change nothing of it. Queues the product-category query.
int InitializeZozevaVEVEx(InitParam param);
// The handle of the first open device with these ids (only vid and pid are read), or -256.
int GetDeviceHandleEx(InitParam param);
// Closes every device (every handle becomes stale) and erases what callers set per handle.
void CloseZozevaVEVEx();
void ClearResourceEx(unsigned short handle);
// The device's target device (0 to 255), -1 for a handle that names no device.
int GetTargetDeviceEx(unsigned short handle);
void SetTargetDeviceEx(unsigned short handle, unsigned char target);
void SetConnectedDeviceTypeEx(unsigned short handle, unsigned char type);
// The product-category number the device stored (16 until its query answered), -1 for a handle naming no device.
int GetProductCategoryEx(unsigned short handle);
// Attaches to the firmware-update control the current target device chooses: register again after changing it.
void RegisterUpdateResultCallbackEx(unsigned short handle, ZozevaVEVUpdateResultCallback callback);
void RegisterSetLogEnqueueCallbackEx(unsigned short handle, ZozevaVEVLogCallback callback);

// The handle's firmware-update settings; they work for any handle, also before the device is initialised.
void SetBatteryLevelEx(unsigned short handle, int threshold);
void SetDfuAgentFilepathEx(unsigned short handle, const char* path);
void SetDfuPartnerFilepathEx(unsigned short handle, const char* path);
void RequestDFUInfoEx(unsigned short handle);
// Starts the transfer with a copy of the handle's settings and the device's target device; without settings for
// the handle nothing starts.
void StartDataTransferEx(unsigned short handle);
void ApplyNewFirmwareEx(unsigned short handle, int batteryThreshold);
void StopDataTransferEx(unsigned short handle);
// Reads a firmware file's header into `info` (kPackageInfoSize bytes at least) and classifies its product kind: 2
// "dongle", 1 "earbuds", 0 "headset" (tried in this order, case-sensitively), else -1; a file that cannot be read
// gives -1 and three empty texts. A handle naming no device, or a null argument, gives -1 and writes nothing.
int GetDfuBinPackageInfoEx(unsigned short handle, const char* path, char* info);

// ---- LE Audio, custom commands and the log dump ----
//
// A dongle's LE Audio devices: scan, connect, ask for their status and list, choose the audio-active one. The
// results (scan hits, connection changes, status, list) arrive through the result callback; the list and status
// answers also update the dongle's list of devices, which GetRemoteDeviceListResult and GetRemoteDeviceStatus read.
// In connection modes 2 and 3 the list and connect functions set the link type first.

typedef chipsdk::ScanParam ScanParam;
typedef chipsdk::ConnParam ConnParam;
typedef chipsdk::NvSettings NvSettings;
typedef chipsdk::CmdSettings CmdSettings;

// One of the dongle's LE Audio devices (a fixed 14-byte layout; byte 7 is padding and never written).
struct RemoteDeviceInfo {
    uint8_t address[7];
    uint16_t remote_handle_id;
    uint8_t group_id;
    uint8_t status_byte;
    uint8_t connection_status; // 1 when connected
    uint8_t link_type;
};

void GetLeaDongleStreamModeEx(unsigned short handle);
// The dongle takes modes 0 to 2; another mode is refused through the result callback (14001, STATUS_CANCEL).
void SetLeaDongleStreamModeEx(unsigned short handle, unsigned char LEA_dongle_stream_mode);
void ScanRemoteDevice(unsigned short handle, ScanParam param);
void StopScanRemoteDevice(unsigned short handle);
void QueryRemoteDeviceStatus(unsigned short handle, ConnParam param);
void GetAudioActiveDevice(unsigned short handle);
// Stores the connection mode on the device; nothing is sent.
void SetConnectiontMode(unsigned short handle, unsigned char mode);
// The stored connection mode; 0 for a handle naming no device.
unsigned char GetConnectiontMode(unsigned short handle);
void SetDevLinkType(unsigned short handle, unsigned char linkType);
// Caller-built NV reads and writes and raw commands: not offered anywhere in the application's user interface. A
// length above 512 counts as 512.
void CustomReadNvEx(unsigned short handle, NvSettings settings);
void CustomWriteNvEx(unsigned short handle, NvSettings settings);
void SendCustomCommandEx(unsigned short handle, CmdSettings settings);
void CustomCommandReceiverStopEx(unsigned short handle);
// Does nothing (SendCustomCommandEx is the working call).
void SendCustomCommand(unsigned short handle, void* settings);
void StartLogDumpEx(unsigned short handle);
void TriggerLogDumpEx(unsigned short handle);

void ConnectRemoteDevice(unsigned short handle, ConnParam param);
void DisconnectRemoteDevice(unsigned short handle, ConnParam param);
// By the connection mode: mode 2 sets the first listed device's link type first (nothing at all when it is 0), or
// asks under link types 1, 2 and 3 in turn while the list is empty; mode 3 sets the dongle's own link type first
// when it knows one; otherwise the list is asked for alone. Needs the dongle's own handle.
void QueryRemoteDeviceList(unsigned short handle);
// Entry `position` of the dongle's device list; nothing written for a position outside it. Needs the dongle's own
// handle.
void GetRemoteDeviceListResult(unsigned short handle, int position, RemoteDeviceInfo* out);
// The entry with the key's address (link type not written); nothing written when none has it. Needs the dongle's
// own handle.
void GetRemoteDeviceStatus(unsigned short handle, ConnParam key, RemoteDeviceInfo* out);
// Makes the group of the device with the key's address the audio-active one (group 255 for an address not
// listed). Needs the dongle's own handle.
void SetAudioActiveDevice(unsigned short handle, ConnParam key);

// ---- settings and read-outs ----
//
// A query queues its request; once the result callback has reported the answer, the matching read-out copies the
// stored answer into the caller's record without talking to the chip. Read-outs of a handle read what the last
// answered query stored under it (also after the close, until a new device takes the handle), or the defaults.

typedef chipsdk::EqPayload EqPayload;
typedef chipsdk::AncSettings AncSettings;
typedef chipsdk::GestureSettings GestureSettings;
typedef chipsdk::SidetoneSettings SidetoneSettings;

// One stored equaliser setting (a fixed 368-byte layout).
struct EqSettings {
    int32_t category_id;
    int32_t status;
    EqPayload eq_payload;
};

// The environment-detection readings (a fixed 32-byte layout).
struct EnvironmentDetectionInfo {
    int32_t level;
    int32_t left_stationary_noise;
    int32_t right_stationary_noise;
    double ff_gain;
    double fb_gain;
};

// One earbud's device information (a fixed 600-byte layout); each text at most 63 characters and a NUL.
struct DeviceInfo {
    char device_pid[64];
    char device_vid[64];
    char device_mid[64];
    char firmware_ver[64];
    char device_mac[64];
    char device_name[64];
    char device_uid[64];
    char target_addr[64];
    char role[64]; // "NORMAL", "MASTER", "SLAVE", "TWS_MASTER", "TWS_SLAVE" or "UNKNOWN"
    int32_t battery_info;
    int32_t connectable;
    int32_t preferred_protocol;
    int32_t channel;
    int64_t scanned_timestamp;
};

// The buffer GetEQExtraParamEx fills holds at least this many bytes.
inline constexpr std::size_t kEqExtraParamValueSize = 64;

void GetDeviceTypeEx(unsigned short handle);
void GetTwsConnectStatusEx(unsigned short handle);
void GetAgentChannelEx(unsigned short handle);
void CheckRemoteStatusEx(unsigned short handle);
void GetBatteryInfoEx(unsigned short handle);
void GetDeviceInfoEx(unsigned short handle);
void SetDeviceNameEx(unsigned short handle, const char* name);
void GetAllEQSettingsEx(unsigned short handle);
void GetRunningEQSettingEx(unsigned short handle);
void SetEQSettingEx(unsigned short handle, int eq_categoryId, EqPayload payload, unsigned char eq_saveOrNot);
void GetAncSettingsEx(unsigned short handle);
void SetAncSettingsEx(unsigned short handle, AncSettings settings, unsigned char anc_saveOrNot);
void GetAutoPlayPauseStatusEx(unsigned short handle);
void SetAutoPlayPauseStatusEx(unsigned short handle, unsigned char auto_play_pause_onoff);
void GetAutoPowerOffStatusEx(unsigned short handle);
void SetAutoPowerOffStatusEx(unsigned short handle, int auto_power_off_interval);
void GetMultiAIStatusEx(unsigned short handle);
void SetMultiAIStatusEx(unsigned short handle, int AI_setting);
void SetFindMyBudsEx(unsigned short handle, int find_me_channel, int find_me_behavior);
void GetGestureStatusEx(unsigned short handle);
void SetGestureStatusEx(unsigned short handle, GestureSettings settings);
void GetSealingStatusEx(unsigned short handle);
void GetSmartSwitchStatusEx(unsigned short handle);
void SetSmartSwitchStatusEx(unsigned short handle, int smart_switch_setting);
void GetTouchStatusEx(unsigned short handle);
void SetTouchStatusEx(unsigned short handle, unsigned char touch_onoff);
void GetSidetoneStateEx(unsigned short handle);
void SetSidetoneStateEx(unsigned short handle, SidetoneSettings settings);
void GetMmiStateEx(unsigned short handle);
void HandlePhoneEx(unsigned short handle, int action);
void SetFactoryResetEx(unsigned short handle);
void GetVoicePromptsStatusEx(unsigned short handle);
void SetVoicePromptsStatusEx(unsigned short handle, unsigned char vp_language);
void GetGameChatMixRatioEx(unsigned short handle);
void SetGameChatMixRatioEx(unsigned short handle, int ratio);
void GetGameMicVolumeEx(unsigned short handle);
void SetGameMicVolumeEx(unsigned short handle, int volume);
void GetAdvancedPassthroughStatusEx(unsigned short handle);
void SetAdvancedPassthroughStatusEx(unsigned short handle, unsigned char adv_passthru_onoff);
void GetEnvironmentDetectionInfoEx(unsigned short handle);
void GetEnvironmentDetectionStatusEx(unsigned short handle);
void SetEnvironmentDetectionStatusEx(unsigned short handle, unsigned char ed_onoff);

// The device's stored information: the agent's into `agent`, the partner's into `partner`; a record whose entry is
// absent (or a handle naming no device) is left untouched.
void GetDeviceInfoResultEx(unsigned short handle, DeviceInfo* agent, DeviceInfo* partner);
// The equaliser setting at a position of the stored list (its index written as position + 1), or of a category
// id; 0, or -1 with `out` untouched. The band area is written only for user categories (above 100).
int GetEqSettingsBySeqNumEx(unsigned short handle, int position, EqSettings* out);
int GetEqSettingsByCategoryIdEx(unsigned short handle, int category_id, EqSettings* out);
// Keys compare without case; `value` (kEqExtraParamValueSize bytes at least) receives the empty text for a key
// never stored.
void GetEQExtraParamEx(unsigned short handle, const char* key, char* value);
// Only "SUPPORT_LDAC" with "true" or "false" (any case) is taken: it adds the 88.2 and 96 kHz rates, or not.
void SetEQExtraParamEx(unsigned short handle, const char* key, const char* value);
void GetAncSettingsResultEx(unsigned short handle, AncSettings* out);
// Writes the stored gestures' actions into their slots (others stay as they were) and `side_select` 255; 0.
int GetGestureStatusResultEx(unsigned short handle, GestureSettings* out);
void GetEnvironmentDetectionInfoResultEx(unsigned short handle, EnvironmentDetectionInfo* out);

// Offered for callers that expect them; they return at once and change nothing.
void GetFindMyBudsEx(unsigned short handle);
void GetSoundMaxVolumeEx(unsigned short handle);
void SetSoundMaxVolumeEx(unsigned short handle, int volume);
void GetGameChatBalanceSettingsEx(unsigned short handle);
void GetGameChatBalanceSettingsResultEx(unsigned short handle, void* out);
void SetGameChatBalanceSettingsEx(unsigned short handle, void* in);
void GetAdaptiveAncStatusEx(unsigned short handle);
void SetAdaptiveAncStatusEx(unsigned short handle, unsigned char onoff);
void GetAdaptiveEqStatusEx(unsigned short handle);
void SetAdaptiveEqStatusEx(unsigned short handle, unsigned char onoff);
void GetVoiceNoiseCancelingStatusEx(unsigned short handle);
void SetVoiceNoiseCancelingStatusEx(unsigned short handle, unsigned char onoff);

// ---- first generation ----
//
// The functions of the interface's first generation drive one device: the first open one with the ids last given
// to initializeZozevaVEV. They keep those ids and one set of firmware-update settings (threshold 50, empty paths,
// target 0) in module state, which closeZozevaVEV leaves as it is. Without a matching device the forwarders do
// nothing, the value getters return -1 and the read-outs write nothing.

// The game/chat balance values a caller reads and writes (a fixed 12-byte layout): the first, second and fourth
// value of the device's balance block.
struct GameChatBalanceSettings {
    int32_t setting0;
    int32_t effective_threshold;
    int32_t failure_threshold;
};

// Stored for the next initializeZozevaVEV.
void registerSetLogEnqueueCallback(ZozevaVEVLogCallback callback);
void setConnectedDeviceType(unsigned char type);
// Makes (or finds) and opens the device of these ids, which the other functions then address; 1 when its HID
// interface opened, else -1. Checks nothing, registers no callback and queues no query.
int initializeZozevaVEV(unsigned short vid, unsigned short pid);
// As CloseZozevaVEVEx; the ids and the module's firmware-update settings stay.
void closeZozevaVEV();
void setBatteryLevel(int threshold);
void setDfuAgentFilepath(const char* path);
void setDfuPartnerFilepath(const char* path);
// The transfer mode (0 background, 1 active, 2 adaptive) of the device's firmware updates.
void setDfuMode(int mode);

void requestDFUInfo();
void registerUpdateResultCallback(ZozevaVEVUpdateResultCallback callback);
void registerUpdateApiResultCallback(ZozevaVEVResultCallback callback);
void setTargetDevice(unsigned char target);
void setPingTimerFlag(bool flag);
// Starts a transfer with a copy of the module's settings (its target stays 0).
void startDataTransfer();
void applyNewFirmware(int batteryThreshold);
void StopDataTransfer();
void clearResource();
void programCustomPartition(const char* path, unsigned int address, unsigned char storageType, unsigned char recipient);
int getConnectedDeviceType();
int getProductCategory();
void GetDeviceType();
void GetTwsConnectStatus();
void GetAgentChannel();
void GetBatteryInfo();
void GetSidetoneLevel();
void SetSidetoneLevel(int sidetone_level);
void CheckRemoteStatus();
void GetDeviceInfo();
void GetAllEQSettings();
void GetRunningEQSetting();
void SetEQSetting(int eq_categoryId, EqPayload payload, unsigned char eq_saveOrNot);
void GetAncSettings();
void SetAncSettings(AncSettings settings, int anc_saveOrNot);
void GetGameChatBalanceSettings();
void GetGameChatMixRatio();
void SetGameChatMixRatio(int ratio);
void GetGameMicVolume();
void SetGameMicVolume(int volume);
void GetGestureStatus();
void SetGestureStatus(GestureSettings settings);
void GetMmiState();
void HandlePhone(int action);

// As their handle-based twins, on the device of the stored ids.
int getDfuBinPackageInfo(const char* path, char* info);
void GetDeviceInfoResult(DeviceInfo* agent, DeviceInfo* partner);
int GetEqSettingsBySeqNum(int position, EqSettings* out);
int GetEqSettingsByCategoryId(int category_id, EqSettings* out);
void GetAncSettingsResult(AncSettings* out);
int GetGestureStatusResult(GestureSettings* out);
// The balance values of the device with the stored ids; without one, those last kept here (zeros at first).
void GetGameChatBalanceSettingsResult(GameChatBalanceSettings* out);
// Both thresholds must lie in -9600 to 9600 ("effective_threshold" is checked first): a value outside is refused
// through the device's result callback (6001, STATUS_FAIL) and changes nothing. Valid values go into the device's
// balance block, which is then written to the chip; without a device they are only kept here.
void SetGameChatBalanceSettings(const GameChatBalanceSettings* in);

} // extern "C"

// As above, for the one unit with this serial number among alike chips (an empty one: any unit). A device open
// already is the same device when its ids and serial number match.
int InitializeZozevaVEVEx(InitParam param, const std::string& serialNumber);

// The folder the log dumps of every device write their files into (the application gives a "dumps" folder of its
// own data folder); until it is set, StartLogDumpEx ends with a failure record.
void SetLogDumpFolder(const std::filesystem::path& folder);

static_assert(sizeof(InitParam) == 32 && offsetof(InitParam, vid) == 0 && offsetof(InitParam, pid) == 2 &&
                  offsetof(InitParam, device_type) == 4 && offsetof(InitParam, target_device) == 8 &&
                  offsetof(InitParam, log_cb) == 16 && offsetof(InitParam, api_result_cb) == 24,
              "callers fill InitParam as a fixed record");
static_assert(sizeof(Result) == 536 && offsetof(Result, code) == 0 && offsetof(Result, status) == 4 &&
                  offsetof(Result, agentValue) == 8 && offsetof(Result, partnerValue) == 16 &&
                  offsetof(Result, text) == 24,
              "callers receive Result as a fixed record");
static_assert(sizeof(RemoteDeviceInfo) == 14 && offsetof(RemoteDeviceInfo, remote_handle_id) == 8 &&
                  offsetof(RemoteDeviceInfo, group_id) == 10 && offsetof(RemoteDeviceInfo, status_byte) == 11 &&
                  offsetof(RemoteDeviceInfo, connection_status) == 12 && offsetof(RemoteDeviceInfo, link_type) == 13,
              "callers read RemoteDeviceInfo as a fixed record");
static_assert(sizeof(EqSettings) == 368 && offsetof(EqSettings, category_id) == 0 &&
                  offsetof(EqSettings, status) == 4 && offsetof(EqSettings, eq_payload) == 8,
              "callers read EqSettings as a fixed record");
static_assert(sizeof(EnvironmentDetectionInfo) == 32 && offsetof(EnvironmentDetectionInfo, level) == 0 &&
                  offsetof(EnvironmentDetectionInfo, left_stationary_noise) == 4 &&
                  offsetof(EnvironmentDetectionInfo, right_stationary_noise) == 8 &&
                  offsetof(EnvironmentDetectionInfo, ff_gain) == 16 &&
                  offsetof(EnvironmentDetectionInfo, fb_gain) == 24,
              "callers read EnvironmentDetectionInfo as a fixed record");
static_assert(sizeof(DeviceInfo) == 600 && offsetof(DeviceInfo, role) == 512 &&
                  offsetof(DeviceInfo, battery_info) == 576 && offsetof(DeviceInfo, connectable) == 580 &&
                  offsetof(DeviceInfo, preferred_protocol) == 584 && offsetof(DeviceInfo, channel) == 588 &&
                  offsetof(DeviceInfo, scanned_timestamp) == 592,
              "callers read DeviceInfo as a fixed record");
static_assert(sizeof(GameChatBalanceSettings) == 12 && offsetof(GameChatBalanceSettings, effective_threshold) == 4 &&
                  offsetof(GameChatBalanceSettings, failure_threshold) == 8,
              "callers fill GameChatBalanceSettings as a fixed record");
