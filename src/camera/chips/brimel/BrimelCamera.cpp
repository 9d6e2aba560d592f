#include "camera/chips/brimel/BrimelCamera.h"

#include "camera/chips/brimel/BrimelHandles.h"
#include "camera/chips/brimel/BrimelLibraryLock.h"
#include "camera/chips/brimel/BrimelLog.h"
#include "platform/core/Clock.h"
#include "platform/sysfs/SysfsAttributes.h"
#include "platform/usb/UsbDeviceProperties.h"
#include "platform/uvc/UvcTransport.h"

#include <map>

namespace brimel {

namespace {

constexpr std::uint32_t kLibraryVersion = 0x200001;
constexpr std::uint8_t kUnits[] = {3, 4};
constexpr std::uint16_t kFlashCommandLength = 4096;
constexpr std::uint16_t kIspStreamLength = 64;
// A GET_LEN whose value field carries 0x11 in its low byte (selector 0): only the chips of chip
// type 111 among the odd revisions answer it with 4.
constexpr std::uint16_t kType111ProbeValue = 0x0011;
constexpr std::uint16_t kType111ProbeLength = 4;

std::map<std::uint64_t, HandleRecord>& handles()
{
    static auto* live = new std::map<std::uint64_t, HandleRecord>; // lives until the process ends
    return *live;
}
std::uint64_t nextHandle = 1;

struct SensorDefaultRegisters {
    int chipType;
    std::uint16_t first;
    std::uint16_t second;
};
constexpr SensorDefaultRegisters kSensorDefaults[] = {
    {chip::k105, 0x006B, 0x006C}, {chip::k106, 0x04AD, 0x04AC}, {chip::k107, 0x04E5, 0x04E4},
    {chip::k108, 0x002A, 0x002B}, {chip::k109, 0x0113, 0x0112},
};

bool unitAnswers(XuDevice* record, std::uint32_t index)
{
    if (FindXU_ByID(record, index, selector::value(selector::kFlashCommand), kFlashCommandLength) &&
        FindXU_ByID(record, index, selector::value(selector::kAsicAddress), 2) &&
        FindXU_ByID(record, index, selector::value(selector::kAsicData), 1))
        return true;
    if (FindXU_ByID(record, index, selector::value(selector::kIspStream), kIspStreamLength))
        BRIMEL_LOG("DEBUG [%s:%d] XU_ISP_FW_DOWNLOAD OK\n");
    (void)FindXU_ByID(record, index, selector::value(selector::kSensorAddress), 2); // answer not used
    return FindXU_ByID(record, index, selector::value(selector::kAsicAddress), 2) &&
           FindXU_ByID(record, index, selector::value(selector::kAsicData), 1);
}

// The sequence every init function runs: finds the extension unit, reads the chip's revision and
// sets the chip type. 0, -1 (no extension unit) or -2 (no interface, chip not supported).
int initSequence(HandleRecord& handle)
{
    if (!handle.camera.interface) return -2;
    XuDevice* record = handle.extensionUnit;
    XU_SET_DEV(record, handle.camera.interface);

    const std::uint8_t interfaceNumber = handle.camera.interface->interfaceNumber();
    bool found = false;
    for (const std::uint8_t unit : kUnits) {
        if (unitAnswers(record, static_cast<std::uint32_t>((unit << 8) | interfaceNumber))) {
            found = true;
            break;
        }
    }
    if (!found) {
        BRIMEL_LOG("DEBUG [%s:%d] XU not found.\n");
        return -1;
    }
    BRIMEL_LOG("DEBUG [%s:%d] XU check ok\n");
    record->chipType = chip::kUnknown;
    std::uint8_t revision = 1;
    if (const int result = Register_Read(record, reg::kRevision, &revision)) {
        BRIMEL_LOG("DEBUG [%s:%d] revision read failed (0x%X)\n", result);
        return -2;
    }
    BRIMEL_LOG("DEBUG [%s:%d]  revID = 0x%X\n", revision);
    const std::optional<int> type = chipTypeOfRevision(record, revision);
    if (!type) return -2;
    record->chipType = *type;
    record->sensorDefaultsLoaded = 0;
    std::fill(std::begin(record->sensorDefaults), std::end(record->sensorDefaults), 0);
    (void)getDefaultSensorInit(record); // the defaults are cached for later; the camera works without them
    return 0;
}

platform::UvcBus& bus()
{
    return *platform::UvcBus::instance();
}

std::optional<platform::UvcDeviceInfo> firstDevice(std::uint16_t vendorId, std::uint16_t productId)
{
    for (const platform::UvcDeviceInfo& device : bus().devices()) {
        if (device.vendorId == vendorId && device.productId == productId) return device;
    }
    return std::nullopt;
}

std::optional<std::string> sysfsString(std::uint16_t vendorId, std::uint16_t productId, const char* attribute)
{
    const auto device = firstDevice(vendorId, productId);
    if (!device || device->sysfsPath.isEmpty()) return std::nullopt;
    const auto text = platform::sysfs::readText(device->sysfsPath, QString::fromLatin1(attribute));
    if (!text) return std::nullopt;
    return text->toStdString();
}

std::optional<OpenedCamera> open(const platform::UvcDeviceInfo& device)
{
    auto interface = getControlInferaceWithDeviceInterface(device);
    if (!interface) return std::nullopt;
    return OpenedCamera{std::move(interface), device};
}

} // namespace

// --- handles -------------------------------------------------------------------------------------

BrimelCameraHandle registerHandle(HandleRecord record)
{
    const std::uint64_t id = nextHandle++;
    handles().emplace(id, std::move(record));
    return BrimelCameraHandle{id};
}

HandleRecord* findHandle(BrimelCameraHandle handle)
{
    const auto found = handles().find(static_cast<std::uint64_t>(handle));
    return found != handles().end() ? &found->second : nullptr;
}

bool releaseHandle(BrimelCameraHandle handle)
{
    const auto found = handles().find(static_cast<std::uint64_t>(handle));
    if (found == handles().end()) return false;
    XuDevice* record = found->second.extensionUnit;
    if (record != nullptr && record->interface == found->second.camera.interface) XU_CLEAN(record);
    handles().erase(found);
    return true;
}

void forEachOpenInterface(const std::function<void(platform::UvcTransport*)>& visit)
{
    for (auto& [id, record] : handles()) visit(record.camera.interface.get());
}

int initializeHandle(OpenedCamera camera, BrimelCameraHandle* handle)
{
    HandleRecord record{std::move(camera), &core_def};
    const int result = initSequence(record);
    if (result != 0) {
        if (core_def.interface == record.camera.interface) XU_CLEAN(&core_def);
        return result;
    }
    *handle = registerHandle(std::move(record));
    return 0;
}

int switchToBootIdentity(BrimelCameraHandle handle)
{
    HandleRecord* record = findHandle(handle);
    if (record == nullptr) return status::kBadArgument;
    const int result = Register_Write(record->extensionUnit, reg::kBootSwitch, kBootSwitchValue);
    platform::Clock::instance().sleepMs(kIdentitySwitchWaitMs);
    releaseHandle(handle);
    return result;
}

// --- the USB side --------------------------------------------------------------------------------

std::shared_ptr<platform::UvcTransport> getControlInferaceWithDeviceInterface(const platform::UvcDeviceInfo& device)
{
    std::shared_ptr<platform::UvcTransport> interface = bus().openVideoControl(device);
    if (!interface) BRIMEL_LOG("DEBUG [%s:%d] usb Error: Unable to create a plug-in (%08x)\n", 0u);
    return interface;
}

std::optional<OpenedCamera> initWithVidPid(std::uint16_t vendorId, std::uint16_t productId)
{
    const auto device = firstDevice(vendorId, productId);
    if (!device) return std::nullopt;
    return open(*device);
}

std::optional<OpenedCamera> initWithLocationID(std::uint32_t locationId)
{
    for (const platform::UvcDeviceInfo& device : bus().devices()) {
        if (device.locationId == locationId) return open(device);
    }
    return std::nullopt;
}

int getDeviceList(DeviceListEntry* entries)
{
    if (entries == nullptr) return 0;
    int count = 0;
    for (const platform::UvcDeviceInfo& device : bus().devices()) {
        if (count == kMaxListedDevices) break;
        entries[count++] = {device.vendorId, device.productId, device.locationId};
    }
    return count;
}

std::optional<std::string> find_manufacturer(std::uint16_t vendorId, std::uint16_t productId)
{
    return sysfsString(vendorId, productId, "manufacturer");
}

std::optional<std::string> find_serialnumber(std::uint16_t vendorId, std::uint16_t productId)
{
    return sysfsString(vendorId, productId, "serial");
}

std::optional<std::string> find_product(std::uint16_t vendorId, std::uint16_t productId)
{
    const auto device = firstDevice(vendorId, productId);
    if (!device || device->name.isNull()) return std::nullopt;
    return device->name.toStdString();
}

// --- chip identification -------------------------------------------------------------------------

std::optional<int> chipTypeOfRevision(XuDevice* record, std::uint8_t revision)
{
    const int high = revision >> 4;
    if (high == 0x8) return chip::k104;
    if (high == 0xA) {
        std::uint8_t variant = 0;
        if (Register_Read(record, reg::kVariant, &variant) != status::kSuccess) return std::nullopt;
        return variant == 0x10 ? chip::k108 : chip::k105;
    }
    if (high == 0xB) return chip::k106;
    if (high == 0xC || high == 0xE) return chip::k107;
    if (high == 0xD) return chip::k109;
    // The remaining ranges (0x00-0x7F, 0x90-0x9F, 0xF0-0xFF).
    if ((revision & 1) == 0 || revision == 0x0F) return chip::k110;
    std::uint8_t unused = 0;
    (void)Register_Read(record, reg::kProbeA, &unused); // the chip expects both reads before it answers
    (void)Register_Read(record, reg::kProbeB, &unused);
    if (revision == 0x1F) return chip::k111;
    std::uint16_t length = 0;
    if (XU_GET_LEN(record, kType111ProbeValue, &length) == status::kSuccess && length == kType111ProbeLength)
        return chip::k111;
    BRIMEL_LOG("DEBUG [%s:%d] revision 0x%X not supported\n", revision);
    return std::nullopt;
}

int getDefaultSensorInit(XuDevice* record)
{
    if (record == nullptr) return 1;
    if (record->chipType == 0) {
        BRIMEL_LOG("DEBUG [%s:%d] << getDefaultSensorInit(): error\n");
        return 1;
    }
    if (record->sensorDefaultsLoaded != 0) return 0;
    const auto* registers = std::find_if(std::begin(kSensorDefaults), std::end(kSensorDefaults),
                                         [&](const auto& row) { return row.chipType == record->chipType; });
    if (registers == std::end(kSensorDefaults)) return 1;
    const std::uint16_t addresses[4] = {0x2600, registers->first, registers->second, 0x2604};
    std::uint8_t values[4] = {0, 0, 0, 0};
    for (int index = 0; index < 4; ++index) {
        const int result = Register_Read(record, addresses[index], &values[index]);
        if (result < 0) return result;
    }
    std::copy(std::begin(values), std::end(values), record->sensorDefaults);
    record->sensorDefaultsLoaded = 1;
    return 0;
}

// --- public functions ----------------------------------------------------------------------------

int BrimelCamera_Init(BrimelCameraHandle* handle, std::uint16_t vendorId, std::uint16_t productId)
{
    BrimelLibraryLock lock;
    if (!lock || handle == nullptr) return -1;
    BRIMEL_LOG("DEBUG [%s:%d] >> BrimelCamera_Init\n");
    if (vendorId != 0 && productId != 0) {
        auto camera = initWithVidPid(vendorId, productId);
        if (!camera) {
            BRIMEL_LOG("DEBUG [%s:%d] Init fail\n");
            return -3;
        }
        return initializeHandle(std::move(*camera), handle);
    }

    std::vector<DeviceListEntry> entries(kMaxListedDevices);
    const int count = getDeviceList(entries.data());
    if (count == 0) return -1;
    int last = -1;
    for (int index = 0; index < count; ++index) {
        const DeviceListEntry& entry = entries[static_cast<std::size_t>(index)];
        // An id of 0 would send the init back into trying every device.
        if (entry.vendorId == 0 || entry.productId == 0) continue;
        BRIMEL_LOG("DEBUG [%s:%d]  Try init 0x%X / 0x%X\n", entry.vendorId, entry.productId);
        last = BrimelCamera_Init(handle, static_cast<std::uint16_t>(entry.vendorId),
                                 static_cast<std::uint16_t>(entry.productId));
        if (last == 0) return 0;
    }
    return last;
}

int BrimelCamera_Init_ByLocation(BrimelCameraHandle* handle, std::uint32_t locationId)
{
    BrimelLibraryLock lock;
    if (!lock || handle == nullptr) return -1;
    auto camera = initWithLocationID(locationId);
    if (!camera) {
        BRIMEL_LOG("DEBUG [%s:%d] Init fail\n");
        return -3;
    }
    return initializeHandle(std::move(*camera), handle);
}

int BrimelCamera_Init_ByInterface(BrimelCameraHandle* handle, std::shared_ptr<platform::UvcTransport> interface)
{
    BrimelLibraryLock lock;
    if (!lock || handle == nullptr) return -1;
    XU_SET_DEV(&core_def, interface);
    return initializeHandle(OpenedCamera{std::move(interface), {}}, handle);
}

int BrimelCamera_UnInit(BrimelCameraHandle handle)
{
    BrimelLibraryLock lock;
    if (!lock) return 1;
    return releaseHandle(handle) ? 0 : 1;
}

std::uint32_t GetVersion()
{
    return kLibraryVersion;
}

int GetASICRegister(BrimelCameraHandle handle, std::uint16_t address, std::uint8_t* value)
{
    return withHandle(handle, -1,
                      [&](HandleRecord& camera) { return Register_Read(camera.extensionUnit, address, value); });
}

int SetASICRegister(BrimelCameraHandle handle, std::uint16_t address, std::uint8_t value)
{
    return withHandle(handle, -1,
                      [&](HandleRecord& camera) { return Register_Write(camera.extensionUnit, address, value); });
}

int GetSensorRegister(BrimelCameraHandle handle, std::uint16_t address, std::uint16_t* value)
{
    return withHandle(handle, -1,
                      [&](HandleRecord& camera) { return Sensor_Register_Read(camera.extensionUnit, address, value); });
}

int SetSensorRegister(BrimelCameraHandle handle, std::uint16_t address, std::uint16_t value)
{
    return withHandle(
        handle, -1, [&](HandleRecord& camera) { return Sensor_Register_Write(camera.extensionUnit, address, value); });
}

int Get_ASICType(BrimelCameraHandle handle, std::uint8_t* type)
{
    return withHandle(handle, -1, [&](HandleRecord& camera) {
        if (type == nullptr) return -1;
        *type = static_cast<std::uint8_t>(camera.extensionUnit->chipType & 0xFF);
        return 0;
    });
}

int Get_information_OS(BrimelCameraHandle handle, OsInformation* information)
{
    return withHandle(handle, -1, [&](HandleRecord& camera) {
        if (information == nullptr) return -1;
        BRIMEL_LOG("DEBUG [%s:%d] >> Get_information_OS\n");
        const platform::UvcDeviceInfo& device = camera.camera.device;
        information->vendorId = device.vendorId;
        information->productId = device.productId;
        information->locationId = device.locationId;
        information->releaseNumber =
            device.sysfsPath.isEmpty() ? 0 : platform::readUsbDeviceProperties(device.sysfsPath).bcdDevice;
        information->manufacturer = find_manufacturer(device.vendorId, device.productId);
        information->serialNumber = find_serialnumber(device.vendorId, device.productId);
        information->productName = find_product(device.vendorId, device.productId);
        BRIMEL_LOG("DEBUG [%s:%d] << Get_information_OS\n");
        return 0;
    });
}

int PreReset(BrimelCameraHandle handle)
{
    return withHandle(handle, -1, [&](HandleRecord& camera) {
        if (camera.extensionUnit->chipType != chip::k110) return 0;
        BRIMEL_LOG("DEBUG [%s:%d] do 056..\n");
        OsInformation information;
        (void)Get_information_OS(handle, &information);
        if (information.vendorId == kBootVendorId && information.productId == kBootProductId) return 0;
        if (const int result = Register_Write(camera.extensionUnit, reg::kBootSwitch, kBootSwitchValue))
            BRIMEL_LOG("DEBUG [%s:%d] boot switch failed (0x%X)\n", result);
        platform::Clock::instance().sleepMs(kPreResetWaitMs);
        return 0;
    });
}

} // namespace brimel
