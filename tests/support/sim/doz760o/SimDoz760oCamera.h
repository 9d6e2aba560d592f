#pragma once

#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/sim/flash/SpiNorFlash.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sim {

// A webcam built on a DOZ760o chip, behind the simulated UVC transport. It answers the chip's
// firmware-command extension unit (unit 4 of interface 0, the unit with the command GUID) byte for
// byte; every control checks the length of what it is sent or asked for:
// - "start" (1): 0xAA starts the command interface, 0x76 restarts the camera (interface closed,
//   mode word back to `modeAfterRestart`);
// - "check" (2): GET answers 0x99 while the interface is open, `probeAnswer` after a started
//   camera took the probe 0x87, else 0x00; SET 0x87 probes, 0xC3 after a probe opens;
// - "ver" (3): SET of two little-endian bytes picks word 0 (the mode) or 1, GET answers it;
// - "packet_unit" (9): GET_LEN answers the parameter-packet size; SET of one packet 0xFE, index
//   asks a chip parameter (12 the chip word, 7 the firmware version), GET answers it little-endian;
// - "data_start" (4) 0x33 and "data_addr_info" (5) with the 10-byte record (check byte verified)
//   begin a transfer while the interface is open: kind 1 loads RAM boot code (boot ROM only), 2
//   erases the announced flash and programs what follows, 0x82 reads flash, 0x40 makes the next
//   "dat_data" GET answer the flash chip's three identification bytes. Lengths must be whole
//   packets, flash kinds need a flash driver (not the bare boot ROM);
// - "dat_data" (6): GET_LEN answers the packet unit; SET and GET move exactly one packet;
// - "dat_stop" (8) 0x44 ends a transfer; a write not complete by then fails, a complete boot code
//   load starts the boot code (mode word `modeAfterBootCode`).
// After a flash-write record the camera answers nothing for `eraseBusyPolls` polls of word 0.
// Range queries (GET_MIN, GET_MAX, GET_RES, GET_DEF) are refused and not counted as commands.
//
//   SimDoz760oCamera camera(SimDoz760oCamera::bootRom(0x763));
//   camera.plugInto(bus);
//   camera.failCommand(12);          // the thirteenth command fails once
//   camera.flash().read(0, 4096);    // what the flash holds
//   camera.trace();                  // "SET start AA", "GET check 99", "LEN dat_data 4000", ...
//
// Threads: every member may be called from any thread.
class SimDoz760oCamera {
public:
    static constexpr std::uint8_t kCommandUnit = 4;
    static constexpr std::uint16_t kMakerVendorId = 0x328F;

    struct Options {
        platform::UvcDeviceInfo info;
        std::uint32_t chip = 0x760;
        std::uint16_t mode = 0x0105;                // version word 0
        std::optional<std::uint16_t> word1;         // version word 1; the chip shifted left by 4 when unset
        std::optional<std::uint16_t> chipWord;      // chip parameter 12; the chip shifted left by 4 when unset
        std::uint32_t firmwareVersion = 0x00010203; // chip parameter 7
        std::uint16_t modeAfterBootCode = 0x12;
        std::uint16_t modeAfterRestart = 0x0105;
        bool alreadyOpen = false;
        std::uint8_t probeAnswer = 0x78;
        std::uint16_t packetUnit = 64;    // "dat_data"
        std::uint16_t parameterUnit = 64; // "packet_unit"
        int eraseBusyPolls = 0;
        std::uint32_t flashSize = 2 * 1024 * 1024;
        SpiNorFlash::Identity flashIdentity;
    };

    static platform::UvcDeviceInfo deviceInfo(std::uint32_t locationId, std::uint16_t vendorId = kMakerVendorId,
                                              std::uint16_t productId = 0x00A5,
                                              const QString& name = QStringLiteral("DOZ760o Camera"));
    // A camera whose firmware runs, at that location.
    static Options running(std::uint32_t chip, std::uint32_t locationId = 0x01100000);
    // A camera in its USB boot ROM: the chip's boot identity, mode word 1.
    static Options bootRom(std::uint32_t chip, std::uint32_t locationId = 0x01100000);
    static std::pair<std::uint16_t, std::uint16_t> bootIdentity(std::uint32_t chip);

    explicit SimDoz760oCamera(Options options);
    ~SimDoz760oCamera();
    SimDoz760oCamera(const SimDoz760oCamera&) = delete;
    SimDoz760oCamera& operator=(const SimDoz760oCamera&) = delete;

    const Options& options() const { return options_; }
    std::shared_ptr<platform::SimulatedUvcCamera> uvc() const { return uvc_; }
    void plugInto(const std::shared_ptr<platform::SimulatedUvcBus>& bus);
    // Gone from the bus; every request fails.
    void unplug();

    SpiNorFlash& flash() { return *flash_; }
    std::uint16_t mode() const;
    bool interfaceOpen() const;
    int restarts() const;
    // Every complete RAM boot code load, as the camera received it (padding included).
    std::vector<QByteArray> bootCodeLoads() const;
    // The flash-write records taken: (address, announced length), in order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> flashWrites() const;

    struct Command {
        std::uint8_t request = 0; // SET_CUR, GET_CUR or GET_LEN
        std::uint8_t selector = 0;
        QByteArray data; // sent (SET) or answered (GET, GET_LEN)
        bool succeeded = false;
    };
    std::vector<Command> commands() const;
    // One line per command with the bytes sent or answered as they travel: "SET start AA",
    // "GET ver 0501" (word 0x0105), "LEN dat_data 4000" (64); more than ten bytes as their count
    // ("SET dat_data [64]"); " FAILED" after a command that failed.
    std::vector<std::string> trace() const;
    int commandCount() const;
    void clearLog();

    // The command with that number (counted from 0 since the camera was made) fails once.
    void failCommand(int number);
    // After `skip` such commands pass, `times` fail (-1: all of them).
    void failCommands(std::uint8_t selector, std::uint8_t requestCode, int skip, int times = -1);
    // From the command with that number on, the camera answers nothing.
    void stallFrom(int number);
    // The command with that number finds the camera unplugged.
    void unplugAt(int number);
    void setEraseBusyPolls(int polls);
    // Called with each command as it is answered, on the thread that sent it, with the camera locked
    // (a test samples what the host shows between packets).
    void setCommandObserver(std::function<void(const Command& command)> observer);

    static const char* selectorName(std::uint8_t selector);

    // What the camera does once `bytes` more have been programmed into its flash (nothing by
    // default): it leaves the bus (every request fails from then on), stops answering (every
    // command fails), or answers nonsense (gets return noise, sets change nothing). clearFault()
    // ends it; struck() tells whether it happened.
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
    struct Transfer {
        std::uint8_t kind = 0;
        std::uint32_t address = 0;
        std::uint32_t length = 0;
        std::uint32_t position = 0;
    };

    std::optional<bool> handle(platform::UvcRequest& request);
    bool injectedLocked(int number, const platform::UvcRequest& request);
    bool dispatchLocked(platform::UvcRequest& request);
    bool setLocked(std::uint8_t selector, const std::uint8_t* data, std::uint16_t length);
    bool getLocked(std::uint8_t selector, std::uint8_t* data, std::uint16_t length);
    std::optional<std::uint16_t> controlLengthLocked(std::uint8_t selector) const;
    bool recordLocked(const std::uint8_t* record);
    bool dataStopLocked();
    std::optional<std::uint32_t> parameterLocked(std::uint8_t index) const;
    std::uint16_t wordLocked(std::uint16_t which) const;

    Options options_;
    std::weak_ptr<platform::SimulatedUvcBus> bus_;
    std::shared_ptr<platform::SimulatedUvcCamera> uvc_;
    std::shared_ptr<SpiNorFlash> flash_;

    mutable std::recursive_mutex mutex_;
    std::uint16_t mode_ = 0;
    bool started_ = false;
    bool probed_ = false;
    bool open_ = false;
    std::uint16_t versionWord_ = 0;
    std::optional<std::uint8_t> parameterIndex_;
    bool armed_ = false;
    std::optional<Transfer> transfer_;
    bool flashIdPending_ = false;
    QByteArray ram_;
    int busyPolls_ = 0;
    int restarts_ = 0;
    std::vector<QByteArray> bootCodeLoads_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> flashWrites_;

    Fault fault_ = Fault::None;
    std::uint32_t faultAfter_ = 0;
    std::uint32_t programmed_ = 0;
    bool struck_ = false;

    int commandCount_ = 0;
    std::vector<Command> commands_;
    std::set<int> failingNumbers_;
    std::map<std::pair<std::uint8_t, std::uint8_t>, Failure> failures_;
    std::optional<int> stallFrom_;
    std::optional<int> unplugAt_;
    std::function<void(const Command&)> observer_;
};

} // namespace sim
