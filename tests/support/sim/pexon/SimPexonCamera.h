#pragma once

#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/sim/flash/SpiNorFlash.h"

#include <QByteArray>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace sim {

// A webcam built on a Pexon camera chip, behind the simulated UVC transport. It answers the
// chip's vendor extension unit (unit 3) byte for byte:
// - selector 1 (4 bytes): [address low, high, value, 0] writes a register; [low, high, 0, 0xFF]
//   names the register the next read returns as [low, high, value, 0];
// - selector 3 (11 bytes): [address low, high, control, 8 data bytes] with control = count |
//   bank << 4, bit 7 for a read; writes program the flash, reads are answered by the next GET;
// - selector 4 (11 bytes): ROM reads of 8 bytes; selector 5: a status byte at offset 3;
// - selector 6: a 64-byte set-up [start LE, mode (bit 7 read), chunk, end LE, 0x0B, 0x01, ...]
//   opens a window that the following chunks read or program (64 bytes, or their exact length);
// - selector 0x10 (64 bytes): the status block, byte 6 bit 5 set on request;
// - selector 2: sensor packets are recorded; reads return setSensorAnswer().
// Requests of another length fail like a stalled pipe.
//
// Its registers: the chip id (0x101F, or 0xAA there and the extended id in 0x80F0, 0x80F1,
// 0x80F3), GPIO pins whose inputs read the board straps unless driven, the flash controller of
// its register layout (0x108x or 0x8E0x: manual mode, chip select, data out and in, trigger,
// ready), the indirect SPI controller with its lock (0x98xx, 0x9434/0x94B0), and the I2C masters
// (which complete at once). Everything else is plain memory. All of them drive one SpiNorFlash.
//
//   SimPexonCamera camera(SimPexonCamera::indirectSpiCamera());
//   camera.plugInto(*bus);
//   camera.flash().load(0x160, header);          // what the flash holds
//   camera.failTransfer(40);                     // the 40th request from now stalls
//   camera.registerWrites();                     // what the host wrote, in order
//   camera.holdWriteAt(0xC000);                  // a burn stands there until release()
//
// Threads: every member may be called from any thread. A held request keeps the simulated UVC
// camera locked: while holding() is true, reach the camera through this class only.
class SimPexonCamera {
public:
    enum class ExtensionUnits { Pexon, OtherGuidFirst, None };

    struct Options {
        std::uint16_t chipId = 0x75;
        std::uint16_t romAddress = 0xAFF8;
        QByteArray romRecord = QByteArray(
            "283R0\x01"
            "FD",
            8);
        ExtensionUnits units = ExtensionUnits::Pexon;
        platform::UvcDeviceInfo info;
        SpiNorFlash::Identity flashIdentity;
        std::uint32_t flashSize = 2 * 1024 * 1024;
    };

    static constexpr std::uint8_t kUnit = 3;
    static const std::array<std::uint8_t, 16> kPexonGuid;

    // Chip 0x75 with ROM "283R": the 0x10xx register layout, flash through selector 3.
    static Options arch0Camera();
    // Chip 0x88 with ROM "288R": the 0x8xxx layout, flash through 64-byte selector-6 chunks.
    static Options arch1Camera();
    // Chip 0x200 with ROM "200R": the indirect SPI controller, exact-length selector-6 chunks.
    static Options indirectSpiCamera();
    // Chip 0x204 with ROM "204R": exact-length selector-6 chunks, plain flash controller.
    static Options exactLengthCamera();
    // A camera of another chip and ROM (revision 1, variant "0"), at the default place.
    static Options withChip(std::uint16_t chipId, const char* rom);
    // A device record for the bus.
    static platform::UvcDeviceInfo deviceInfo(std::uint32_t locationId, std::uint16_t productId = 0x6362,
                                              const char* name = "Pexon Webcam");

    explicit SimPexonCamera(Options options = arch0Camera());
    ~SimPexonCamera();
    SimPexonCamera(const SimPexonCamera&) = delete;
    SimPexonCamera& operator=(const SimPexonCamera&) = delete;

    std::shared_ptr<platform::SimulatedUvcCamera> uvc() const { return uvc_; }
    const platform::UvcDeviceInfo& info() const { return options_.info; }
    void plugInto(platform::SimulatedUvcBus& bus) const;
    SpiNorFlash& flash() { return *flash_; }
    std::shared_ptr<SpiNorFlash> sharedFlash() const { return flash_; }

    std::uint8_t reg(std::uint16_t address) const;
    void setReg(std::uint16_t address, std::uint8_t value);
    // Registers the host wrote, in order (address, value).
    std::vector<std::pair<std::uint16_t, std::uint8_t>> registerWrites() const;
    std::vector<std::uint8_t> writesTo(std::uint16_t address) const;
    void clearLog();

    void setRom(std::uint16_t address, const QByteArray& record);
    // Levels the board pulls the GPIO pins to while they are inputs.
    void setGpioStraps(std::uint8_t levels);
    // The flash controller reports ready after this many polls of its ready register (0: at
    // once; -1: never).
    void setFlashReadyAfter(int polls);
    // The camera's firmware holds the indirect controller's lock and never gives it up.
    void setFlashLockHeldByFirmware(bool held);
    // Indirect transfers never complete.
    void setIndirectStalled(bool stalled);
    void setStatusBlockFlag(bool set);
    void setSensorAnswer(const QByteArray& answer);
    std::vector<QByteArray> sensorPackets() const;
    // Host lock requests seen (writes of 1 to 0x9434) and releases (writes of 0).
    int lockRequests() const;
    int lockReleases() const;

    // The n-th request to the chip from now fails (1: the next one); with a selector, the n-th
    // request to that selector.
    void failTransfer(int n, int selector = -1);
    // Every request after the next n fails (a camera unplugged half-way).
    void failAfterTransfers(int n);
    void failRegisterRead(std::uint16_t address, bool fail = true);
    void failRegisterWrite(std::uint16_t address, bool fail = true);
    int transfers() const;

    // The request that programs the flash from `address` on (selector 3 or a selector-6 window)
    // is answered and then held until release(), once: a test puts its fault in place while the
    // host is known to stand half-way, rather than hoping to be quicker than the host.
    void holdWriteAt(std::uint32_t address);
    bool holding() const;
    void release();

private:
    struct FlashControllerRegisters {
        std::uint16_t ready, mode, chipSelect, dataOut, dataIn, trigger;
        std::uint16_t gpioInput, gpioOutput, gpioEnable;
        std::uint16_t restart;
        std::uint16_t i2cControl, i2cTrigger, i2cData;
    };

    std::optional<bool> handle(platform::UvcRequest& request);
    static bool answerControlInfo(platform::UvcRequest& request);
    bool handleRegister(platform::UvcRequest& request);
    bool handleFlash(platform::UvcRequest& request);
    bool handleRom(platform::UvcRequest& request);
    bool handleBlock(platform::UvcRequest& request);
    bool handleSensor(platform::UvcRequest& request);
    std::uint8_t readRegister(std::uint16_t address);
    void writeRegister(std::uint16_t address, std::uint8_t value);
    void runIndirectTransfer();
    void completeI2c(std::uint16_t control, std::uint16_t data, bool read);
    void programFlashLocked(std::uint32_t address, const QByteArray& bytes);

    Options options_;
    FlashControllerRegisters layout_;
    std::shared_ptr<platform::SimulatedUvcCamera> uvc_;
    std::shared_ptr<SpiNorFlash> flash_;

    mutable std::mutex mutex_;
    std::map<std::uint16_t, std::uint8_t> registers_;
    std::map<std::uint16_t, QByteArray> rom_;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes_;
    std::uint16_t latchedRegister_ = 0;
    std::uint32_t flashAddress_ = 0;
    std::uint32_t flashCount_ = 0;
    std::uint16_t romAddress_ = 0;
    std::uint8_t gpioStraps_ = 0;
    int readyAfter_ = 0;
    int readyPolls_ = 0;
    bool firmwareHoldsLock_ = false;
    bool indirectStalled_ = false;
    bool statusBlockFlag_ = false;
    QByteArray sensorAnswer_;
    std::vector<QByteArray> sensorPackets_;
    std::deque<std::uint8_t> fifo_;
    std::uint32_t transmitLeft_ = 0;
    int lockRequests_ = 0;
    int lockReleases_ = 0;
    // The selector-6 window.
    bool windowOpen_ = false;
    bool windowRead_ = false;
    std::uint32_t windowPosition_ = 0;
    std::uint32_t windowEnd_ = 0;
    // Failure injection.
    int transfers_ = 0;
    std::map<int, int> transfersBySelector_;
    std::set<std::pair<int, int>> failingTransfers_; // (selector or -1, ordinal)
    int failAfter_ = -1;
    std::set<std::uint16_t> failingReads_;
    std::set<std::uint16_t> failingWrites_;
    // The hold.
    std::optional<std::uint32_t> holdAt_;
    bool holding_ = false;
    std::condition_variable released_;
};

} // namespace sim
