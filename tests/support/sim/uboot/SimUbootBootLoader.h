#pragma once

#include "devices/uboot/UbootHidProtocol.h"
#include "support/sim/SimDevice.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace sim {

// A device in its U-Boot HID boot loader (vendor 0x4C4A, product 0x4155): one HID interface with
// 64-byte reports, opened through the raw HID access (SimEnvironment::rawHid).
//
// It checks each command packet (sync, length, CRC over the scrambled bytes), unscrambles it with
// its key and keeps a flash array whose blocks it sums with CRC-16/XMODEM as the real one does:
// zone init answers the zone, erase fills 256 B, 4 KiB or 64 KiB with 0xFF, write ANDs the bytes
// into the flash (a write over unerased flash shows in the CRCs), the CRC query answers at most 16
// blocks, reboot is taken without a reply. Replies are scrambled with the same key.
//
// Faults are set per command and occurrence (1 = its first command, 0 = every one):
//
//   sim::SimUbootBootLoader bootLoader(world.hid, world.usb);
//   bootLoader.plug();
//   bootLoader.setFault(uboot::kErase, sim::SimUbootBootLoader::Fault::Status, 2, 0x41);
//
// Threads: as SimDevice (commands are handled on the writing thread, under the simulator's lock).
class SimUbootBootLoader : public SimDevice {
public:
    // Answers stop before this simulator's members go.
    ~SimUbootBootLoader() override { stopAnswering(); }
    enum class Fault {
        Status,           // answers with the given status and does nothing
        Silent,           // never answers
        WrongCommand,     // answers as if to another command
        BadSync,          // answers with wrong sync bytes (the host does not check them)
        ShortReport,      // answers with a 32-byte report only
        ShortThenReply,   // a 32-byte report, then the right reply
        LengthPastReport, // a reply whose length reaches past the packet
        WrongCrcs,        // the CRC query answers CRCs that are all off by one
        Vanish,           // leaves the bus without answering
    };

    // What the boot loader received, in order.
    struct Command {
        std::uint8_t command = 0;
        std::uint32_t address = 0;
        std::uint32_t value = 0;     // erase: the size code; write: the length; CRC query: the byte count
        std::uint32_t blockSize = 0; // CRC query
        QByteArray body;             // the whole unscrambled body
    };

    static constexpr uboot::CommunicationKey kDefaultKey = {0x5A, 0xC3, 0x96, 0x3C};

    SimUbootBootLoader(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                       SimIdentity identity = defaultIdentity());
    static SimIdentity defaultIdentity();

    void setKey(uboot::CommunicationKey key);
    void setZone(uboot::ZoneInfo zone);
    // The flash is `bytes` long, all 0xFF.
    void setFlashSize(std::uint32_t bytes);
    void setFlash(std::uint32_t address, const QByteArray& bytes);
    QByteArray flash(std::uint32_t address, std::uint32_t length) const;

    void setFault(std::uint8_t command, Fault fault, int occurrence = 0, std::uint8_t status = 1);

    std::vector<Command> received() const;
    std::vector<Command> received(std::uint8_t command) const;
    // Packets that failed the sync, length or CRC check.
    int badPackets() const;

private:
    Replies handle(const QByteArray& written);
    QByteArray reply(std::uint8_t command, std::uint8_t status, const QByteArray& payload) const;

    mutable std::mutex stateMutex_;
    uboot::CommunicationKey key_ = kDefaultKey;
    uboot::ZoneInfo zone_{.upgradeAddr = 0x100, .upgradeLen = 0, .upgradeEoffset = 0x10000, .flashAlignsize = 4096};
    std::vector<std::uint8_t> flash_ = std::vector<std::uint8_t>(0x80000, 0xFF);
    std::map<std::uint8_t, std::pair<int, std::pair<Fault, std::uint8_t>>> faults_; // command -> (occurrence, fault)
    std::map<std::uint8_t, int> counts_;
    std::vector<Command> received_;
    int badPackets_ = 0;
};

} // namespace sim
