#include "camera/chips/pexon/CameraManager.h"

#include "foundation/log/VXLogger.h"
#include "platform/uvc/UvcTransport.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pexon {

namespace {

constexpr std::size_t kGuidOffset = 4;

std::string nameOf(const QString& productString)
{
    // The chip library keeps the low byte of every UTF-16 unit of the product string.
    std::string name;
    for (const QChar character : productString.left(CameraManager::kMaxNameCharacters)) {
        name.push_back(static_cast<char>(character.unicode() & 0xFF));
    }
    return name;
}

} // namespace

const std::array<std::uint8_t, 16> CameraManager::pexon_guid = {0x70, 0x33, 0xF0, 0x28, 0x11, 0x63, 0x2E, 0x4A,
                                                                0xBA, 0x2C, 0x68, 0x90, 0xEB, 0x33, 0x40, 0x16};

CameraManager& CameraManager::getInstance()
{
    static CameraManager* instance = new CameraManager; // lives until the process ends
    return *instance;
}

CameraManager::ExtensionUnit CameraManager::firstExtensionUnit(const QByteArray& descriptors)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(descriptors.constData());
    const auto size = static_cast<std::size_t>(descriptors.size());
    std::size_t offset = 0;
    while (offset + 3 <= size) {
        const std::uint8_t length = bytes[offset];
        if (length == 0 || offset + length > size) break;
        const std::uint8_t* descriptor = bytes + offset;
        if (descriptor[1] == 0x24 && descriptor[2] == 0x06) {
            if (length < kGuidOffset + pexon_guid.size()) return ExtensionUnit::Other;
            return std::equal(pexon_guid.begin(), pexon_guid.end(), descriptor + kGuidOffset) ? ExtensionUnit::Pexon
                                                                                              : ExtensionUnit::Other;
        }
        offset += length;
    }
    return ExtensionUnit::None;
}

bool CameraManager::enumCameras()
{
    const auto bus = platform::UvcBus::instance();
    std::vector<Kept> found;
    for (const platform::UvcDeviceInfo& info : bus->devices()) {
        std::unique_ptr<platform::UvcTransport> transport = bus->openVideoControl(info);
        if (!transport) continue; // not a video device
        const ExtensionUnit unit = firstExtensionUnit(transport->classSpecificDescriptors());
        if (unit == ExtensionUnit::Other) continue;

        // The same port may hold another enumeration of the device by now (after a resume or a
        // reset), whose nodes the kept camera's transport would never reach: a camera is kept only
        // while the bus still lists it at the same folder under the same device number.
        const auto kept = std::find_if(cameras_.begin(), cameras_.end(), [&](const Kept& camera) {
            return camera.camera->device.vid == info.vendorId && camera.camera->device.pid == info.productId &&
                   camera.camera->device.locationID == info.locationId && camera.sysfsPath == info.sysfsPath &&
                   camera.deviceAddress == info.deviceAddress && camera.busNumber == info.busNumber;
        });
        if (kept != cameras_.end()) {
            found.push_back(std::move(*kept));
            cameras_.erase(kept);
            continue;
        }

        // A camera that does not announce the Pexon unit is still asked, but only the way the
        // kernel driver allows: it never loses its driver to a probe.
        auto camera = std::make_unique<Camera>(std::move(transport), unit == ExtensionUnit::Pexon);
        const bool identified = camera->setAsicArchInfo();
        camera->finishCall();
        if (!identified) {
            if (unit == ExtensionUnit::Pexon)
                VX_LOG_INFO("Pexon camera 0x%04x:0x%04x at 0x%08x: chip or ROM not identified", info.vendorId,
                            info.productId, info.locationId);
            continue;
        }
        camera->setInfo(nameOf(info.name).c_str(), info.vendorId, info.productId, info.locationId);
        camera->setHandle(reinterpret_cast<void*>(nextHandle_++));
        found.push_back(Kept{std::move(camera), info.sysfsPath, info.busNumber, info.deviceAddress});
    }
    cameras_ = std::move(found); // the cameras left over were unplugged
    return !cameras_.empty();
}

bool CameraManager::getCamears(std::uint32_t& count, scDevice_t* devices, std::uint32_t capacity) const
{
    if (cameras_.empty()) return false;
    const auto copied = static_cast<std::uint32_t>(std::min<std::size_t>(cameras_.size(), capacity));
    if (copied != 0 && devices == nullptr) return false;
    for (std::uint32_t index = 0; index < copied; ++index) devices[index] = cameras_[index].camera->device;
    count = copied;
    return true;
}

Camera* CameraManager::getCamera(const scDevice_t& device) const
{
    if (device.camera == nullptr) return nullptr;
    for (const auto& camera : cameras_) {
        if (camera.camera->device.camera == device.camera) return camera.camera.get();
    }
    return nullptr;
}

void CameraManager::finishCall()
{
    for (const auto& camera : cameras_) camera.camera->finishCall();
}

} // namespace pexon
