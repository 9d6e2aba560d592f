#include "devices/chip/hhw/HHWCameraXUManager.h"

#include "devices/chip/hhw/HHWCameraXU.h"
#include "devices/chip/hhw/HHWLog.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace hhw {

namespace {

// The module's serial number and PCBA code: 32-bit words of register space cs 0x9A.
constexpr std::uint32_t kIdentityCs = 0x9A;
constexpr std::array<std::uint32_t, 3> kSerialNumberWords = {0x41040, 0x41044, 0x41048};
constexpr std::array<std::uint32_t, 4> kPcbaWords = {0x41000, 0x41004, 0x41008, 0x4100C};

// What an open that the system refuses needs: access to the camera's nodes, which the project's
// udev rule gives the user at the seat.
constexpr char kOpenFailedLine[] =
    "[HHWCameraXU] Device SN:%s open failed (is the udev rule 70-kestrova.rules installed?)";

long asLong(std::int64_t value)
{
    return static_cast<long>(value);
}

std::string text(const QString& value)
{
    return value.toStdString();
}

// Runs `step` with the handle's interface as the current device, under the library lock; -1
// when the handle was closed in the meantime. The interface may leave the kernel driver for the
// step's reads and goes back to it when the step ends.
template <typename Step>
int lockedStep(const HHWDeviceHandlePtr& handle, Step&& step)
{
    std::lock_guard lock(xuLock());
    platform::UvcTransport* device = handle->rawDevice();
    if (device == nullptr) return -1;
    device->setRawAccessAllowed(true);
    g_device = device;
    const int result = step();
    g_device = nullptr;
    device->setRawAccessAllowed(false);
    return result;
}

} // namespace

std::uint32_t chunkChecksum(const std::uint8_t* chunk, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t offset = 0; offset + 4 <= length; offset += 4) {
        sum += (static_cast<std::uint32_t>(chunk[offset]) << 24) |
               (static_cast<std::uint32_t>(chunk[offset + 1]) << 16) |
               (static_cast<std::uint32_t>(chunk[offset + 2]) << 8) | static_cast<std::uint32_t>(chunk[offset + 3]);
    }
    return sum;
}

HHWCameraXUManager& HHWCameraXUManager::sharedManager()
{
    return *shared();
}

std::shared_ptr<HHWCameraXUManager> HHWCameraXUManager::shared()
{
    return platform::AppContext::current().get<HHWCameraXUManager>(
        [] { return std::make_shared<HHWCameraXUManager>(); });
}

HHWCameraXUManager::~HHWCameraXUManager()
{
    closeAllDevices();
}

std::vector<HHWDeviceHandlePtr> HHWCameraXUManager::openAllDevicesWithVID(std::uint16_t vendorId,
                                                                          std::uint16_t productId)
{
    return openServices(vendorId, productId, false, {});
}

std::vector<HHWDeviceHandlePtr> HHWCameraXUManager::openDevicesWithVID(std::uint16_t vendorId, std::uint16_t productId,
                                                                       const QString& serialNumber)
{
    return openServices(vendorId, productId, true, serialNumber);
}

std::vector<HHWDeviceHandlePtr> HHWCameraXUManager::openServices(std::uint16_t vendorId, std::uint16_t productId,
                                                                 bool filtered, const QString& filterSerialNumber)
{
    const std::shared_ptr<platform::UvcBus> bus = platform::UvcBus::instance();
    std::vector<platform::UvcDeviceInfo> services;
    if (bus) {
        for (const platform::UvcDeviceInfo& info : bus->devices()) {
            if (info.vendorId == vendorId && info.productId == productId) services.push_back(info);
        }
    }
    if (filtered) {
        HHW_CONSOLE("[HHWCameraXU] Found %ld device(s), filtering by SN:%s", static_cast<long>(services.size()),
                    text(filterSerialNumber).c_str());
    } else {
        HHW_CONSOLE("[HHWCameraXU] Found %ld device(s) (VID:0x%04x PID:0x%04x)", static_cast<long>(services.size()),
                    vendorId, productId);
    }

    std::int64_t nextIndex = deviceCount();
    for (const platform::UvcDeviceInfo& service : services) {
        const QString serialNumber = service.serialNumber.isNull() ? QStringLiteral("") : service.serialNumber;
        if (!filterSerialNumber.isEmpty() && serialNumber != filterSerialNumber) continue;

        HHWDeviceHandlePtr stale;
        {
            std::lock_guard lock(handlesMutex_);
            auto it = std::find_if(handles_.begin(), handles_.end(), [&](const HHWDeviceHandlePtr& handle) {
                return handle->serialNumber() == serialNumber;
            });
            if (it != handles_.end()) {
                stale = *it;
                handles_.erase(it);
            }
        }
        if (stale) {
            HHW_CONSOLE("[HHWCameraXU] Device SN:%s stale handle found, closing", text(serialNumber).c_str());
            stale->close();
        }

        std::shared_ptr<platform::UvcTransport> transport = bus->openVideoControl(service);
        if (!transport || !transport->open()) {
            HHW_CONSOLE(kOpenFailedLine, text(serialNumber).c_str());
            continue;
        }
        auto handle =
            std::make_shared<HHWDeviceHandle>(std::move(transport), nextIndex, serialNumber, service.locationId);
        {
            std::lock_guard lock(handlesMutex_);
            handles_.push_back(handle);
        }
        HHW_CONSOLE("[HHWCameraXU] Device[%ld] opened  SN:%s", asLong(nextIndex), text(serialNumber).c_str());
        ++nextIndex;
    }
    return handles();
}

void HHWCameraXUManager::closeDevice(const HHWDeviceHandlePtr& handle)
{
    if (!handle) return;
    handle->close();
    {
        std::lock_guard lock(handlesMutex_);
        std::erase(handles_, handle);
    }
    HHW_CONSOLE("[HHWCameraXU] Device[%ld] closed and removed", asLong(handle->index()));
}

void HHWCameraXUManager::closeAllDevices()
{
    std::vector<HHWDeviceHandlePtr> closing;
    {
        std::lock_guard lock(handlesMutex_);
        closing.swap(handles_);
    }
    for (const HHWDeviceHandlePtr& handle : closing) handle->close();
}

std::int64_t HHWCameraXUManager::deviceCount() const
{
    std::lock_guard lock(handlesMutex_);
    return static_cast<std::int64_t>(handles_.size());
}

std::vector<HHWDeviceHandlePtr> HHWCameraXUManager::handles() const
{
    std::lock_guard lock(handlesMutex_);
    return handles_;
}

bool HHWCameraXUManager::validateHandle(const HHWDeviceHandlePtr& handle, const char* caller) const
{
    if (handle && handle->isOpen()) return true;
    HHW_ERROR("[HHWCameraXU] %s: invalid or closed handle", caller);
    return false;
}

bool HHWCameraXUManager::readRegisterWithCS(std::uint32_t cs, std::uint32_t address, std::uint32_t* value,
                                            const HHWDeviceHandlePtr& device)
{
    if (value == nullptr || !validateHandle(device, __func__)) return false;
    std::uint32_t read = 0;
    if (lockedStep(device, [&] { return read_register(cs, address, &read, 4); }) != 0) {
        HHW_CONSOLE("[HHWCameraXU] [dev%ld] read_register failed cs:0x%02x addr:0x%04x", asLong(device->index()), cs,
                    address);
        return false;
    }
    *value = read;
    HHW_CONSOLE("[HHWCameraXU] [dev%ld] read_register cs:0x%02x addr:0x%04x -> 0x%08x", asLong(device->index()), cs,
                address, read);
    return true;
}

bool HHWCameraXUManager::writeRegisterWithCS(std::uint32_t cs, std::uint32_t address, std::uint32_t value,
                                             const HHWDeviceHandlePtr& device)
{
    if (!validateHandle(device, __func__)) return false;
    if (lockedStep(device, [&] { return write_register(cs, address, value); }) != 0) {
        HHW_CONSOLE("[HHWCameraXU] [dev%ld] write_register failed cs:0x%02x addr:0x%04x val:0x%08x",
                    asLong(device->index()), cs, address, value);
        return false;
    }
    HHW_CONSOLE("[HHWCameraXU] [dev%ld] write_register cs:0x%02x addr:0x%04x val:0x%08x", asLong(device->index()), cs,
                address, value);
    return true;
}

bool HHWCameraXUManager::readSensorDataWithCS(std::uint32_t cs, std::uint32_t slave, std::uint32_t address,
                                              std::uint32_t addressLength, std::uint32_t dataLength,
                                              std::uint32_t* value, const HHWDeviceHandlePtr& device)
{
    if (value == nullptr || !validateHandle(device, __func__)) return false;
    std::uint32_t read = 0;
    if (lockedStep(device, [&] { return read_sensor_data(cs, slave, address, addressLength, dataLength, &read); }) !=
        0) {
        HHW_CONSOLE("[HHWCameraXU] [dev%ld] read_sensor_data failed slave:0x%02x addr:0x%04x", asLong(device->index()),
                    slave, address);
        return false;
    }
    *value = read;
    HHW_CONSOLE("[HHWCameraXU] [dev%ld] read_sensor_data slave:0x%02x addr:0x%04x -> 0x%08x", asLong(device->index()),
                slave, address, read);
    return true;
}

bool HHWCameraXUManager::writeSensorDataWithCS(std::uint32_t cs, std::uint32_t slave, std::uint32_t address,
                                               std::uint32_t addressLength, std::uint32_t data,
                                               std::uint32_t dataLength, const HHWDeviceHandlePtr& device)
{
    if (!validateHandle(device, __func__)) return false;
    if (lockedStep(device, [&] { return write_sensor_data(cs, slave, address, addressLength, data, dataLength); }) !=
        0) {
        HHW_CONSOLE("[HHWCameraXU] [dev%ld] write_sensor_data failed slave:0x%02x addr:0x%04x", asLong(device->index()),
                    slave, address);
        return false;
    }
    HHW_CONSOLE("[HHWCameraXU] [dev%ld] write_sensor_data slave:0x%02x addr:0x%04x data:0x%08x",
                asLong(device->index()), slave, address, data);
    return true;
}

QByteArray HHWCameraXUManager::readFlashWithDevice(const HHWDeviceHandlePtr& device, std::int32_t address,
                                                   std::int32_t length)
{
    if (length <= 0 || !validateHandle(device, __func__)) return {};
    QByteArray bytes;
    bytes.reserve(length);
    while (bytes.size() < length) {
        const int wanted = std::min<int>(length - static_cast<int>(bytes.size()), kMaxFlashPacket);
        const auto packetAddress = static_cast<std::uint32_t>(address) + static_cast<std::uint32_t>(bytes.size());
        std::array<std::uint8_t, kMaxFlashPacket> packet{};
        int received = 0;
        const int status =
            lockedStep(device, [&] { return xu_flash_read(packetAddress, wanted, packet.data(), &received); });
        if (status != 0 || received <= 0) {
            HHW_CONSOLE("[HHWCameraXU] [dev%ld] readFlash failed at addr:0x%08x", asLong(device->index()),
                        packetAddress);
            return {};
        }
        // The module never sends more than was asked; a longer answer is cut to the request.
        received = std::min(received, wanted);
        bytes.append(reinterpret_cast<const char*>(packet.data()), received);
        if (received < wanted) break; // a short packet is the end of what the module has
    }
    HHW_CONSOLE("[HHWCameraXU] [dev%ld] readFlash addr:0x%08x reqLen:%d -> %d bytes", asLong(device->index()),
                static_cast<std::uint32_t>(address), length, static_cast<int>(bytes.size()));
    std::string line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        line += hhwFormat("%02x ", static_cast<std::uint8_t>(bytes[i]));
        if ((i + 1) % 16 == 0 || i + 1 == bytes.size()) {
            HHW_CONSOLE("[HHWCameraXU] [%04lx] %s", static_cast<long>(i / 16 * 16), line.c_str());
            line.clear();
        }
    }
    return bytes;
}

QByteArray HHWCameraXUManager::readWords(const HHWDeviceHandlePtr& device, const std::uint32_t* addresses, int count,
                                         const char* name)
{
    if (!validateHandle(device, name)) return {};
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        std::uint32_t word = 0;
        if (lockedStep(device, [&] { return read_register(kIdentityCs, addresses[i], &word, 4); }) != 0) {
            HHW_CONSOLE("[HHWCameraXU] [dev%ld] %s failed at addr:0x%05x", asLong(device->index()), name, addresses[i]);
            return {};
        }
        for (int shift = 0; shift < 32; shift += 8) bytes.append(static_cast<char>(word >> shift));
    }
    std::string hex;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % 4 == 0) hex += ' ';
        hex += hhwFormat("%02x", static_cast<std::uint8_t>(bytes[i]));
    }
    HHW_CONSOLE("[HHWCameraXU] [dev%ld] %s -> %s", asLong(device->index()), name, hex.c_str());
    return bytes;
}

QByteArray HHWCameraXUManager::readSNWithDevice(const HHWDeviceHandlePtr& device)
{
    return readWords(device, kSerialNumberWords.data(), static_cast<int>(kSerialNumberWords.size()), "readSN");
}

QByteArray HHWCameraXUManager::readPCBAWithDevice(const HHWDeviceHandlePtr& device)
{
    return readWords(device, kPcbaWords.data(), static_cast<int>(kPcbaWords.size()), "readPCBA");
}

QString HHWCameraXUManager::refusalOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) return QStringLiteral("the firmware file cannot be read: %1").arg(path);
    if (info.size() == 0) return QStringLiteral("the firmware file is empty: %1").arg(path);
    if (info.size() > upgrade::kMaxImageSize) {
        return QStringLiteral("the firmware file is too large (%1 bytes): %2").arg(info.size()).arg(path);
    }
    return {};
}

bool HHWCameraXUManager::upgradeFirmwareWithDevice(const HHWDeviceHandlePtr& device, const QString& path)
{
    return upgradeFirmwareReportingHere(device, path, {}, {});
}

bool HHWCameraXUManager::upgradeFirmwareWithDevice(const HHWDeviceHandlePtr& device, const QString& path,
                                                   Progress progress, Completion completion)
{
    Progress posted;
    if (progress) {
        posted = [progress](float value) {
            platform::DispatchQueue::main().async([progress, value] { progress(value); });
        };
    }
    return upgradeFirmwareReportingHere(device, path, posted, completion);
}

bool HHWCameraXUManager::writeChunk(std::uint32_t chunkNumber, const std::uint8_t* chunk, std::uint32_t totalSize)
{
    if (xu_flash_write_start(chunkNumber * upgrade::kChunkSize, totalSize) != 0) return false;
    if (xu_get_status() != kStatusReady) return false;
    for (int packet = 0; packet < upgrade::kPacketsPerChunk; ++packet) {
        if (xu_flash_write(chunk + packet * upgrade::kPacketSize, upgrade::kPacketSize) != 0) {
            HHW_ERROR("[HHWCameraXU] xu_flash_write failed chunk:%d packet:%d", static_cast<int>(chunkNumber), packet);
            return false;
        }
    }
    if (xu_flash_write_loop(chunkChecksum(chunk, upgrade::kChunkSize)) != 0) {
        // The status read below tells whether the module took the chunk all the same.
        HHW_ERROR("[HHWCameraXU] xu_flash_write_loop check sum error, chunk:%d", static_cast<int>(chunkNumber));
    }
    int status = xu_get_status();
    if (status == kStatusReady) return true;
    if (status != kStatusBusy) {
        HHW_ERROR("[HHWCameraXU] xu_get_status error:%d, chunk:%d", status, static_cast<int>(chunkNumber));
        return false;
    }
    for (int poll = 0; poll < upgrade::kStatusPolls && status == kStatusBusy; ++poll) {
        platform::Clock::instance().sleepMs(upgrade::kStatusPollIntervalMs);
        status = xu_get_status();
    }
    if (status == kStatusReady) return true;
    HHW_ERROR("[HHWCameraXU] xu_get_status timeout after 2s, chunk:%d", static_cast<int>(chunkNumber));
    return false;
}

bool HHWCameraXUManager::upgradeFirmwareReportingHere(const HHWDeviceHandlePtr& device, const QString& path,
                                                      const Progress& progress, const Completion& completion)
{
    const auto complete = [&](bool result) {
        if (completion) completion(result);
        return result;
    };
    if (!validateHandle(device, __func__)) return complete(false);

    QFile file(path);
    const qint64 fileSize = QFileInfo(path).size();
    if (!file.open(QIODevice::ReadOnly)) {
        HHW_ERROR("[HHWCameraXU] [dev%ld] open firmware file failed: %s", asLong(device->index()), text(path).c_str());
        return complete(false);
    }
    // Refused before the erase: an empty or oversized image would leave an erased module behind.
    if (const QString refusal = refusalOf(path); !refusal.isEmpty()) {
        HHW_ERROR("[HHWCameraXU] [dev%ld] %s", asLong(device->index()), text(refusal).c_str());
        return complete(false);
    }

    std::unique_lock lock(xuLock());
    platform::UvcTransport* transport = device->rawDevice();
    if (transport == nullptr) {
        lock.unlock();
        HHW_ERROR("[HHWCameraXU] %s: invalid or closed handle", __func__);
        return complete(false);
    }
    // The kernel driver is off the interface for the whole flash and gets it back at the end.
    transport->setRawAccessPreferred(true);
    g_device = transport;
    const auto releaseDevice = [&] {
        g_device = nullptr;
        transport->setRawAccessPreferred(false);
        lock.unlock();
    };

    if (xu_erase_flash(upgrade::kEraseArgument) != 0) {
        releaseDevice();
        HHW_CONSOLE("[HHWCameraXU] [dev%ld] erase_flash failed", asLong(device->index()));
        return complete(false);
    }
    HHW_CONSOLE("[HHWCameraXU] [dev%ld] erase_flash succeeded", asLong(device->index()));
    if (progress) progress(0.0F);

    const auto totalSize =
        static_cast<std::uint32_t>((fileSize + upgrade::kChunkSize - 1) / upgrade::kChunkSize * upgrade::kChunkSize);
    std::vector<std::uint8_t> heldBack(upgrade::kChunkSize, upgrade::kFillByte);
    std::optional<std::uint32_t> heldBackNumber;
    std::vector<std::uint8_t> chunk(upgrade::kChunkSize);
    qint64 written = 0;
    bool result = false;
    for (std::uint32_t number = 0;; ++number) {
        std::fill(chunk.begin(), chunk.end(), upgrade::kFillByte);
        const qint64 read = file.read(reinterpret_cast<char*>(chunk.data()), upgrade::kChunkSize);
        if (read <= 0) {
            file.close();
            if (heldBackNumber) {
                HHW_CONSOLE("[HHWCameraXU] [dev%ld] writing deferred chunk at addr:0x%08x", asLong(device->index()),
                            *heldBackNumber * upgrade::kChunkSize);
                if (!writeChunk(*heldBackNumber, heldBack.data(), totalSize)) break;
            }
            result = xu_flash_write_end() == 0;
            break;
        }
        const std::uint32_t start = number * upgrade::kChunkSize;
        if (start <= upgrade::kHeldBackAddress && upgrade::kHeldBackAddress < start + upgrade::kChunkSize) {
            heldBack = chunk;
            heldBackNumber = number;
        } else if (!writeChunk(number, chunk.data(), totalSize)) {
            break;
        }
        written += read;
        if (progress && fileSize != 0) {
            progress(std::min(static_cast<float>(written) / static_cast<float>(fileSize), 1.0F));
        }
    }

    // The module restarts after a flash: the handle is closed before the lock goes, so that no
    // waiting operation reaches the module in between.
    g_device = nullptr;
    device->closeLocked();
    lock.unlock();
    HHW_CONSOLE("[HHWCameraXU] [dev%ld] write %s", asLong(device->index()), result ? "finish!" : "failed!");
    closeDevice(device);
    return complete(result);
}

} // namespace hhw
