#pragma once

#include "platform/uvc/SimulatedUvcCamera.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sim {

// A W110 4K webcam: the HHW camera module behind the simulated UVC transport, answering its
// extension unit (unit 3 of interface 0) byte for byte.
// - Selector 1: 8-byte register commands. Bytes 0-2 the address, byte 3 the cs value, bytes 4-7 the
//   value (LE32); bit 7 of byte 2 marks a read, whose value the next 4-byte GET_CUR returns.
//   Registers are plain memory keyed by (cs, address); cs 0x48 address 0 ends a flash write.
// - Selector 2: 8-byte flash commands (erase 0xF…, write start 0xC…, end of chunk 0xE… with the
//   checksum, read 0xD…), and after a write start the data packets of one 7168-byte chunk (1 to
//   64 bytes each; a longer packet stalls). GET_CUR answers the pending flash read, else the 4-byte
//   status (0 ready, 1 busy, 2 error).
// The end of a chunk checks the sum of its big-endian words and programs the chunk into the flash
// (bits only go from 1 to 0, so writing unerased flash shows); a wrong sum sets the status to 2.
//
//   SimHHWCamera camera(SimHHWCamera::deviceInfo(0x01100000, "SN-1"));
//   camera.plugInto(*bus);
//   camera.setBusyReadsAfterChunk(3);  // the status reads busy three times after each chunk
//   camera.chunkStarts();              // the addresses of the chunks written, in order
//
// Threads: every member may be called from any thread.
class SimHHWCamera {
public:
    static constexpr std::uint32_t kFlashSize = 512 * 1024;
    static constexpr std::uint32_t kChunkSize = 7168;

    static platform::UvcDeviceInfo deviceInfo(std::uint32_t locationId, const QString& serialNumber,
                                              std::uint16_t vendorId = 0x0C45, std::uint16_t productId = 0x0112);

    explicit SimHHWCamera(platform::UvcDeviceInfo info);
    ~SimHHWCamera();
    SimHHWCamera(const SimHHWCamera&) = delete;
    SimHHWCamera& operator=(const SimHHWCamera&) = delete;

    const platform::UvcDeviceInfo& info() const { return info_; }
    std::shared_ptr<platform::SimulatedUvcCamera> uvc() const { return uvc_; }
    void plugInto(const std::shared_ptr<platform::SimulatedUvcBus>& bus);

    std::uint32_t reg(std::uint8_t cs, std::uint32_t address) const;
    void setReg(std::uint8_t cs, std::uint32_t address, std::uint32_t value);
    // The module's serial number and PCBA code as the registers hold them (cs 0x9A).
    void setSerialNumberBytes(const QByteArray& twelveBytes);
    void setPcbaBytes(const QByteArray& sixteenBytes);
    // (cs, address, value) of every register write, in order.
    struct RegisterWrite {
        std::uint8_t cs;
        std::uint32_t address;
        std::uint32_t value;
        bool operator==(const RegisterWrite&) const = default;
    };
    std::vector<RegisterWrite> registerWrites() const;

    QByteArray flash(std::uint32_t address, std::uint32_t length) const;
    void loadFlash(std::uint32_t address, const QByteArray& bytes);
    int erases() const;
    // The flash address of each write start and the total size it announced, in order.
    std::vector<std::uint32_t> chunkStarts() const;
    std::vector<std::uint32_t> announcedSizes() const;
    std::vector<std::uint32_t> checksums() const;
    int writeEnds() const;

    // Status reads that answer busy after an erase (default 1) and after each chunk (default 0);
    // -1: busy for ever.
    void setBusyReadsAfterErase(int reads);
    void setBusyReadsAfterChunk(int reads);
    // The status byte after each chunk, once the busy reads are over (default 0).
    void setStatusAfterChunk(std::uint8_t status);
    // GET_CUR of a flash read answers at most this many bytes (default: what was asked).
    void setFlashReadLimit(std::optional<int> bytes);
    // GET_CUR of a flash read of a packet at this address or above fails, as a stalled transfer
    // does (default: none fails).
    void setFlashReadFailingFrom(std::optional<std::uint32_t> address);
    // Called (outside the camera's lock) with each flash command's operation nibble, before it
    // takes effect.
    void setFlashCommandHook(std::function<void(std::uint32_t operation)> hook);

private:
    std::optional<bool> handle(platform::UvcRequest& request);
    bool registerSet(const std::uint8_t* data, std::uint16_t length);
    bool registerGet(std::uint8_t* data, std::uint16_t length, std::uint32_t& transferred);
    bool flashSet(const std::uint8_t* data, std::uint16_t length);
    bool flashGet(std::uint8_t* data, std::uint16_t length, std::uint32_t& transferred);

    platform::UvcDeviceInfo info_;
    std::shared_ptr<platform::SimulatedUvcCamera> uvc_;

    mutable std::recursive_mutex mutex_;
    std::map<std::pair<std::uint8_t, std::uint32_t>, std::uint32_t> registers_;
    std::vector<RegisterWrite> writes_;
    std::optional<std::pair<std::uint8_t, std::uint32_t>> pendingRegisterRead_;
    QByteArray flash_;
    int erases_ = 0;
    std::vector<std::uint32_t> chunkStarts_;
    std::vector<std::uint32_t> sizes_;
    std::vector<std::uint32_t> checksums_;
    int writeEnds_ = 0;
    std::optional<std::uint32_t> chunkAddress_;
    QByteArray chunk_;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> pendingFlashRead_;
    std::uint8_t status_ = 0;
    int busyLeft_ = 0;
    std::uint8_t statusAfterBusy_ = 0;
    int busyAfterErase_ = 1;
    int busyAfterChunk_ = 0;
    std::uint8_t statusAfterChunk_ = 0;
    std::optional<int> flashReadLimit_;
    std::optional<std::uint32_t> flashReadFailingFrom_;
    std::function<void(std::uint32_t)> flashCommandHook_;
};

} // namespace sim
