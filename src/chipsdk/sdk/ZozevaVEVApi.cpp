#include "chipsdk/sdk/ZozevaVEVApi.h"

#include "chipsdk/control/FotaPackageHead.h"
#include "chipsdk/control/MarloLocalDevice.h"
#include "chipsdk/records/PerHandleData.h"
#include "chipsdk/records/fota/FotaSettings.h"
#include "chipsdk/sdk/FlatInterfaceSupport.h"
#include "chipsdk/sdk/ZozevaVEV.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

using chipsdk::FOTA_PACKAGE_HEAD;
using chipsdk::FotaSettings;
using chipsdk::MarloBaseDevice;
using chipsdk::ZozevaVEV;
using chipsdk::flat::copyText;
using chipsdk::flat::deviceOf;
using chipsdk::flat::withDevice;

namespace {

constexpr uint16_t kRefusedId = 0xFFFF;
constexpr int32_t kRefusedType = -1;
constexpr int kInvalidIds = -3;
constexpr int kInvalidDeviceType = -4;
constexpr int kInvalidTarget = -5;
constexpr int kNotOpened = -1;
constexpr int kNoDevice = -1;

// Where the package texts go in the caller's block, and how much each may take with its terminator.
constexpr std::size_t kDescriptionOffset = 0;
constexpr std::size_t kDescriptionSize = 64;
constexpr std::size_t kProductKindOffset = 64;
constexpr std::size_t kProductKindSize = 64;
constexpr std::size_t kNameOffset = 128;
constexpr std::size_t kNameSize = 28;
static_assert(kNameOffset + kNameSize == kPackageInfoSize);

// The firmware-update settings callers set per handle. Guarded: callers set them from their threads while another
// starts a transfer.
class FotaSettingsTable {
public:
    static FotaSettingsTable& instance()
    {
        static FotaSettingsTable table;
        return table;
    }

    // Changes the handle's entry, made with the defaults when absent.
    void change(unsigned short handle, const std::function<void(FotaSettings&)>& edit)
    {
        std::lock_guard<std::mutex> guard(mLock);
        edit(mEntries[handle]);
    }
    std::optional<FotaSettings> find(unsigned short handle)
    {
        std::lock_guard<std::mutex> guard(mLock);
        const auto found = mEntries.find(handle);
        if (found == mEntries.end()) return std::nullopt;
        return found->second;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mEntries.clear();
    }

private:
    std::mutex mLock;
    std::map<unsigned short, FotaSettings> mEntries;
};

int classifyProductKind(const char* productKind)
{
    if (std::strstr(productKind, "dongle") != nullptr) return 2;
    if (std::strstr(productKind, "earbuds") != nullptr) return 1;
    if (std::strstr(productKind, "headset") != nullptr) return 0;
    return -1;
}

// The package information of `path` into `block` (`size` bytes, at least kPackageInfoSize); -1 for a short block.
int fillPackageInfo(const MarloBaseDevice& device, const char* path, char* block, std::size_t size)
{
    if (size < kPackageInfoSize) return -1;
    FOTA_PACKAGE_HEAD head{};
    device.getDfuBinPackageInfo(path, &head);
    // The header's texts end inside their fields; the terminators below only guard against a reader that did not.
    head.description[sizeof head.description - 1] = '\0';
    head.productKind[sizeof head.productKind - 1] = '\0';
    head.name[sizeof head.name - 1] = '\0';
    copyText(block + kDescriptionOffset, kDescriptionSize, head.description);
    copyText(block + kProductKindOffset, kProductKindSize, head.productKind);
    copyText(block + kNameOffset, kNameSize, head.name);
    return classifyProductKind(block + kProductKindOffset);
}

} // namespace

extern "C" {

int InitializeZozevaVEVEx(InitParam param)
{
    return InitializeZozevaVEVEx(param, std::string());
}

int GetDeviceHandleEx(InitParam param)
{
    return ZozevaVEV::getInstance()->GetHandlerIndex(param.vid, param.pid);
}

void CloseZozevaVEVEx()
{
    ZozevaVEV::getInstance()->closeSDK();
    // The next device given one of these handles must not run with the settings of the one before.
    FotaSettingsTable::instance().clear();
    chipsdk::PerHandleData::forgetCallerSettings();
}

void ClearResourceEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.clearResource(); });
}

int GetTargetDeviceEx(unsigned short handle)
{
    auto device = deviceOf(handle);
    return device ? device->getTargetDevice() : kNoDevice;
}

void SetTargetDeviceEx(unsigned short handle, unsigned char target)
{
    withDevice(handle, [target](MarloBaseDevice& device) { device.setTargetDevice(target); });
}

void SetConnectedDeviceTypeEx(unsigned short handle, unsigned char type)
{
    withDevice(handle, [type](MarloBaseDevice& device) { device.setConnectedDeviceType(type); });
}

int GetProductCategoryEx(unsigned short handle)
{
    auto device = deviceOf(handle);
    return device ? device->GetProductCategory() : kNoDevice;
}

void RegisterUpdateResultCallbackEx(unsigned short handle, ZozevaVEVUpdateResultCallback callback)
{
    withDevice(handle, [callback](MarloBaseDevice& device) { device.registerUpdateResultCallback(callback); });
}

void RegisterSetLogEnqueueCallbackEx(unsigned short handle, ZozevaVEVLogCallback callback)
{
    withDevice(handle, [callback](MarloBaseDevice& device) { device.RegisterSetLogEnqueueCallback(callback); });
}

void SetBatteryLevelEx(unsigned short handle, int threshold)
{
    FotaSettingsTable::instance().change(
        handle, [threshold](FotaSettings& settings) { settings.mBatteryThreshold = threshold; });
}

void SetDfuAgentFilepathEx(unsigned short handle, const char* path)
{
    if (path == nullptr) return;
    FotaSettingsTable::instance().change(handle, [path](FotaSettings& settings) { settings.mAgentBinPath = path; });
}

void SetDfuPartnerFilepathEx(unsigned short handle, const char* path)
{
    if (path == nullptr) return;
    FotaSettingsTable::instance().change(handle, [path](FotaSettings& settings) { settings.mPartnerBinPath = path; });
}

void RequestDFUInfoEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.requestDFUInfo(); });
}

void StartDataTransferEx(unsigned short handle)
{
    std::optional<FotaSettings> settings = FotaSettingsTable::instance().find(handle);
    if (!settings) return;
    withDevice(handle, [&settings](MarloBaseDevice& device) {
        settings->mTargetDevice = device.getTargetDevice();
        device.startDataTransfer(*settings);
    });
}

void ApplyNewFirmwareEx(unsigned short handle, int batteryThreshold)
{
    withDevice(handle, [batteryThreshold](MarloBaseDevice& device) {
        device.applyNewFirmware(static_cast<uint32_t>(batteryThreshold));
    });
}

void StopDataTransferEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.CancelDfu(); });
}

int GetDfuBinPackageInfoEx(unsigned short handle, const char* path, char* info)
{
    if (path == nullptr || info == nullptr) return -1;
    auto device = deviceOf(handle);
    if (!device) return -1;
    return fillPackageInfo(*device, path, info, kPackageInfoSize);
}

} // extern "C"

int InitializeZozevaVEVEx(InitParam param, const std::string& serialNumber)
{
    if (param.vid == kRefusedId || param.pid == kRefusedId) return kInvalidIds;
    if (param.device_type == kRefusedType) return kInvalidDeviceType;
    if (param.target_device == kRefusedType) return kInvalidTarget;

    const auto sdk = ZozevaVEV::getInstance();
    int handle = sdk->CreateHandler(param.vid, param.pid, serialNumber);
    if (handle == ZozevaVEV::kHandleTaken) {
        handle = sdk->GetHandlerIndex(param.vid, param.pid, serialNumber);
        if (handle < 0) return kNotOpened; // closed meanwhile by another thread
        auto existing = sdk->GetLocalDeviceByHandle(static_cast<uint16_t>(handle));
        if (!existing) return kNotOpened;
        // An open device keeps everything it was given; one whose opening failed is opened now, as a first time.
        if (existing->isInitialized()) return handle;
    } else if (handle < 0) {
        return kNotOpened; // no slot left for another device
    }

    auto device = sdk->GetLocalDeviceByHandle(static_cast<uint16_t>(handle));
    if (!device) return kNotOpened;
    if (param.log_cb != nullptr) device->RegisterSetLogEnqueueCallback(param.log_cb);
    device->setConnectedDeviceType(static_cast<uint8_t>(param.device_type & 0xFF));
    if (device->initializeDevice() == -1) return kNotOpened;
    device->setTargetDevice(static_cast<uint8_t>(param.target_device & 0xFF));
    if (param.api_result_cb != nullptr) device->registerUpdateApiResultCallback(param.api_result_cb);
    device->getProductCategory();
    return handle;
}
