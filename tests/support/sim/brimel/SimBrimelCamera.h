#pragma once

#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/sim/flash/SpiNorFlash.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace sim {

// A webcam built on a Brimel camera chip, behind the simulated UVC transport. It answers the
// chip's extension unit (unit 3 or 4 of interface 0) byte for byte, with GET_LEN per selector:
// - 0x02/0x03: ASIC register address (2 bytes LE) and data (1 byte);
// - 0x04/0x05: sensor register address and data (2 bytes each);
// - 0x07/0x08: index 1-13 and byte of the loaded flash command table; 0x10 the mode byte;
// - 0x0D: erase the 4 KB sector at a LE32 address; 0x0E: flash address; 0x0F: data blocks of the
//   transfer size, consecutive from the address (a chip in front of an MX32 flash takes each 64-byte
//   slot's second half and places it at the slot's offset); 0x16: the 64-byte window (16-bit address; on chip
//   type 106 the first byte of a write counts the data bytes);
// - 0x17: GET answers the ID command at table index 13 (3 address bytes after 0x90 and 0xAB);
// - 0x1A/0x1B: a 32-bit word address and its 4 bytes; bit 23 maps the flash, answered in reverse
//   byte order;
// - 0x09, 0x0A, 0x0B, 0x0C, 0x14: the in-system-programming stream (programmed from address 0,
//   sectors erased as it enters them), its XOR checksum and the commit;
// - a GET_LEN with value 0x0011 (selector 0) answers 4 when the chip is of chip type 111.
// Flash erases and programs run through the SPI bus of a SpiNorFlash with the opcodes of the loaded
// command table, so a wrong table or a protected flash shows in the flash's contents.
//
// Registers are plain memory except: the register SPI engine (0x2020-0x2025), the 056 SPI engine
// (0x2C24-0x2C2C), and the identity switches: 0x5A to 0x20D8 restarts a camera with the boot switch
// under the boot identity 0x1BCF/0x0B12 at the same location; 0xA5 to 0x20D8 or 0x20 to 0x2000
// brings it back; 0x78 to 0x20DA restarts it under the same identity (update mode). A restart
// unplugs the old interface and plugs a new one into the bus.
//
//   SimBrimelCamera camera(SimBrimelCamera::chip107());
//   camera.plugInto(*bus);
//   camera.flash().load(0, image);          // what the flash holds
//   camera.failSectorErase(0x3000, -1);      // that sector never erases
//   camera.registerWrites();                 // what the host wrote, in order
//
// Threads: every member may be called from any thread.
class SimBrimelCamera {
public:
    struct Options {
        std::uint8_t revision = 0xC0;
        std::uint8_t unit = 3;                            // 0: the camera has no such extension unit
        bool flashCommandControl = true;                  // selector 0x17 with its 4096-byte length
        bool ispStream = true;                            // selector 0x0A
        std::optional<std::uint16_t> transferSize = 4096; // nullopt: the data selector has no length
        bool answersType111Probe = false;
        bool bootIdentitySwitch = false;
        bool mx32Writes = false;
        platform::UvcDeviceInfo info;
        SpiNorFlash::Identity flashIdentity;
        std::uint32_t flashSize = 1024 * 1024;
        std::map<std::uint16_t, std::uint8_t> registers;
    };

    static constexpr std::uint16_t kBootVendorId = 0x1BCF;
    static constexpr std::uint16_t kBootProductId = 0x0B12;

    // Chip types by revision byte, each with a flash the library identifies.
    static Options chip104(); // revision 0x81: the register SPI engine
    static Options chip105(); // revision 0xA1
    static Options chip106(); // revision 0xB0: the window, counted writes
    static Options chip107(); // revision 0xC0
    static Options chip108(); // revision 0xA1, register 0x20D0 = 0x10
    static Options chip109(); // revision 0xD0
    static Options chip110(); // revision 0x00: the 056 engine and the boot identity
    static Options chip111(); // revision 0x1F
    static platform::UvcDeviceInfo deviceInfo(std::uint32_t locationId, std::uint16_t vendorId = 0x328F,
                                              std::uint16_t productId = 0x0050);

    explicit SimBrimelCamera(Options options = chip107());
    ~SimBrimelCamera();
    SimBrimelCamera(const SimBrimelCamera&) = delete;
    SimBrimelCamera& operator=(const SimBrimelCamera&) = delete;

    // The interface in use now (a restart replaces it).
    std::shared_ptr<platform::SimulatedUvcCamera> uvc() const;
    platform::UvcDeviceInfo identity() const;
    const platform::UvcDeviceInfo& info() const { return options_.info; }
    void plugInto(const std::shared_ptr<platform::SimulatedUvcBus>& bus);
    SpiNorFlash& flash() { return *flash_; }
    // Restarts so far (boot identity, back, update mode).
    int restarts() const;
    bool inBootIdentity() const;

    std::uint8_t reg(std::uint16_t address) const;
    void setReg(std::uint16_t address, std::uint8_t value);
    std::vector<std::pair<std::uint16_t, std::uint8_t>> registerWrites() const;
    std::vector<std::uint8_t> writesTo(std::uint16_t address) const;
    // The sector addresses the host asked to erase (selector 0x0D), in order.
    std::vector<std::uint32_t> erases() const;
    // Every request on the chip's unit, across restarts.
    std::vector<platform::SimulatedUvcCamera::RecordedRequest> requests() const;
    std::vector<platform::SimulatedUvcCamera::RecordedRequest> requestsTo(std::uint8_t selector) const;
    void clearLog();
    // The loaded flash command table, indexes 1-13 (0 unused).
    std::array<std::uint8_t, 14> commandTable() const;
    std::uint8_t modeByte() const;
    int ispCommits() const;

    // After `skip` such requests pass, `times` fail (-1: all of them).
    void failRequests(std::uint8_t selector, std::uint8_t requestCode, int skip, int times = -1);
    void failRegisterRead(std::uint16_t address, bool fail = true);
    void failRegisterWrite(std::uint16_t address, bool fail = true);
    // The erase of the sector at `address` fails `times` times (-1: always).
    void failSectorErase(std::uint32_t address, int times = -1);
    // The flash byte at `address` holds only the bits of `mask` after any program.
    void damageFlashByte(std::uint32_t address, std::uint8_t mask = 0x00);
    // The engines' busy flags never clear.
    void setSpiEngineStuck(bool stuck);
    void set056EngineStuck(bool stuck);
    // Register 0x6000 reads 1 whatever is written.
    void setCodeWriteGuardStuck(bool stuck);

    // What the chip does once `bytes` more have been programmed into its flash (nothing by
    // default): it leaves the bus (its interface fails every request from then on), stops
    // answering (every request fails), or answers nonsense (gets return noise, sets change
    // nothing). clearFault() ends it; struck() tells whether it happened.
    enum class Fault { None, Leave, Silent, Garbage };
    void faultAfterProgrammed(std::uint32_t bytes, Fault fault);
    void clearFault();
    bool struck() const;
    bool hasLeft() const;

private:
    struct Failure {
        int skip;
        int times;
    };

    std::optional<bool> handle(platform::UvcRequest& request);
    std::optional<std::uint16_t> lengthOf(std::uint8_t selector) const;
    bool injected(std::uint8_t selector, std::uint8_t requestCode);
    bool set(std::uint8_t selector, const std::uint8_t* data, std::uint16_t length);
    bool get(std::uint8_t selector, std::uint8_t* data, std::uint16_t length);
    std::uint8_t readRegister(std::uint16_t address);
    void writeRegister(std::uint16_t address, std::uint8_t value);
    void restart(const platform::UvcDeviceInfo& info);
    std::shared_ptr<platform::SimulatedUvcCamera> makeInterface();
    std::vector<std::shared_ptr<platform::SimulatedUvcCamera>> interfaces() const;

    // The chip's own flash engine, through the SPI bus with the loaded opcodes.
    std::uint8_t opcode(int entry) const { return commandTable_[static_cast<std::size_t>(entry + 1)]; }
    void flashCommand(std::uint8_t command, std::uint32_t address, bool withAddress);
    void waitFlashIdle();
    void eraseSector(std::uint32_t address);
    void program(std::uint32_t address, const std::uint8_t* data, std::uint32_t length);
    void readFlash(std::uint32_t address, std::uint8_t* out, std::uint32_t length);
    void run056Transaction();

    Options options_;
    platform::UvcDeviceInfo identity_;
    std::weak_ptr<platform::SimulatedUvcBus> bus_;
    std::shared_ptr<platform::SimulatedUvcCamera> uvc_;
    std::vector<std::shared_ptr<platform::SimulatedUvcCamera>> retired_;
    std::shared_ptr<SpiNorFlash> flash_;

    mutable std::recursive_mutex mutex_;
    std::map<std::uint16_t, std::uint8_t> registers_;
    std::map<std::uint16_t, std::uint16_t> sensor_;
    std::map<std::uint32_t, std::array<std::uint8_t, 4>> words_;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes_;
    std::vector<std::uint32_t> erases_;
    std::array<std::uint8_t, 14> commandTable_{};
    std::uint8_t mode_ = 0;
    std::uint8_t commandIndex_ = 0;
    std::uint16_t asicAddress_ = 0;
    std::uint16_t sensorAddress_ = 0;
    std::uint32_t flashAddress_ = 0;
    std::uint32_t wordAddress_ = 0;
    std::uint32_t ispPosition_ = 0;
    std::uint8_t ispChecksum_ = 0;
    int ispCommits_ = 0;
    bool bootIdentity_ = false;
    int restarts_ = 0;
    std::uint8_t spiReceived_ = 0xFF;
    bool spiStuck_ = false;
    bool engine056Stuck_ = false;
    bool guardStuck_ = false;
    std::deque<std::uint8_t> tx056_;
    std::deque<std::uint8_t> rx056_;
    std::map<std::pair<std::uint8_t, std::uint8_t>, Failure> failures_;
    std::set<std::uint16_t> failingReads_;
    std::set<std::uint16_t> failingWrites_;
    std::map<std::uint32_t, int> failingErases_;
    std::map<std::uint32_t, std::uint8_t> damaged_;
    Fault fault_ = Fault::None;
    std::uint32_t faultAfter_ = 0;
    std::uint32_t programmed_ = 0;
    bool struck_ = false;
};

} // namespace sim
