#include "devices/core/services/PexonRegisterAccess.h"

#include "devices/core/ProductTable.h"
#include "devices/core/VXUSBDevice.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kMaxCamerasForPosition = 5;
constexpr std::uint32_t kMaxCamerasForMatch = 8;

} // namespace

PexonRegisterAccess::PexonRegisterAccess(PexonCameralibControl& library, DeviceTypeList deviceTypes)
    : library_(library), deviceTypes_(std::move(deviceTypes))
{
}

std::vector<scDevice_t> PexonRegisterAccess::enumerate(std::uint32_t maxCount) const
{
    std::vector<scDevice_t> cameras(maxCount);
    std::uint32_t count = 0;
    if (!library_.enumCameras(count, cameras.data(), maxCount)) return {};
    // Never trust a count beyond the room that was offered.
    cameras.resize(std::min(count, maxCount));
    return cameras;
}

std::optional<scDevice_t> PexonRegisterAccess::matchingCamera(const VXUSBDevice& device) const
{
    for (const scDevice_t& camera : enumerate(kMaxCamerasForMatch)) {
        if (camera.locationID == device.locationID() && camera.pid == device.product_id() &&
            camera.vid == device.vendor_id())
            return camera;
    }
    return std::nullopt;
}

int PexonRegisterAccess::getPexonDeviceIndex(int count) const
{
    const std::vector<std::uint64_t> types = deviceTypes_ ? deviceTypes_() : std::vector<std::uint64_t>{};
    const auto end = types.begin() + std::clamp<std::ptrdiff_t>(count, 0, static_cast<std::ptrdiff_t>(types.size()));
    return static_cast<int>(std::count_if(types.begin(), end, [](std::uint64_t type) {
        return devices::productRow(type).has(devices::ProductFlag::kPexonChipCamera);
    }));
}

std::uint16_t PexonRegisterAccess::getPexonPid(int position) const
{
    const std::vector<scDevice_t> cameras = enumerate(kMaxCamerasForPosition);
    const int found = static_cast<int>(cameras.size());
    if (found == 0 || position < 0) return kNotFoundProductId;
    // Position 0 takes the last camera, any other the (position mod found)-th counted from 1; a
    // position that is a multiple of the number found names no camera.
    const int index = position == 0 ? found - 1 : (position % found) - 1;
    if (index < 0 || index >= found) return kNotFoundProductId;
    const scDevice_t& camera = cameras[static_cast<std::size_t>(index)];
    if (camera.pid != kChipProductId) return kNotFoundProductId;
    std::uint8_t stored[2] = {0, 0};
    if (!library_.sfRead(camera, kStoredProductIdFlashAddress, stored, 2)) return kNotFoundProductId;
    return static_cast<std::uint16_t>(stored[0] * 256 + stored[1]);
}

std::uint8_t PexonRegisterAccess::getPexonDefaultPLF(int /*unused*/) const
{
    const std::vector<std::uint64_t> types = deviceTypes_ ? deviceTypes_() : std::vector<std::uint64_t>{};
    const int position = getPexonDeviceIndex(static_cast<int>(types.size()));
    const std::vector<scDevice_t> cameras = enumerate(kMaxCamerasForPosition);
    if (position < 0 || position >= static_cast<int>(cameras.size())) return kFallbackPowerLine;
    std::uint8_t value = 0;
    if (!library_.regRead(cameras[static_cast<std::size_t>(position)], kDefaultPowerLineRegister, &value, 1))
        return kFallbackPowerLine;
    return value;
}

bool PexonRegisterAccess::openW110Reg(const VXUSBDevice& device) const
{
    const std::optional<scDevice_t> camera = matchingCamera(device);
    if (!camera) {
        VX_LOG_INFO("W110 registers: no camera at location 0x%x", device.locationID());
        return false;
    }
    const std::uint8_t one = 1;
    if (!library_.regWrite(*camera, kW110SwitchRegisterA, &one, 1))
        VX_LOG_INFO("W110 register 0x%x was not written", kW110SwitchRegisterA);
    if (!library_.regWrite(*camera, kW110SwitchRegisterB, &one, 1))
        VX_LOG_INFO("W110 register 0x%x was not written", kW110SwitchRegisterB);
    return true;
}

bool PexonRegisterAccess::openW1102KReg(const VXUSBDevice& device) const
{
    const std::optional<scDevice_t> camera = matchingCamera(device);
    if (!camera) {
        VX_LOG_INFO("W110 2K register: no camera at location 0x%x", device.locationID());
        return false;
    }
    std::uint8_t value = kNoRegisterValue;
    if (!library_.regRead(*camera, kW1102KSwitchRegister, &value, 1)) value = kNoRegisterValue;
    VX_LOG_INFO("Read W110 2K Reg: %d", value);
    if (value != 1) {
        const std::uint8_t one = 1;
        const bool written = library_.regWrite(*camera, kW1102KSwitchRegister, &one, 1);
        VX_LOG_INFO("Write W110 2K Reg: %d", written ? 1 : 0);
    }
    return true;
}

std::uint8_t PexonRegisterAccess::readW1102KAE(const VXUSBDevice& device) const
{
    const std::optional<scDevice_t> camera = matchingCamera(device);
    if (!camera) return kNoRegisterValue;
    std::uint8_t value = kNoRegisterValue;
    const bool read = library_.regRead(*camera, kAutoExposureRegister, &value, 1);
    VX_LOG_INFO("regRead rs: %d", read ? 1 : 0);
    return read ? value : kNoRegisterValue;
}

bool PexonRegisterAccess::writeW1102KAE(const VXUSBDevice& device, bool on) const
{
    const std::uint8_t value = on ? kAutoExposureOn : kAutoExposureOff;
    const std::optional<scDevice_t> camera = matchingCamera(device);
    if (!camera) return false;
    bool written = library_.regWrite(*camera, kAutoExposureRegister, &value, 1);
    for (int retry = 0; !written && retry < kAutoExposureRetries; ++retry) {
        VX_LOG_INFO("error regWrite rs: %d, try times:%d", written ? 1 : 0, retry);
        platform::Clock::instance().sleepMs(kAutoExposureRetryPauseMs);
        written = library_.regWrite(*camera, kAutoExposureRegister, &value, 1);
    }
    VX_LOG_INFO("regWrite result: %d", written ? 1 : 0);
    return written;
}

void PexonRegisterAccess::writeW1102KAE(std::shared_ptr<const VXUSBDevice> device, bool on,
                                        platform::DispatchQueue& queue, std::function<void(bool written)> done) const
{
    queue.async([this, device = std::move(device), on, done = std::move(done)]() mutable {
        const bool written = device && writeW1102KAE(*device, on);
        if (done) {
            platform::DispatchQueue::main().async([done = std::move(done), written] { done(written); });
        }
    });
}
