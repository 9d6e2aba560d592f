#pragma once

#include "camera/chips/brimel/BrimelTypes.h"
#include "platform/uvc/UvcTransport.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brimel {

// A camera's video-control interface and what the bus told about its device (vendor id 0xFFFF and
// location 0xFFFFFFFF when the interface was handed in without it).
struct OpenedCamera {
    std::shared_ptr<platform::UvcTransport> interface;
    platform::UvcDeviceInfo device;
};

// What a handle stands for: the interface it was opened on and the extension-unit record.
struct HandleRecord {
    OpenedCamera camera;
    XuDevice* extensionUnit = nullptr;
};

// The live handles. Threads: the caller holds the library lock.
BrimelCameraHandle registerHandle(HandleRecord record);
HandleRecord* findHandle(BrimelCameraHandle handle);
// Forgets the handle; when the record still talks through its interface, the record lets go of it
// too, so the kernel driver gets the interface back.
bool releaseHandle(BrimelCameraHandle handle);
void forEachOpenInterface(const std::function<void(platform::UvcTransport*)>& visit);

// --- the USB side: devices on the platform's UVC bus -------------------------------------------

// The first device with these ids, opened on its video-control interface; none when the first
// match has no such interface.
std::optional<OpenedCamera> initWithVidPid(std::uint16_t vendorId, std::uint16_t productId);
std::optional<OpenedCamera> initWithLocationID(std::uint32_t locationId);
std::shared_ptr<platform::UvcTransport> getControlInferaceWithDeviceInterface(const platform::UvcDeviceInfo& device);
inline constexpr int kMaxListedDevices = 100;
// Writes up to 100 entries; returns the number written.
int getDeviceList(DeviceListEntry* entries);
std::optional<std::string> find_manufacturer(std::uint16_t vendorId, std::uint16_t productId);
std::optional<std::string> find_serialnumber(std::uint16_t vendorId, std::uint16_t productId);
std::optional<std::string> find_product(std::uint16_t vendorId, std::uint16_t productId);

// Runs the init sequence on a camera and registers a handle for it: 0 and the handle, or the
// sequence's failure (the out handle untouched).
int initializeHandle(OpenedCamera camera, BrimelCameraHandle* handle);

// Switches a chip-110 camera to its boot identity and releases the handle: writes the switch
// register, waits for the camera to leave and forgets the handle. Returns the register write's
// status.
int switchToBootIdentity(BrimelCameraHandle handle);

} // namespace brimel

#include "camera/chips/brimel/BrimelLibraryLock.h"

namespace brimel {

// Runs `operation` on the record of a live handle under the library lock; `refused` when the lock
// is refused or the handle is missing, unknown or released.
template <typename Result, typename Operation>
Result withHandle(BrimelCameraHandle handle, Result refused, Operation&& operation)
{
    BrimelLibraryLock lock;
    if (!lock) return refused;
    HandleRecord* record = findHandle(handle);
    if (record == nullptr) return refused;
    return operation(*record);
}

} // namespace brimel
