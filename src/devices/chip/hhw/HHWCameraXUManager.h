#pragma once

#include "devices/chip/hhw/HHWDeviceHandle.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace hhw {

// Firmware layout of the module: the image goes in chunks of 112 packets of 64 bytes, the last
// one padded with 0xFF. The chunk that covers flash address 0x6000 is written after all the
// others, so that the module only finds a complete image once everything else is in place.
namespace upgrade {
inline constexpr std::uint32_t kChunkSize = 7168;
inline constexpr int kPacketsPerChunk = 112;
inline constexpr int kPacketSize = 64;
inline constexpr std::uint8_t kFillByte = 0xFF;
inline constexpr std::uint32_t kHeldBackAddress = 0x6000;
inline constexpr std::uint32_t kEraseArgument = 3000;
inline constexpr int kStatusPolls = 10;
inline constexpr std::int64_t kStatusPollIntervalMs = 200;
// The size field of a write start has 28 bits.
inline constexpr std::uint32_t kMaxImageSize = 0x0FFFFFFF / kChunkSize * kChunkSize;
} // namespace upgrade

// The checksum the module expects after a chunk: its 32-bit words read most significant byte
// first, added with wrap-around.
std::uint32_t chunkChecksum(const std::uint8_t* chunk, std::size_t length);

// The HHW cameras on the bus and every extension-unit operation on them.
//
// A camera is found by vendor and product id (and, when given, its USB serial number) and opened
// on its video-control interface; the manager keeps a handle for each camera it opened. Every
// operation on a handle checks it, takes the library lock, makes the handle's interface the
// current device, runs the extension-unit commands and lets go again. A flash read takes the lock
// once per 64-byte packet and the serial-number and PCBA reads once per word, so other
// operations may run between their steps; a firmware upgrade holds it from the erase to the end.
//
// Register, flash and status reads need requests the kernel driver cannot carry for this module
// (a 4-byte reply on an 8-byte control), so each locked step may take the interface from the
// driver and gives it back when the step ends; the upgrade keeps it for its whole length.
//
// Threads: every operation may be called from any thread and blocks it for its transfers (the
// upgrade for its whole length). The handle list has its own lock; the library lock is never
// taken while it is held.
class HHWCameraXUManager {
public:
    using Progress = std::function<void(float progress)>;
    using Completion = std::function<void(bool succeeded)>;

    // The manager of the current application context.
    static HHWCameraXUManager& sharedManager();
    static std::shared_ptr<HHWCameraXUManager> shared();

    HHWCameraXUManager() = default;
    ~HHWCameraXUManager();
    HHWCameraXUManager(const HHWCameraXUManager&) = delete;
    HHWCameraXUManager& operator=(const HHWCameraXUManager&) = delete;

    // Open every matching camera (only those with this serial number when one is given) and
    // return the whole handle list. A camera whose serial number an open handle already has
    // replaces it: the old handle is closed as stale.
    std::vector<HHWDeviceHandlePtr> openAllDevicesWithVID(std::uint16_t vendorId, std::uint16_t productId);
    std::vector<HHWDeviceHandlePtr> openDevicesWithVID(std::uint16_t vendorId, std::uint16_t productId,
                                                       const QString& serialNumber);
    void closeDevice(const HHWDeviceHandlePtr& handle);
    void closeAllDevices();
    std::int64_t deviceCount() const;
    std::vector<HHWDeviceHandlePtr> handles() const;

    bool readRegisterWithCS(std::uint32_t cs, std::uint32_t address, std::uint32_t* value,
                            const HHWDeviceHandlePtr& device);
    bool writeRegisterWithCS(std::uint32_t cs, std::uint32_t address, std::uint32_t value,
                             const HHWDeviceHandlePtr& device);
    bool readSensorDataWithCS(std::uint32_t cs, std::uint32_t slave, std::uint32_t address, std::uint32_t addressLength,
                              std::uint32_t dataLength, std::uint32_t* value, const HHWDeviceHandlePtr& device);
    bool writeSensorDataWithCS(std::uint32_t cs, std::uint32_t slave, std::uint32_t address,
                               std::uint32_t addressLength, std::uint32_t data, std::uint32_t dataLength,
                               const HHWDeviceHandlePtr& device);
    // The bytes read (a short packet ends the read), or a null array.
    QByteArray readFlashWithDevice(const HHWDeviceHandlePtr& device, std::int32_t address, std::int32_t length);
    // 12 and 16 bytes, or a null array.
    QByteArray readSNWithDevice(const HHWDeviceHandlePtr& device);
    QByteArray readPCBAWithDevice(const HHWDeviceHandlePtr& device);

    // Erases the module and writes the file, on the calling thread. Progress (0 to 1) is posted
    // to the main queue; the completion runs on the calling thread before the return. After the
    // erase the handle is closed and removed whatever the outcome. An empty or unreadable file is
    // refused before anything is erased.
    bool upgradeFirmwareWithDevice(const HHWDeviceHandlePtr& device, const QString& path);
    bool upgradeFirmwareWithDevice(const HHWDeviceHandlePtr& device, const QString& path, Progress progress,
                                   Completion completion);
    // The same with progress delivered on the calling thread (a flasher step reports it itself).
    bool upgradeFirmwareReportingHere(const HHWDeviceHandlePtr& device, const QString& path, const Progress& progress,
                                      const Completion& completion);

    // Why an image cannot be written (empty, too large, unreadable); empty when it can.
    static QString refusalOf(const QString& path);

private:
    std::vector<HHWDeviceHandlePtr> openServices(std::uint16_t vendorId, std::uint16_t productId, bool filtered,
                                                 const QString& filterSerialNumber);
    bool validateHandle(const HHWDeviceHandlePtr& handle, const char* caller) const;
    QByteArray readWords(const HHWDeviceHandlePtr& device, const std::uint32_t* addresses, int count, const char* name);
    bool writeChunk(std::uint32_t chunkNumber, const std::uint8_t* chunk, std::uint32_t totalSize);

    mutable std::mutex handlesMutex_;
    std::vector<HHWDeviceHandlePtr> handles_;
};

} // namespace hhw
