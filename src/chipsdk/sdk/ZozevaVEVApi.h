#pragma once

#include "chipsdk/base/BaseMessage.h"
#include "chipsdk/engine/ApiRecords.h"

#include <cstddef>
#include <cstdint>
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

} // extern "C"

// As above, for the one unit with this serial number among alike chips (an empty one: any unit). A device open
// already is the same device when its ids and serial number match.
int InitializeZozevaVEVEx(InitParam param, const std::string& serialNumber);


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
